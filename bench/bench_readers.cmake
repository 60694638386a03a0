# Student lists read as the class form reads them: a 45-student workbook against wide sparse
# workbooks (one value at column 2046 of every row), read or refused at the cell limit; a 30-sheet
# workbook against the bare inflate of its entries; one marks sheet patched against a plain copy;
# hostile and school-sized workbooks, with the peak memory each read adds.
zoz_bench(bench_readers SOURCES bench_readers.cpp ${CMAKE_SOURCE_DIR}/tests/testkit/XlsxFixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/platform/HandMadeXlsx.cpp
    LIBS zoz_domain_massar PkgConfig::XLSXWRITER Qt6::Core)
target_include_directories(bench_readers PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/platform)
