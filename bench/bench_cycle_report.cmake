zoz_bench(bench_cycle_report SOURCES bench_cycle_report.cpp LIBS zoz_analytics zoz_data PkgConfig::SQLITE3 Qt6::Widgets)
