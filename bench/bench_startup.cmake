# The yardstick program is not a benchmark itself (scripts/bench runs bench_* only).
add_executable(startup_empty_window startup_empty_window.cpp ${CMAKE_SOURCE_DIR}/src/app/startup/FirstPaintProbe.cpp
    ${CMAKE_SOURCE_DIR}/src/app/startup/FirstPaintProbe.h)
target_include_directories(startup_empty_window PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(startup_empty_window PRIVATE Qt6::Widgets)
zoz_apply_defaults(startup_empty_window)

zoz_bench(bench_startup SOURCES bench_startup.cpp LIBS zoz_data Qt6::Core)
add_dependencies(bench_startup zozidore startup_empty_window zozidore-backend)
target_compile_definitions(bench_startup PRIVATE ZOZ_PROGRAM_PATH="$<TARGET_FILE:zozidore>"
    ZOZ_BACKEND_PATH="$<TARGET_FILE:zozidore-backend>"
    ZOZ_EMPTY_WINDOW_PATH="$<TARGET_FILE:startup_empty_window>")
