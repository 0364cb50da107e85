# One static library per source folder, one test executable per top-level folder.
#
# Executables take every object file of the libraries they use: classes register
# themselves by name at load and are then only reached through the runtime, so
# the linker must not drop an object file that nothing refers to.
#
# The knobs below trade nothing that tests check; scripts/ci-cost measures them.

# The sources of one folder are compiled in units of at most this many files
# (0: each file apart). A unit costs far less than its files apart: the
# headers they share are read, and the templates and inline functions they
# share are made and optimised, once: the facade's 26 files took 40 s as one
# unit against 62 s as three units of at most eight, so a folder is one unit up to 64
# files; a touched file recompiles its whole folder's unit. The files of one
# folder therefore share one scope: their file-local names differ. So do a
# test program's small folders, which share units (qk_unity_packed): the
# test programs' 99 units, most of one to five files, took 19.5
# compiler-minutes; packed into 37, 13.4.
set(QK_UNITY_BATCH 64 CACHE STRING "Most test sources of one folder compiled as one unit (0: apart)")
set(QK_UNITY_TEST_PACK 24 CACHE STRING "Test sources of small folders packed into one unit, at most")
set(QK_UNITY_LIB_BATCH 64 CACHE STRING "Most library sources of one folder compiled as one unit (0: apart)")
# Replaces -g in Debug builds; -g1 keeps the line tables sanitizer reports use.
set(QK_DEBUG_INFO "" CACHE STRING "Debug information option of Debug builds (empty: -g)")
# Test processes per test executable: one per this many test sources, so that
# ctest -j spreads the big executables over the cores.
set(QK_TEST_SOURCES_PER_SHARD 16 CACHE STRING "Test sources per test process")

add_compile_options(-Wall -Wextra)
# Standard C++ only, in both compilers: an extension such as GNU's "a ?: b" is
# read differently by each (GCC once freed the shared pointer it returned), so
# the build refuses them rather than warn.
add_compile_options(-pedantic-errors)
if(QK_WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()
# The source names in the programs' texts (__FILE__: the tests' failure
# lines, the sanitizers' reports) are relative to the source tree: the build
# people run carries no path of the machine that built it, and a clone
# elsewhere (CI's, a second worktree) finds its units in the compiler cache.
add_compile_options(-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)
# A build folder anywhere tells the programs built in it where the source
# tree's resources are (the installed app finds its own beside it).
file(WRITE ${CMAKE_BINARY_DIR}/resources-folder "${CMAKE_SOURCE_DIR}/resources")
# GCC 12 at -O2 and above reports overlapping copies inside std::string's own
# operator+ (a literal plus a temporary) that cannot happen; the warning stays
# on everywhere else.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
# GCC alone (QK_COMPILER=gcc) also warns of what this code means: members a
# designated initializer leaves to their defaults, GoogleTest's assertions
# (an if-else inside) after an unbraced if, std::optional members it cannot
# follow at -O2, and a source's own anonymous types once a unity unit
# includes it. Clang warns of none of them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-missing-field-initializers -Wno-dangling-else -Wno-maybe-uninitialized
                      -Wno-subobject-linkage)
