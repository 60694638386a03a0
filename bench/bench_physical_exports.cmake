zoz_bench(bench_physical_exports SOURCES bench_physical_exports.cpp LIBS zoz_physical_tests Qt6::Gui)
