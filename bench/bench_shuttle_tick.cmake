zoz_bench(bench_shuttle_tick SOURCES bench_shuttle_tick.cpp LIBS zoz_live_tests Qt6::Widgets)
target_include_directories(bench_shuttle_tick PRIVATE ${CMAKE_SOURCE_DIR}/tests)
