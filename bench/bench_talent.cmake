zoz_bench(bench_talent SOURCES bench_talent.cpp LIBS zoz_association zoz_data PkgConfig::SQLITE3 Qt6::Widgets)
