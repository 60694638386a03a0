zoz_bench(bench_interpretation SOURCES bench_interpretation.cpp LIBS zoz_interpretation zoz_data Qt6::Core)
