zoz_bench(bench_summative_analytic SOURCES bench_summative_analytic.cpp LIBS zoz_analytics zoz_data PkgConfig::SQLITE3 Qt6::Widgets)
