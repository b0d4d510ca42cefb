# Helpers shared by every folder's CMakeLists.txt.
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
    target_precompile_headers(${target} PRIVATE ${L_PCH})
  endif()
endfunction()

# lumetra_test(<target> [DIR <dir>] [DEPS <libs>...] [PCH <headers>...])
#   One GoogleTest program of every .cpp below DIR; its cases are registered with ctest.
function(lumetra_test target)
  cmake_parse_arguments(L "" "DIR" "DEPS;PCH;PROPERTIES" ${ARGN})
  if(NOT L_DIR)
    set(L_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${L_DIR}/*.cpp ${L_DIR}/*.h)
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${L_DEPS} GTest::gtest GTest::gtest_main Qt6::Test)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} ${L_DIR})
  target_compile_definitions(${target} PRIVATE
    LUMETRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    LUMETRA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(L_PCH)
    target_precompile_headers(${target} PRIVATE ${L_PCH})
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FIREBIRD_LOCK=${PROJECT_BINARY_DIR}/firebird-lock" ${L_PROPERTIES})
endfunction()

# lumetra_benchmark(<target> <sources>... DEPS <libs>...)
function(lumetra_benchmark target)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  add_executable(${target} ${L_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PRIVATE ${L_DEPS} benchmark::benchmark)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
endfunction()