endif()
if(QK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # A stack frame used after its function returned is found only when the
  # runtime is asked to (detect_stack_use_after_return, which nothing here
  # sets); the code that lets it be asked costs clang a twentieth of each
  # unit's compile time.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-fsanitize-address-use-after-return=never)
  endif()
endif()
# Replaces the debug information option in the tests' own units and the test
# server's (empty: as the libraries'): a test's failure names its file and
# line itself, and a sanitizer's report has every library frame's line.
set(QK_TEST_DEBUG_INFO "" CACHE STRING "Debug information option of the tests' own units (empty: as the libraries')")
# The tests' own units and the test server's keep the address sanitizer but not
# the undefined-behaviour checks, which take a third of such a unit's compile
# time: those checks stay on every library that ships, where the tests run them.
set(QK_TEST_CODE_OPTIONS "")
if(QK_SANITIZE)
  set(QK_TEST_CODE_OPTIONS -fno-sanitize=undefined)
endif()
if(QK_TEST_DEBUG_INFO AND CMAKE_BUILD_TYPE STREQUAL "Debug")
  list(APPEND QK_TEST_CODE_OPTIONS ${QK_TEST_DEBUG_INFO})
endif()
# The test programs' own units (not the test server's, which the benchmarks
# measure against): the build people run tests its libraries as they ship;
# the tests' own units are not optimised: their time goes in the libraries
# they call, and at -O1 their compilation (the optimiser and code generation
# of GoogleTest's and the fixtures' templates) took four times as long.
set(QK_TEST_PROGRAM_OPTIONS ${QK_TEST_CODE_OPTIONS})
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  list(APPEND QK_TEST_PROGRAM_OPTIONS -O0)
endif()
# Every library is built with the fuzzer's coverage instrumentation and the
# sanitizers; the programs of fuzz/ link the fuzzer's own main.
if(QK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QK_FUZZ needs clang: CC=clang-14 CXX=clang++-14 (scripts/fuzz)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(QK_DEBUG_INFO)
  set(CMAKE_C_FLAGS_DEBUG "${QK_DEBUG_INFO}")
  set(CMAKE_CXX_FLAGS_DEBUG "${QK_DEBUG_INFO}")
endif()

# lld links the big test executables in a third of GNU ld's time.
find_program(QK_LLD NAMES ld.lld)
if(QK_LLD)
  add_link_options(-fuse-ld=lld)
endif()
# Position-dependent executables: a PIE test executable spends most of its
# start-up applying millions of relative relocations (the sanitizers' check
# data points at file names and type descriptors).
add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)

include(${CMAKE_CURRENT_LIST_DIR}/QKLayers.cmake)

define_property(GLOBAL PROPERTY QK_TEST_FOLDERS BRIEF_DOCS "top-level folders with tests")

# qk_library(<name> [DEPS <our libraries>...] [LIBS <outside libraries>...])
# Builds every .cpp of the current folder except the *Test.cpp files, which
# go to the test executable of the top-level folder.
function(qk_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  if(tests)
    list(REMOVE_ITEM sources ${tests})
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
    if(QK_UNITY_LIB_BATCH GREATER 0)
      qk_unity_groups(${name} ${QK_UNITY_LIB_BATCH} ${sources})
    endif()
  else()
    add_library(${name} INTERFACE)  # headers only, for now
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} ${scope} ${ARG_DEPS} ${ARG_LIBS})
  set_property(GLOBAL PROPERTY QK_DEPS_${name} ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY QK_LIBRARIES ${name})
  qk_add_tests(${name} ${tests})
endfunction()

# Adds test sources (and the library they test) to the test executable of the
# top-level folder they live under.
function(qk_add_tests library)
  if(NOT QK_BUILD_TESTS OR ARGC LESS 2)
    return()
  endif()
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" top ${rel})
  set_property(GLOBAL APPEND PROPERTY QK_TEST_FOLDERS ${top})
  set_property(GLOBAL APPEND PROPERTY QK_TEST_SOURCES_${top} ${ARGN})
  set_property(GLOBAL APPEND PROPERTY QK_TEST_LIBS_${top} ${library})
endfunction()

# Sets by_dir, the folders of the sources given (as identifiers, in order),
# and files_<folder>, each one's sources, in the caller's scope.
macro(qk_sources_by_folder)
  set(by_dir "")
  foreach(src IN ITEMS ${ARGN})
    get_filename_component(dir ${src} DIRECTORY)
    file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${dir})
    string(MAKE_C_IDENTIFIER "${dir}" key)
    list(APPEND by_dir ${key})
    list(APPEND files_${key} ${src})
  endforeach()
  list(REMOVE_DUPLICATES by_dir)
endmacro()

# Groups the sources of each folder into units of at most <batch> files,
# evenly, so that touching one file recompiles only one unit of its folder.
function(qk_unity_groups target batch)
  qk_sources_by_folder(${ARGN})
  foreach(key IN LISTS by_dir)
    list(LENGTH files_${key} n)
    math(EXPR units "(${n} + ${batch} - 1) / ${batch}")
    set(i 0)
    foreach(src IN LISTS files_${key})
      math(EXPR unit "${i} * ${units} / ${n}")
      set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${key}_${unit})
      math(EXPR i "${i} + 1")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# A test program's units: a folder's sources stay together, as in
