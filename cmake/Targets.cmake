# One folder is one library. Its sources are every .cpp below it, except those in tests/, which make the
# program tests/<name>_tests, and main.cpp, which belongs to the folder's own program.

set(COMMON_HEADERS <algorithm> <array> <cmath> <cstdint> <deque> <filesystem> <functional> <map> <memory>
    <optional> <set> <span> <stdexcept> <string> <string_view> <unordered_map> <unordered_set> <variant> <vector>
    <fmt/core.h>)

# A precompiled header serves only the options it was made with, so there is one for each kind of code.
function(tessalune_precompiled kind)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "OPTIONS;HEADERS")
  file(CONFIGURE OUTPUT precompiled_${kind}.cpp CONTENT "")
  add_library(precompiled_${kind} OBJECT ${CMAKE_BINARY_DIR}/precompiled_${kind}.cpp)
  target_compile_options(precompiled_${kind} PRIVATE ${ARG_OPTIONS})
  target_link_libraries(precompiled_${kind} PRIVATE fmt::fmt)
  target_precompile_headers(precompiled_${kind} PRIVATE ${COMMON_HEADERS} ${ARG_HEADERS})
endfunction()
tessalune_precompiled(optimised)
tessalune_precompiled(quick OPTIONS -O0)
tessalune_precompiled(tests OPTIONS -O0 HEADERS <gtest/gtest.h> <gmock/gmock.h>)
target_link_libraries(precompiled_tests PRIVATE GTest::gmock)

function(tessalune_compile_as target kind)
  if(NOT kind STREQUAL optimised)
    target_compile_options(${target} PRIVATE -O0)
  endif()
  target_link_libraries(${target} PRIVATE fmt::fmt)
  target_precompile_headers(${target} REUSE_FROM precompiled_${kind})
endfunction()

# Adds every folder directly below `parent` that has a build file.
function(tessalune_add_folders parent)
  file(GLOB build_files CONFIGURE_DEPENDS ${parent}/*/CMakeLists.txt)
  foreach(build_file ${build_files})
    get_filename_component(folder ${build_file} DIRECTORY)
    add_subdirectory(${folder})
  endforeach()
endfunction()

# tessalune_tests(<name> <list of sources> <libraries>...) makes the program tests/<name>_tests.
function(tessalune_tests name sources)
  add_executable(${name}_tests ${sources})
  set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name}_tests PRIVATE ${ARGN} GTest::gmock GTest::gtest_main)
  tessalune_compile_as(${name}_tests tests)
  gtest_discover_tests(${name}_tests TEST_PREFIX ${name}. DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 600)
endfunction()

# tessalune_library(<name> [QUICK] [LINKS <seen in its headers>...] [PRIVATE <others>...] [TEST_LINKS ...])
function(tessalune_library name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "QUICK" "" "LINKS;PRIVATE;TEST_LINKS")
  file(GLOB_RECURSE sources RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS *.cpp)
  set(tests ${sources})
  list(FILTER tests INCLUDE REGEX "(^|/)tests/")
  list(FILTER sources EXCLUDE REGEX "(^|/)tests/|^main\\.cpp$")

  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE})
    if(ARG_QUICK)
      tessalune_compile_as(${name} quick)
    else()
      tessalune_compile_as(${name} optimised)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
  endif()

  if(tests)
    tessalune_tests(${name} "${tests}" ${name} ${ARG_TEST_LINKS})
  endif()
endfunction()

# tessalune_package(<name> [LINKS <packages>...] [PRIVATE <libraries>...]) makes the library mod_<name>.
# Its tests run in a world with every package.
function(tessalune_package name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "LINKS;PRIVATE")
  list(TRANSFORM ARG_LINKS PREPEND mod_)
  if(TESSALUNE_QUICK)
    set(quick QUICK)
  endif()
  tessalune_library(mod_${name} ${quick} LINKS server ${ARG_LINKS} PRIVATE ${ARG_PRIVATE} TEST_LINKS testing)
endfunction()

# tessalune_program(<name> <main file> <libraries>...)
function(tessalune_program name main)
  add_executable(${name} ${main})
  target_link_libraries(${name} PRIVATE ${ARGN})
  tessalune_compile_as(${name} optimised)
endfunction()

# "edit_skin" gives "EditSkin".
function(tessalune_pascal_case result name)
  string(REPLACE "_" ";" words ${name})
  set(joined "")
  foreach(word ${words})
    string(SUBSTRING ${word} 0 1 initial)
    string(SUBSTRING ${word} 1 -1 rest)
    string(TOUPPER ${initial} initial)
    string(APPEND joined ${initial}${rest})
  endforeach()
  set(${result} ${joined} PARENT_SCOPE)
endfunction()
