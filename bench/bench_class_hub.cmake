zoz_bench(bench_class_hub SOURCES bench_class_hub.cpp LIBS zoz_classes zoz_data PkgConfig::SQLITE3 Qt6::Core)