# qk_unity_groups, and folders of at most PACK sources share a unit with their
# neighbours up to PACK sources: most of a small folder's compile time is the
# headers every test unit reads (the standard library's, GoogleTest's, ours).
function(qk_unity_packed target batch pack)
  qk_sources_by_folder(${ARGN})
  set(shared "")
  set(filled 0)
  foreach(key IN LISTS by_dir)
    list(LENGTH files_${key} n)
    if(n GREATER pack)
      qk_unity_groups(${target} ${batch} ${files_${key}})
      continue()
    endif()
    math(EXPR after "${filled} + ${n}")
    if(NOT shared OR after GREATER pack)
      set(shared ${key}_with_next)
      set(filled 0)
    endif()
    set_source_files_properties(${files_${key}} PROPERTIES UNITY_GROUP ${shared})
    math(EXPR filled "${filled} + ${n}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# One test executable per top-level folder. ctest runs it as a few processes
# (gtest shards), not one process per test: a process costs far more to start
# than most tests take. `ctest -L <folder>` runs one folder's tests.
function(qk_add_test_executables)
  if(NOT QK_BUILD_TESTS OR NOT QK_UNIT_TESTS)
    return()
  endif()
  get_property(folders GLOBAL PROPERTY QK_TEST_FOLDERS)
  list(REMOVE_DUPLICATES folders)
  foreach(top IN LISTS folders)
    get_property(sources GLOBAL PROPERTY QK_TEST_SOURCES_${top})
    get_property(libs GLOBAL PROPERTY QK_TEST_LIBS_${top})
    set(exe ${top}_tests)
    add_executable(${exe} ${sources})
    target_compile_options(${exe} PRIVATE ${QK_TEST_PROGRAM_OPTIONS})
    target_link_libraries(${exe} PRIVATE GTest::gmock)
    qk_link_whole(${exe} ${libs} qk_testing)
    if(QK_UNITY_BATCH GREATER 0)
      qk_unity_packed(${exe} ${QK_UNITY_BATCH} ${QK_UNITY_TEST_PACK} ${sources})
    endif()
    list(LENGTH sources n)
    math(EXPR shards "(${n} + ${QK_TEST_SOURCES_PER_SHARD} - 1) / ${QK_TEST_SOURCES_PER_SHARD}")
    math(EXPR last "${shards} - 1")
    # Suites that run in a process of their own (qk_test_own_process), out
    # of the shards.
    get_property(own GLOBAL PROPERTY QK_TEST_OWN_PROCESS_${top})
    set(filter "")
    if(own)
      list(JOIN own ":" patterns)
      set(filter ";GTEST_FILTER=-${patterns}")
      add_test(NAME ${exe}/own COMMAND ${exe} --gtest_filter=${patterns})
      set_tests_properties(${exe}/own PROPERTIES LABELS ${top} TIMEOUT 300)
    endif()
    foreach(shard RANGE ${last})
      add_test(NAME ${exe}/${shard} COMMAND ${exe})
      set_tests_properties(${exe}/${shard} PROPERTIES
        LABELS ${top}
        TIMEOUT 300
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}${filter}")
    endforeach()
  endforeach()
endfunction()

# Runs the gtest suites matching the patterns of a folder's test program in
# a process of their own, apart from the folder's other tests.
function(qk_test_own_process top)
  set_property(GLOBAL APPEND PROPERTY QK_TEST_OWN_PROCESS_${top} ${ARGN})
endfunction()

# Links the libraries, and with them their dependencies, into the executable
# whole.
function(qk_link_whole exe)
  set(pending ${ARGN})
  set(closure "")
  while(pending)
    list(POP_FRONT pending lib)
    if(lib IN_LIST closure)
      continue()
    endif()
    list(APPEND closure ${lib})
    get_property(deps GLOBAL PROPERTY QK_DEPS_${lib})
    list(APPEND pending ${deps})
  endwhile()
  foreach(lib IN LISTS closure)
    get_target_property(type ${lib} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      target_sources(${exe} PRIVATE $<TARGET_OBJECTS:${lib}>)
    endif()
  endforeach()
  # The archives bring the outside libraries; their members are never pulled
  # in again, since the objects above already define every symbol.
  target_link_libraries(${exe} PRIVATE ${closure})
endfunction()
