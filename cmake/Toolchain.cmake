# How everything is compiled and linked.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set(CMAKE_CXX_FLAGS_RELEASE "-O2")

include_directories(${CMAKE_SOURCE_DIR})

# Definitions name only the fields they need. No fused multiply-add: a seed gives one world everywhere.
add_compile_options(-Wall -Wextra -Wno-missing-field-initializers -ffp-contract=off -fno-math-errno)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # g++ 12 reports these inside the standard library's own strings and optionals.
  add_compile_options(-Wno-restrict -Wno-maybe-uninitialized -Wno-array-bounds -Wno-stringop-overflow)
  add_compile_options(-fpch-preprocess)
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # A box is written as its six numbers.
  add_compile_options(-Wno-missing-braces)
endif()
if(TESSALUNE_WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()
if(TESSALUNE_SANITIZERS)
  add_compile_options(-fsanitize=${TESSALUNE_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer -g1)
  add_link_options(-fsanitize=${TESSALUNE_SANITIZERS})
endif()
if(TESSALUNE_SANITIZERS OR TESSALUNE_ASSERTIONS)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()

if(TESSALUNE_FUZZ)
  # Coverage for the fuzzer's guidance everywhere; only the targets themselves link its main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(TESSALUNE_COUNT_LINES)
  # A hook at every load and store, which the counter of tools/bench/lines takes, for every program.
  set(hooks inline-8bit-counters,trace-loads,trace-stores)
  add_compile_options(-fsanitize-coverage=${hooks})
  add_library(line_count STATIC ${CMAKE_SOURCE_DIR}/tools/bench/lines/line_count.cpp)
  target_compile_options(line_count PRIVATE -fno-sanitize-coverage=${hooks})
  target_compile_definitions(line_count PUBLIC TESSALUNE_COUNT_LINES)
  link_libraries(line_count)
endif()

find_program(MOLD mold)
if(MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# Paths are hashed relative to the checkout, so that several checkouts share one cache.
find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()
