zoz_bench(bench_repositories SOURCES bench_repositories.cpp LIBS zoz_cycles zoz_data PkgConfig::SQLITE3 Qt6::Core)
