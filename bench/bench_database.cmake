zoz_bench(bench_database SOURCES bench_database.cpp LIBS zoz_data PkgConfig::SQLITE3 Qt6::Core)
