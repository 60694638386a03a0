zoz_bench(bench_summative_save SOURCES bench_summative_save.cpp LIBS zoz_assessment zoz_data PkgConfig::SQLITE3 Qt6::Core)
