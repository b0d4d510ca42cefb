# Helpers shared by every folder's CMakeLists.txt.
#
# Precompiled headers: a widgets header of a few hundred megabytes built once
# per target filled the disk, so every target reuses one shared build of
# cmake/pch_<kind>.h, made by a small carrier library linked to <libs>.
function(lumetra_pch_carrier kind)
  add_library(lumetra_pch_${kind} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_carrier.cpp)
  target_precompile_headers(lumetra_pch_${kind} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_${kind}.h)
  target_link_libraries(lumetra_pch_${kind} PRIVATE ${ARGN})
endfunction()

# Test programs are compiled at -O1: their units are mostly GoogleTest macros,
# which take twice as long at -O2 for no gain. The test header's carrier and
# every test program must share the level, or the precompiled header is refused.
set(LUMETRA_TEST_OPTIMIZE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)

# lumetra_use_pch(<target> <header>): reuse the shared build of <header>.
function(lumetra_use_pch target header)
  get_filename_component(name ${header} NAME_WE)
  if(name STREQUAL "pch_core")
    target_precompile_headers(${target} REUSE_FROM lumetra_pch_core)
  elseif(name STREQUAL "pch_widgets")
    target_precompile_headers(${target} REUSE_FROM lumetra_pch_widgets)
  elseif(name STREQUAL "pch_tests")
    target_precompile_headers(${target} REUSE_FROM lumetra_pch_tests)
  else()
    message(FATAL_ERROR "${target}: unknown precompiled header ${header}")
  endif()
endfunction()
#
# lumetra_library(<target> [DIR <dir>] [DEPS <libs>...] [PCH <headers>...])
#   A static library of every .cpp/.h below DIR (default: the current folder).
#   The repository root is on the include path: includes read "platform/core/Currency.h".
function(lumetra_library target)
  cmake_parse_arguments(L "" "DIR" "DEPS;PCH;EXCLUDE" ${ARGN})
  if(NOT L_DIR)
    set(L_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${L_DIR}/*.cpp ${L_DIR}/*.h)
  foreach(ex ${L_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_link_libraries(${target} PUBLIC ${L_DEPS})
  if(L_PCH)
    lumetra_use_pch(${target} ${L_PCH})
  endif()
endfunction()

# lumetra_test(<target> [DIR <dir>] [DEPS <libs>...] [SHARDS <n>] [ALONE <cases>...])
#   One GoogleTest program of every .cpp below DIR.
#   Every test program uses the shared test header (GUI headers and GoogleTest).
#   ctest runs the program whole, all its cases in one process, as the test <target>: the
#   program's database and host are made once, not once per case. With SHARDS n it runs as
#   n tests <target>/<k>of<n>, each a share of the cases (GoogleTest's own sharding), so that
#   ctest spreads a long program over the cores. A case of ALONE (Suite.Case) changes state of
#   the process that cannot be restored: it runs in a process of its own, <target>/<Suite.Case>.
function(lumetra_test target)
  cmake_parse_arguments(L "" "DIR;SHARDS" "DEPS;PCH;PROPERTIES;ALONE" ${ARGN})
  if(NOT L_DIR)
    set(L_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${L_DIR}/*.cpp ${L_DIR}/*.h)
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${L_DEPS} GTest::gtest GTest::gtest_main Qt6::Test Qt6::Widgets)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} ${L_DIR})
  target_compile_definitions(${target} PRIVATE
    LUMETRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    LUMETRA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_compile_options(${target} PRIVATE ${LUMETRA_TEST_OPTIMIZE})
  lumetra_use_pch(${target} pch_tests)
  set(env "QT_QPA_PLATFORM=offscreen;FIREBIRD_LOCK=${PROJECT_BINARY_DIR}/firebird-lock")
  set(filter)
  foreach(caso ${L_ALONE})
    add_test(NAME ${target}/${caso} COMMAND ${target} --gtest_filter=${caso})
    set_tests_properties(${target}/${caso} PROPERTIES ENVIRONMENT "${env}" ${L_PROPERTIES})
    string(APPEND filter ":${caso}")
  endforeach()
  if(filter)
    string(SUBSTRING "${filter}" 1 -1 filter)
    set(filter --gtest_filter=-${filter})
  endif()
  if(NOT L_SHARDS OR L_SHARDS LESS 2)
    add_test(NAME ${target} COMMAND ${target} ${filter})
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "${env}" ${L_PROPERTIES})
  else()
    math(EXPR ultimo "${L_SHARDS} - 1")
    foreach(i RANGE ${ultimo})
      math(EXPR k "${i} + 1")
      add_test(NAME ${target}/${k}of${L_SHARDS} COMMAND ${target} ${filter})
      set_tests_properties(${target}/${k}of${L_SHARDS} PROPERTIES
        ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${L_SHARDS};GTEST_SHARD_INDEX=${i}" ${L_PROPERTIES})
    endforeach()
  endif()
endfunction()

# lumetra_benchmark(<target> <sources>... DEPS <libs>...)
function(lumetra_benchmark target)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  add_executable(${target} ${L_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PRIVATE ${L_DEPS} benchmark::benchmark)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
endfunction()
