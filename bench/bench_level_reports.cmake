# The level report's reads and one class's cycle synthesis at 400 and 1,600 students with roll
# calls, beside a raw sqlite3 handle reading each table once.
zoz_bench(bench_level_reports SOURCES bench_level_reports.cpp LIBS zoz_analytics zoz_marks zoz_data PkgConfig::SQLITE3 Qt6::Core)
