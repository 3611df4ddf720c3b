# Helpers that keep each area's build description short.

# Most of a source file's compile time goes into the standard library's
# headers: each library and test program parses these once, as a
# precompiled header.
set(ZQ_PRECOMPILED_HEADERS
  <algorithm> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <map>
  <memory> <sstream> <string> <string_view> <utility> <vector>)

# Two of them serve the whole tree: one for the libraries, one (with the test
# framework) for the test programs, which are built as executables are.
add_library(zq_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
target_precompile_headers(zq_pch PRIVATE ${ZQ_PRECOMPILED_HEADERS})
if(BUILD_TESTING)
  add_library(zq_test_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
  set_target_properties(zq_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_link_libraries(zq_test_pch PRIVATE GTest::gtest)
  target_precompile_headers(zq_test_pch PRIVATE ${ZQ_PRECOMPILED_HEADERS} <gtest/gtest.h>)
endif()
#
# zq_library(NAME DIRS d1 d2 ... [LIBS l1 l2 ...])
#   A static library of every .cpp in the listed folders (relative to the
#   calling CMakeLists), leaving out *_test.cpp and *_main.cpp. Each folder that
#   holds *_test.cpp files gets one test program and one CTest entry named after
#   the folder path (tools/misc -> tools_misc), linked against the library
#   and the test-support library (testsupport/). COMPILE_OPTIONS are the
#   library's own; it then precompiles the headers itself, as the shared
#   precompiled header would bring its own options back. LOCAL_CALLS: none
#   of the library's functions is replaced at load time, so the compiler may
#   inline them into each other (-fno-semantic-interposition; why: "Build"
#   in formatter/src/README.md).
function(zq_library name)
  cmake_parse_arguments(ARG "LOCAL_CALLS" "" "DIRS;LIBS;TEST_LIBS;COMPILE_OPTIONS" ${ARGN})
  if(ARG_LOCAL_CALLS)
    list(APPEND ARG_COMPILE_OPTIONS -fno-semantic-interposition)
  endif()
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(FILTER dir_sources EXCLUDE REGEX "_(test|main)\\.cpp$")
    list(APPEND sources ${dir_sources})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    if(ARG_COMPILE_OPTIONS)
      target_compile_options(${name} PRIVATE ${ARG_COMPILE_OPTIONS})
      target_precompile_headers(${name} PRIVATE ${ZQ_PRECOMPILED_HEADERS})
    else()
      target_precompile_headers(${name} REUSE_FROM zq_pch)
    endif()
  else()
    # A folder set whose code has not been written yet still links.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
  foreach(dir ${ARG_DIRS})
    zq_area_tests(${dir} ${name} ${ARG_TEST_LIBS})
  endforeach()
endfunction()

# zq_area_tests(DIR LIB [MORE_LIBS...]): one test program for a folder's
# *_test.cpp (none with BUILD_TESTING off).
function(zq_area_tests dir lib)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*_test.cpp)
  if(NOT tests OR NOT BUILD_TESTING)
    return()
  endif()
  file(RELATIVE_PATH area ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  string(REPLACE "/" "_" area ${area})
  add_executable(${area}_test ${tests})
  target_link_libraries(${area}_test PRIVATE ${lib} ${ARGN} zqtestsupport GTest::gtest_main GTest::gmock Threads::Threads)
  set_target_properties(${area}_test PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_precompile_headers(${area}_test REUSE_FROM zq_test_pch)
  add_test(NAME ${area} COMMAND ${area}_test)
  set_tests_properties(${area} PROPERTIES
    ENVIRONMENT "ZQ_TEST_DATA=${PROJECT_SOURCE_DIR}/testdata"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# zq_admin_program(NAME): the package and version an admin program names in
# its --version. Its table of commands names only the fields each command
# uses, leaving the others to their defaults.
function(zq_admin_program name)
  target_compile_definitions(${name} PRIVATE ZQ_PACKAGE="${PROJECT_NAME}" ZQ_VERSION="${PROJECT_VERSION}")
  target_compile_options(${name} PRIVATE -Wno-missing-field-initializers)
endfunction()
