zoz_bench(bench_gym_dashboard SOURCES bench_gym_dashboard.cpp LIBS zoz_sheets Qt6::Gui)
