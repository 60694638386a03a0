zoz_bench(bench_export SOURCES bench_export.cpp LIBS zoz_export_kit zoz_analytics Qt6::Gui)
