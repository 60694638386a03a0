# Shared build rules of the project's targets.

set(ZOZ_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Winvalid-pch)
if(ZOZ_WERROR)
    list(APPEND ZOZ_WARNINGS -Werror)
endif()
if(ZOZ_SANITIZE AND ZOZ_TSAN)
    message(FATAL_ERROR "ZOZ_SANITIZE and ZOZ_TSAN cannot be combined")
endif()
if(ZOZ_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
if(ZOZ_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

set(ZOZ_PCH_HEADERS <QtCore/QObject> <QtCore/QString> <QtCore/QVariant> <QtCore/QList> <QtCore/QHash>
    <QtCore/QMap> <QtCore/QDateTime> <functional> <memory> <optional> <vector>)
set(ZOZ_PCH_WIDGETS_HEADERS ${ZOZ_PCH_HEADERS} <QtCore/QFuture> <QtCore/QPointer> <QtCore/QTimer> <QtGui/QColor>
    <QtGui/QPainter> <QtWidgets/QWidget> <QtWidgets/QLabel> <QtWidgets/QPushButton> <QtWidgets/QBoxLayout>
    <QtWidgets/QFrame> <QtWidgets/QDialog> <QtWidgets/QLineEdit> <QtWidgets/QScrollArea>)

# Every library target built from a subsystem folder (and its tests) links these.
set(ZOZ_ALL_LIBRARIES "" CACHE INTERNAL "")

# Re-run moc when a re-glob changed the target's files: the Ninja autogen step only follows
# the files it already knew, so its stamp is dropped when the list differs from the last configure.
function(zoz_autogen_follows_sources target)
    get_target_property(files ${target} SOURCES)
    string(SHA1 digest "${files}")
    set(stamp_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen.sources)
    set(previous "")
    if(EXISTS ${stamp_file})
        file(READ ${stamp_file} previous)
    endif()
    if(NOT previous STREQUAL digest)
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
        file(WRITE ${stamp_file} "${digest}")
    endif()
endfunction()

function(zoz_apply_defaults target)
    target_compile_options(${target} PRIVATE ${ZOZ_WARNINGS})
    target_compile_definitions(${target} PRIVATE ZOZ_VERSION="${PROJECT_VERSION}" QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER
        QT_NO_CAST_FROM_BYTEARRAY QT_NO_URL_CAST_FROM_STRING)
endfunction()

# Two precompiled headers, each built once and reused: the Qt Core one by the libraries without
# widgets, the Widgets one by the libraries that show widgets and by the tests. Qt Test stays out:
# its headers read QT_TESTCASE_SOURCEDIR, which differs from one test folder to the next. A header
# that could not be used is an error (-Winvalid-pch), not a silently slower build.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/zoz_pch.cpp CONTENT "")
function(zoz_pch_target name)
    add_library(${name} OBJECT ${CMAKE_BINARY_DIR}/zoz_pch.cpp)
    target_link_libraries(${name} PRIVATE ${ARGN})
    zoz_apply_defaults(${name})
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
endfunction()
zoz_pch_target(zoz_pch_core Qt6::Core)
target_precompile_headers(zoz_pch_core PRIVATE ${ZOZ_PCH_HEADERS})
zoz_pch_target(zoz_pch_widgets Qt6::Widgets Qt6::Network)
target_precompile_headers(zoz_pch_widgets PRIVATE ${ZOZ_PCH_WIDGETS_HEADERS})

# zoz_library(<name> [DEPS targets...] [EXTRA sources...])
# Builds every .cpp of the calling folder (recursively, less the subfolders that are libraries of
# their own) into zoz_<name>; configuring fails when a DEPS library is not defined yet.
function(zoz_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;EXTRA" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    # A subfolder with a CMakeLists.txt of its own is a library of its own (data/sql, platform/ui).
    file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(list_file IN LISTS own_lists)
        get_filename_component(sub_dir ${list_file} DIRECTORY)
        list(FILTER sources EXCLUDE REGEX "^${sub_dir}/")
    endforeach()
    # The floors: a library links only libraries that stand before it in ZOZ_SUBSYSTEMS.
    foreach(dep IN LISTS ARG_DEPS)
        if(dep MATCHES "^zoz_" AND NOT TARGET ${dep})
            message(FATAL_ERROR "zoz_${name} links ${dep}, which is not a library standing before it in ZOZ_SUBSYSTEMS")
        endif()
    endforeach()
    add_library(zoz_${name} STATIC ${sources} ${ARG_EXTRA})
    target_include_directories(zoz_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(zoz_${name} PUBLIC ${ARG_DEPS})
    zoz_apply_defaults(zoz_${name})
    # A library that links Widgets, itself or through a library of ours, takes the Widgets header.
    set(widgets OFF)
    foreach(dep IN LISTS ARG_DEPS)
        if(dep STREQUAL "Qt6::Widgets")
            set(widgets ON)
        elseif(TARGET ${dep} AND dep MATCHES "^zoz_")
            get_target_property(dep_widgets ${dep} ZOZ_WIDGETS)
            if(dep_widgets)
                set(widgets ON)
            endif()
        endif()
    endforeach()
    set_target_properties(zoz_${name} PROPERTIES ZOZ_WIDGETS ${widgets})
    if(widgets)
        target_precompile_headers(zoz_${name} REUSE_FROM zoz_pch_widgets)
    else()
        target_precompile_headers(zoz_${name} REUSE_FROM zoz_pch_core)
    endif()
    zoz_autogen_follows_sources(zoz_${name})
    set(ZOZ_ALL_LIBRARIES ${ZOZ_ALL_LIBRARIES} zoz_${name} CACHE INTERNAL "")
endfunction()

# zoz_module(<name> SOURCES files... LIBS targets...)
# A module loaded on first use, built next to the program. It links Qt and its own library only,
# never a library of ours, whose statics would then exist twice.
function(zoz_module name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    foreach(lib IN LISTS ARG_LIBS)
        if(lib MATCHES "^zoz_")
            message(FATAL_ERROR "module ${name} links ${lib}; a module links no library of ours")
        endif()
    endforeach()
    add_library(${name} MODULE ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    zoz_apply_defaults(${name})
    set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

# zoz_test(<name> SOURCES files... LIBS targets...)
function(zoz_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} zoz_testkit Qt6::Test)
    zoz_apply_defaults(${name})
    target_precompile_headers(${name} REUSE_FROM zoz_pch_widgets)
    zoz_autogen_follows_sources(${name})
    add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/tests/run-test.sh $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1;ZOZIDORE_TEST_RUN=1;LC_ALL=C.UTF-8"
        TIMEOUT 600)
endfunction()
