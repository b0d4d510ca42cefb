# Helpers shared by every folder's CMakeLists.txt.
#
# Precompiled headers: a widgets header of a few hundred megabytes built once
# per target filled the disk, so every target reuses one shared build of
# cmake/pch_<kind>.h, made by a small carrier library linked to <libs>.
function(lumetra_pch_carrier kind)
  add_library(lumetra_pch_${kind} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_carrier.cpp)
  set_target_properties(lumetra_pch_${kind} PROPERTIES AUTOMOC OFF)
  target_precompile_headers(lumetra_pch_${kind} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_${kind}.h)
  target_link_libraries(lumetra_pch_${kind} PRIVATE ${ARGN})
endfunction()

# Test programs leave out the debug sections of what they link: the static libraries' line tables
# took about 45 % of each program, some 450 MB of the build folder. Their symbols stay, so a crash
# still names its functions; -DLUMETRA_TEST_DEBUG=ON keeps the sections for a debugger.
option(LUMETRA_TEST_DEBUG "Test programs keep the debug sections of what they link" OFF)
# Test units are compiled unoptimised: they are mostly GoogleTest macros and calls into the
# libraries, which keep the build type's level; a batch took a fifth less time than at -O1 and
# half of what it took at -O2. Their debug information, which the link leaves out anyway (see
# above), is not made at all. The test header's carrier and every test program share these
# options, or the precompiled header is refused.
if(LUMETRA_TEST_DEBUG)
  set(LUMETRA_TEST_OPTIMIZE -O0)
else()
  set(LUMETRA_TEST_OPTIMIZE -O0 -g0)
endif()

# Unity builds: most of a unit's cost is the shared part (the precompiled header of a few
# hundred megabytes loaded again for every unit, the project's own headers parsed and their
# templates instantiated again), so every library and test program compiles its sources in
# batches of LUMETRA_UNITY_BATCH files. A test program of nine files took a quarter of the CPU
# time as one unit that it took as nine. Turn it off (-DLUMETRA_UNITY=OFF) to compile file by
# file. Two files of one batch that define a file-local function, type or constant (anonymous
# namespace or static) of the same name would fail or, as an overload, call the neighbour's
# function: cmake/unity_groups.py puts each file into the first batch holding none of its names,
# read when CMake configures (a file that takes a new such name needs "cmake ." in the build
# folder; scripts/unity-check lists what the batches share); nor a file-local name with a free
# function that only a neighbour's headers declare. A file that still must compile alone is
# listed in LUMETRA_UNITY_SKIP (a unit alone costs about as much as a batch of eight:
# the precompiled header's loading and the project's headers are most of it).
option(LUMETRA_UNITY "Compile the libraries and test programs in batches of files" ON)
set(LUMETRA_UNITY_BATCH 8 CACHE STRING "Files per unity batch")
# Test programs take larger batches: their files are lighter than the libraries' and a test
# program of a dozen files was still compiled as two units, each loading the test header.
set(LUMETRA_UNITY_TEST_BATCH 16 CACHE STRING "Files per unity batch of a test program")
set(LUMETRA_UNITY_SKIP
)
function(lumetra_unity target)
  if(NOT LUMETRA_UNITY)
    return()
  endif()
  set(batch ${LUMETRA_UNITY_BATCH})
  if(ARGC GREATER 1)
    set(batch ${ARGV1})
  endif()
  foreach(f ${LUMETRA_UNITY_SKIP})
    set_source_files_properties(${PROJECT_SOURCE_DIR}/${f} TARGET_DIRECTORY ${target}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP
    LUMETRA_UNITY_LOTE ${batch})
  # The batches of every target are chosen at once, when the whole tree is read: one run of
  # cmake/unity_groups.py instead of one per target.
  get_property(alvos GLOBAL PROPERTY LUMETRA_UNITY_ALVOS)
  if(NOT alvos)
    cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL lumetra_unity_lotes)
  endif()
  set_property(GLOBAL APPEND PROPERTY LUMETRA_UNITY_ALVOS ${target})
endfunction()

