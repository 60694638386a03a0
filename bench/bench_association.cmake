zoz_bench(bench_association SOURCES bench_association.cpp LIBS zoz_association zoz_data PkgConfig::SQLITE3 Qt6::Widgets)
