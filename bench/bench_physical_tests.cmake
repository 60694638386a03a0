zoz_bench(bench_physical_tests SOURCES bench_physical_tests.cpp LIBS zoz_physical_tests zoz_data PkgConfig::SQLITE3 Qt6::Core)
