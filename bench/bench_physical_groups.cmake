zoz_bench(bench_physical_groups SOURCES bench_physical_groups.cpp LIBS zoz_live_tests Qt6::Gui)
