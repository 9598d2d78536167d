# Build helpers shared by every directory.
#   vorn_add_subdirectories(BASE dir...)   add each BASE/dir that has a CMakeLists.txt
#   vorn_add_library(NAME SOURCES ... DEPS ...)       one engine library
#   vorn_add_gtest(NAME SOURCES ... DEPS ... [TIMEOUT s])  a GoogleTest binary under CTest
#   vorn_assemble_il(TARGET OUTPUT SOURCES ... [EXE] [PE32] [DEPENDS ...])  IL -> PE image
#   vorn_add_fuzz_target(NAME SOURCES ... DEPS ... CORPUS dir)  libFuzzer target + corpus replay
#   vorn_add_bench(NAME SOURCES ... DEPS ...)         a Google Benchmark binary (never a test)
#   vorn_add_engine_layers()                          the engine's libraries, in layer order

# The engine's libraries bottom up, as "source directory, library" pairs: the one order of layers.
# A library calls only itself, the libraries listed before it and the system; where a lower layer
# needs a higher one, it calls through a table of entries start-up installs. This list drives the
# order the directories are added in, the link order of the whole engine (top down, each archive
# once) and scripts/check-layers.sh, which reads it from BUILD_DIR/engine-layers.txt.
set(VORN_LAYERS
  native/minipal vorn_minipal
  platform vorn_platform
  eglib vorn_eglib
  utils vorn_utils
  metadata vorn_metadata
  arch/amd64 vorn_arch_amd64
  sgen vorn_sgen
  vm vorn_vm
  icall/registry vorn_icall_registry
  reflection vorn_reflection
  marshal vorn_marshal
  sgen/binding vorn_sgen_binding
  engine vorn_engine
  jit vorn_jit
  interp vorn_interp
  icall vorn_icall
  native/libs/System.Native vorn_system_native
  native/libs/System.Globalization.Native vorn_globalization_native
  native/libs/System.IO.Compression.Native vorn_compression_native
  host vorn_host
  bridge vorn_bridge)

# Sets DIRS_VAR and LIBRARIES_VAR to the layers' source directories and libraries, bottom up.
function(vorn_engine_layer_lists dirs_var libraries_var)
  set(dirs "")
  set(libraries "")
  list(LENGTH VORN_LAYERS count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET VORN_LAYERS ${i} dir)
    list(GET VORN_LAYERS ${j} library)
    list(APPEND dirs ${dir})
    list(APPEND libraries ${library})
  endforeach()
  set(${dirs_var} ${dirs} PARENT_SCOPE)
  set(${libraries_var} ${libraries} PARENT_SCOPE)
endfunction()

