# A Massar marks template of 45 students: scanned against the class, filled in three mapped
# columns, against the patch layer replacing the same worksheet unchanged.
zoz_bench(bench_massar_fill SOURCES bench_massar_fill.cpp ${CMAKE_SOURCE_DIR}/tests/testkit/XlsxFixture.cpp
    LIBS zoz_domain_massar PkgConfig::XLSXWRITER Qt6::Core)
target_include_directories(bench_massar_fill PRIVATE ${CMAKE_SOURCE_DIR}/tests)
