zoz_bench(bench_medical_report SOURCES bench_medical_report.cpp LIBS zoz_health Qt6::Gui)
