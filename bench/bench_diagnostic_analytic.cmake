zoz_bench(bench_diagnostic_analytic SOURCES bench_diagnostic_analytic.cpp LIBS zoz_analytics zoz_data PkgConfig::SQLITE3 Qt6::Widgets)
