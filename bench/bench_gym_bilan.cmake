zoz_bench(bench_gym_bilan SOURCES bench_gym_bilan.cpp LIBS zoz_gymnastics Qt6::Gui)