# Puts the sources of every unity target into batches where no two files share a file-local name.
function(lumetra_unity_lotes)
  get_property(alvos GLOBAL PROPERTY LUMETRA_UNITY_ALVOS)
  set(pulados)
  foreach(f ${LUMETRA_UNITY_SKIP})
    list(APPEND pulados ${PROJECT_SOURCE_DIR}/${f})
  endforeach()
  set(entrada ${PROJECT_BINARY_DIR}/unity-groups.in)
  set(saida ${PROJECT_BINARY_DIR}/unity-groups.out)
  file(WRITE ${entrada} "")
  foreach(alvo ${alvos})
    get_target_property(srcs ${alvo} SOURCES)
    get_target_property(dir ${alvo} SOURCE_DIR)
    get_target_property(lote ${alvo} LUMETRA_UNITY_LOTE)
    set(linhas)
    foreach(src ${srcs})
      if(NOT IS_ABSOLUTE ${src})
        set(src ${dir}/${src})
      endif()
      if(src MATCHES "\\.cpp$" AND NOT src IN_LIST pulados)
        string(APPEND linhas "${alvo}|${lote}|${src}\n")
      endif()
    endforeach()
    file(APPEND ${entrada} "${linhas}")
  endforeach()
  execute_process(COMMAND ${LUMETRA_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/unity_groups.py ${entrada} ${saida}
    RESULT_VARIABLE falhou)
  if(falhou)
    message(FATAL_ERROR "The unity batches could not be chosen (cmake/unity_groups.py)")
  endif()
  file(STRINGS ${saida} grupos)
  foreach(linha ${grupos})
    string(REGEX MATCH "^([^|]*)[|]([^|]*)[|]([0-9]+)$" _ "${linha}")
    set_source_files_properties(${CMAKE_MATCH_2} TARGET_DIRECTORY ${CMAKE_MATCH_1}
      PROPERTIES UNITY_GROUP ${CMAKE_MATCH_3})
  endforeach()
endfunction()

# lumetra_automoc(<target> <sources>...): the meta-object compiler only for a target that has a
# class for it. Of 123 targets, 112 had none; each still ran the compiler's scan and compiled an
# empty unit under the precompiled header, whose loading alone costs seconds per unit. The sources
# are read when CMake configures: a first such class added to an existing file of a target needs
# "cmake ." in the build folder before it links.
function(lumetra_automoc target)
  foreach(f ${ARGN})
    file(STRINGS ${f} marcas REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA" LIMIT_COUNT 1)
    if(marcas)
      return()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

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
  lumetra_automoc(${target} ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_link_libraries(${target} PUBLIC ${L_DEPS})
  if(L_PCH)
    lumetra_use_pch(${target} ${L_PCH})
  endif()
  lumetra_unity(${target})
endfunction()

# lumetra_test(<target> [DIR <dir>] [DEPS <libs>...] [SHARDS <n>] [ALONE <cases>...])
#   One GoogleTest program of every .cpp below DIR.
#   Every test program uses the shared test header (GUI headers and GoogleTest).
#   ctest runs the program whole, all its cases in one process, as the test <target>: the
#   program's database and host are made once, not once per case. With SHARDS n it runs as
#   n tests <target>/<k>of<n>, each a share of the cases (GoogleTest's own sharding), so that
#   ctest spreads a long program over the cores. A case of ALONE (Suite.Case) changes state of
#   the process that cannot be restored: it runs in a process of its own, <target>/<Suite.Case>.
#   PROPERTIES go to every entry of the program; the longest programs give a COST, so that a build
#   folder without ctest's timings of earlier runs (a fresh clone) starts them first instead of
#   leaving one running alone at the end of the run.
function(lumetra_test target)
  cmake_parse_arguments(L "" "DIR;SHARDS" "DEPS;PCH;PROPERTIES;ALONE" ${ARGN})
  if(NOT L_DIR)
    set(L_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${L_DIR}/*.cpp ${L_DIR}/*.h)
  add_executable(${target} ${srcs})
  lumetra_automoc(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${L_DEPS} GTest::gtest GTest::gtest_main Qt6::Test Qt6::Widgets)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} ${L_DIR})
  if(LUMETRA_SANITIZE)
    target_link_libraries(${target} PRIVATE test_opcoes_sanitizador)
  endif()
  target_link_libraries(${target} PRIVATE test_anexos_esquecidos)
  target_compile_definitions(${target} PRIVATE
    LUMETRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    LUMETRA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_compile_options(${target} PRIVATE ${LUMETRA_TEST_OPTIMIZE})
  lumetra_use_pch(${target} pch_tests)
  lumetra_unity(${target} ${LUMETRA_UNITY_TEST_BATCH})
  if(NOT LUMETRA_TEST_DEBUG)
    target_link_options(${target} PRIVATE -Wl,--strip-debug)
  endif()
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

# lumetra_test_library(<target> <sources>... DEPS <libs>... [INCLUDES <dirs>...])
#   Support code that many test programs share, compiled once with the test programs' options
#   (each program used to compile its own copy: some 130 units of every clean build).
function(lumetra_test_library target)
  cmake_parse_arguments(L "" "" "DEPS;INCLUDES" ${ARGN})
  add_library(${target} STATIC ${L_UNPARSED_ARGUMENTS})
  lumetra_automoc(${target} ${L_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PUBLIC ${L_DEPS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} ${L_INCLUDES})
  target_compile_definitions(${target} PRIVATE
    LUMETRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    LUMETRA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_compile_options(${target} PRIVATE ${LUMETRA_TEST_OPTIMIZE})
endfunction()

# lumetra_benchmark(<target> <sources>... DEPS <libs>...)
#   A benchmark program, part of the target "benchmarks".
function(lumetra_benchmark target)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  add_executable(${target} ${L_UNPARSED_ARGUMENTS})
  lumetra_automoc(${target} ${L_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PRIVATE ${L_DEPS} benchmark::benchmark)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  # Built by the target "benchmarks", not by "all".
  set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  add_dependencies(benchmarks ${target})
endfunction()
