zoz_bench(bench_assessment SOURCES bench_assessment.cpp LIBS zoz_assessment zoz_data Qt6::Core)
