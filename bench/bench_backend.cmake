# A 5 MB object pushed and downloaded through the backend client and our server on loopback,
# against a plain file copy of the same bytes.
if(TARGET zozidore-backend)
    zoz_bench(bench_backend SOURCES bench_backend.cpp ${CMAKE_SOURCE_DIR}/tests/backend/LocalServer.cpp
        LIBS zoz_platform zoz_data Qt6::Network)
    target_include_directories(bench_backend PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(bench_backend PRIVATE ZOZ_BACKEND_EXE="$<TARGET_FILE:zozidore-backend>")
    add_dependencies(bench_backend zozidore-backend)
endif()