# Adds src/DIR for every layer in order and writes BUILD_DIR/engine-layers.txt, one "name archive"
# line per layer (name: the library without its prefix), for the layer check.
function(vorn_add_engine_layers)
  vorn_engine_layer_lists(dirs libraries)
  set(lines "")
  foreach(dir library IN ZIP_LISTS dirs libraries)
    string(REGEX REPLACE "^vorn_" "" name ${library})
    string(APPEND lines "${name} src/${dir}/lib${library}.a\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/engine-layers.txt "${lines}")
  vorn_add_subdirectories(src ${dirs})
endfunction()

function(vorn_add_subdirectories base)
  foreach(dir IN LISTS ARGN)
    set(path ${CMAKE_CURRENT_SOURCE_DIR}/${base}/${dir})
    if(EXISTS ${path}/CMakeLists.txt)
      add_subdirectory(${path} ${CMAKE_CURRENT_BINARY_DIR}/${base}/${dir})
    endif()
  endforeach()
endfunction()

# Every subdirectory of the current directory that has a CMakeLists.txt.
function(vorn_add_all_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

function(vorn_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_LIBS" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_PUBLIC_LIBS})
  else()
    # A directory whose sources have not landed yet still gives a target others can name.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PUBLIC_LIBS})
  endif()
endfunction()

# The library of one source directory: every .cpp in it and in its subfolders, but those of a
# subfolder with a CMakeLists.txt of its own (a library of another layer, such as the collector's
# runtime binding).
function(vorn_glob_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_LIBS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
  foreach(list_file IN LISTS own_lists)
    get_filename_component(other ${list_file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${other}/")
  endforeach()
  list(SORT sources)
  vorn_add_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS} PUBLIC_LIBS ${ARG_PUBLIC_LIBS})
endfunction()

# Links target against the whole engine as vorn links it: every engine library top down in layer
# order, so each archive is scanned once after all its callers. The class library's native libraries and the bridge are left out:
# the executables that need them link them whole.
function(vorn_link_whole_engine target)
  vorn_engine_layer_lists(dirs libraries)
  set(top_down "")
  foreach(dir library IN ZIP_LISTS dirs libraries)
    if(NOT dir MATCHES "^native/libs/" AND NOT dir STREQUAL "bridge")
      list(PREPEND top_down ${library})
    endif()
  endforeach()
  target_link_libraries(${target} PRIVATE ${top_down} z)
endfunction()

# The test binary of one tests/ directory: every .cpp in it.
function(vorn_glob_gtest name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(SORT sources)
  if(sources)
    vorn_add_gtest(${name} SOURCES ${sources} DEPS ${ARG_DEPS} TIMEOUT ${ARG_TIMEOUT})
  endif()
endfunction()

find_package(GTest QUIET)
include(GoogleTest)

# Compile options every test file gets, the shared precompiled framework included: a precompiled
# header is only usable by files built with the options it was built with.
function(vorn_test_compile_settings name)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE GTest::gtest Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    VORN_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}" VORN_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # With the framework precompiled, g++ 12 inlines more of std::string's concatenations in the
    # tests and reports impossible copy bounds inside the standard library; the engine's own
    # code keeps both warnings.
    target_compile_options(${name} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
  if(VORN_SANITIZE)
    # The engine code a test runs is built with both sanitizers; the test's own files only with
    # the address checks, which halves their build time (undefined-behaviour instrumentation
    # of the assertion macros is most of it).
    target_compile_options(${name} PRIVATE -fno-sanitize=undefined)
  endif()
  # The tests' own code is optimised lightly whatever the engine's level: a third less compile
  # time than -O2 on the assertion-heavy test files, and the engine code under test keeps its own.
  target_compile_options(${name} PRIVATE -O1)
endfunction()

# The binaries the sanitizer build compiles and runs: those that feed the engine untrusted input
# (images, signatures, type and assembly names, custom attributes, configuration, the tools'
# sources, IL bodies for the interpreter's transformation, Objective-C type encodings), the concurrency
# stress (threads, monitors, the lock-free structures) and the
# collector's, and the end-to-end programs with their checks. Every fuzz corpus replay and the
# differential seeds run there too. The other binaries are built and run by the optimised build only, so that both
# builds fit a two-core CI run; VORN_SANITIZER_SUITE_ONLY=OFF builds them all under the sanitizers.
set(VORN_SANITIZER_SUITE
  test_metadata test_metadata_loader_events test_metadata_assembly test_metadata_types test_metadata_cattr_objects
  test_metadata_typesys test_engine_runtimeconfig test_engine_runtimeconfig_decode test_tools
  test_interp test_threads test_vm_threads test_utils test_sgen_stress
  test_sgen_init test_sgen_jit test_sgen_ilgen test_sgen_collect test_sgen_heap test_sgen_parts
  test_programs_check test_icall_traces test_bridge test_platform_objc)

# Whether a test binary is left out of this build's default targets and test list.
function(vorn_gtest_left_out name out)
  set(left_out FALSE)
  if(VORN_SANITIZE AND VORN_SANITIZER_SUITE_ONLY AND NOT name IN_LIST VORN_SANITIZER_SUITE)
    set(left_out TRUE)
  endif()
  set(${out} ${left_out} PARENT_SCOPE)
endfunction()

# The test framework, parsed once for the whole build: every test binary reuses this target's
# precompiled header instead of building one of its own. The target is an (empty) executable so
# that its header is built position-independent the way executables are (-fPIE).
function(vorn_test_framework_pch)
  if(NOT TARGET vorn_test_pch)
    add_executable(vorn_test_pch ${CMAKE_SOURCE_DIR}/cmake/test-pch.cpp)
    vorn_test_compile_settings(vorn_test_pch)
    target_precompile_headers(vorn_test_pch PRIVATE <gtest/gtest.h>)
  endif()
endfunction()

# Compiles the target's sources in batches, each batch one translation unit: the headers and the
# template code of the test framework are parsed and optimised once per batch instead of once per
# file. Every file of a batch shares one scope, so names local to a file (anonymous namespaces,
# statics, macros) must be unique within its target: batches move when a file is added.
# VORN_UNITY_BATCH_SIZE=0 (one translation unit per binary) shows every clash at once.
set(VORN_UNITY_BATCH_SIZE 6 CACHE STRING "Source files per translation unit of a unity-built target")
function(vorn_unity_build name)
  if(NOT VORN_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VORN_UNITY_BATCH_SIZE})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A batch includes its files, so g++ takes a test fixture of a file's anonymous namespace
    # for one declared in a header and warns that its test classes derive from it.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# How many test cases of a binary share one process when ctest runs them (gtest-batches.cmake);
# 1 runs every case in a process of its own, as the binaries of VORN_ISOLATED_GTESTS always do.
set(VORN_TEST_BATCH_SIZE 25 CACHE STRING "Test cases per process when ctest runs a test binary")
# The binaries whose cases each run in a process of their own: the randomised stress, whose cases
# take minutes each (a batch would outlast its timeout).
set(VORN_ISOLATED_GTESTS test_sgen_stress)

# Registers the test binary's cases with ctest, in batches or one per process (see above).
function(vorn_register_gtest name timeout)
  if(name IN_LIST VORN_ISOLATED_GTESTS OR VORN_TEST_BATCH_SIZE LESS_EQUAL 1)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT ${timeout} LABELS ${name})
    return()
  endif()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}-batches.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(VORN_BATCH_NAME ${name})
set(VORN_BATCH_BINARY \"$<TARGET_FILE:${name}>\")
set(VORN_BATCH_DIR \"${CMAKE_CURRENT_BINARY_DIR}\")
set(VORN_BATCH_SIZE ${VORN_TEST_BATCH_SIZE})
set(VORN_BATCH_TIMEOUT ${timeout})
include(\"${CMAKE_SOURCE_DIR}/cmake/gtest-batches.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

function(vorn_add_gtest name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  vorn_test_compile_settings(${name})
  vorn_unity_build(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main)
  vorn_test_framework_pch()
  target_precompile_headers(${name} REUSE_FROM vorn_test_pch)
  vorn_gtest_left_out(${name} left_out)
  if(left_out)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  vorn_register_gtest(${name} ${ARG_TIMEOUT})
endfunction()

find_package(Threads REQUIRED)

# Assemble IL sources with our own assembler. Creates a custom target TARGET producing OUTPUT.
function(vorn_assemble_il target)
  cmake_parse_arguments(ARG "EXE;PE32" "OUTPUT" "SOURCES;DEPENDS;FLAGS" ${ARGN})
  set(flags ${ARG_FLAGS})
  if(ARG_EXE)
    list(APPEND flags --exe)
  else()
    list(APPEND flags --dll)
  endif()
  if(ARG_PE32)
    list(APPEND flags --pe32)
  endif()
  add_custom_command(OUTPUT ${ARG_OUTPUT}
    COMMAND vorn-ilasm ${flags} -o ${ARG_OUTPUT} ${ARG_SOURCES}
    DEPENDS vorn-ilasm ${ARG_SOURCES} ${ARG_DEPENDS}
    COMMENT "Assembling ${ARG_OUTPUT}" VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${ARG_OUTPUT})
endfunction()

# A fuzz target: with VORN_FUZZ (clang) a libFuzzer binary; in every other build a replay
# binary that feeds each file of the seed corpus to the same entry point, run as a test.
function(vorn_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  if(VORN_FUZZ)
    add_executable(fuzz_${name} ${ARG_SOURCES})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(fuzz_${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/replay-main.cpp)
    if(VORN_BUILD_TESTS)
      add_test(NAME fuzz_replay_${name} COMMAND fuzz_${name} ${ARG_CORPUS})
      set_tests_properties(fuzz_replay_${name} PROPERTIES TIMEOUT 300 LABELS fuzz)
    endif()
  endif()
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS} Threads::Threads)
endfunction()

find_package(benchmark QUIET)

function(vorn_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(bench_${name} ${ARG_SOURCES})
  target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
endfunction()

# A binary that loads our core library: built after it, with its path (VORN_CORELIB_DLL) and
# directory (VORN_CORELIB_DIR) compiled in. Nothing happens where the core library is not built.
function(vorn_use_corelib target)
  if(TARGET vorn_corelib AND VORN_CORELIB_DLL)
    add_dependencies(${target} vorn_corelib)
    get_filename_component(corelib_dir ${VORN_CORELIB_DLL} DIRECTORY)
    target_compile_definitions(${target} PRIVATE VORN_CORELIB_DLL="${VORN_CORELIB_DLL}"
      VORN_CORELIB_DIR="${corelib_dir}")
  endif()
endfunction()

# A test of compiled code on tests/jit/e2e's set-up: its IL fixture (IL files) assembled into
# fixtures/DLL, the fixture's and the core library's paths compiled in, the e2e support and the
# support files given as SOURCES linked, on the whole engine started as the host starts it.
function(vorn_jit_e2e_fixture target fixture_target dll)
  cmake_parse_arguments(E2E "" "" "IL;SOURCES" ${ARGN})
  set(fixture_dir ${CMAKE_CURRENT_BINARY_DIR}/fixtures)
  file(MAKE_DIRECTORY ${fixture_dir})
  vorn_assemble_il(${fixture_target} OUTPUT ${fixture_dir}/${dll} SOURCES ${E2E_IL})
  add_dependencies(${target} ${fixture_target})
  target_compile_definitions(${target} PRIVATE JIT_E2E_FIXTURE_DIR="${fixture_dir}"
    JIT_E2E_FIXTURE_DLL="${fixture_dir}/${dll}")
  vorn_use_corelib(${target})
  set(e2e_dir ${CMAKE_SOURCE_DIR}/tests/jit/e2e)
  target_sources(${target} PRIVATE ${e2e_dir}/e2e-support.cpp ${e2e_dir}/e2e-engine-start.cpp ${E2E_SOURCES})
  target_include_directories(${target} PRIVATE ${e2e_dir})
  vorn_link_whole_engine(${target})
endfunction()

# A test that runs vorn-metadump: built after it, with its path (VORN_METADUMP_PATH) compiled in.
function(vorn_use_metadump target)
  if(TARGET vorn-metadump)
    add_dependencies(${target} vorn-metadump)
    target_compile_definitions(${target} PRIVATE VORN_METADUMP_PATH="$<TARGET_FILE:vorn-metadump>")
  endif()
endfunction()
