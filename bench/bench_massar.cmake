zoz_bench(bench_massar SOURCES bench_massar.cpp LIBS zoz_massar zoz_data PkgConfig::SQLITE3 Qt6::Core)
