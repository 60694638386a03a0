zoz_bench(bench_diagnostic SOURCES bench_diagnostic.cpp LIBS zoz_diagnostic zoz_data Qt6::Core)
