zoz_bench(bench_wave SOURCES bench_wave.cpp LIBS zoz_endurance Qt6::Core)
