zoz_bench(bench_massar_sport SOURCES bench_massar_sport.cpp LIBS zoz_massar zoz_physical_tests zoz_data PkgConfig::SQLITE3 Qt6::Core)
