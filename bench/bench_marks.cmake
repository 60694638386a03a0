zoz_bench(bench_marks SOURCES bench_marks.cpp LIBS zoz_marks zoz_sheets zoz_data PkgConfig::SQLITE3 Qt6::Widgets)
