# The school workbook import end to end from its bytes (30 and 120 sheets of 40, 8 ticked; the file
# written by python3-openpyxl) beside openpyxl's own reading of it and the same inserts and updates
# on a raw sqlite3 handle in one transaction.
zoz_bench(bench_multiclass SOURCES bench_multiclass.cpp LIBS zoz_massar zoz_data PkgConfig::SQLITE3 Qt6::Core)
target_compile_definitions(bench_multiclass PRIVATE ZOZ_BENCH_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
