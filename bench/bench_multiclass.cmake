# The school workbook import end to end from its bytes (30 sheets of 40, 8 ticked) against the
# same inserts and updates on a raw sqlite3 handle in one transaction.
zoz_bench(bench_multiclass SOURCES bench_multiclass.cpp ${CMAKE_SOURCE_DIR}/tests/testkit/XlsxFixture.cpp
    LIBS zoz_massar zoz_data PkgConfig::SQLITE3 PkgConfig::XLSXWRITER Qt6::Core)
target_include_directories(bench_multiclass PRIVATE ${CMAKE_SOURCE_DIR}/tests)
