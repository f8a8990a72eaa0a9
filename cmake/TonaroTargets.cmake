# Source collection per folder, so that adding a class needs no build edit.

# Every test finds the bundle's resources (and gets the GL driver's settings of
# tonaro_add_test_entries).
set(TONARO_TEST_PROPERTIES ENVIRONMENT "TONARO_RESOURCES=${CMAKE_SOURCE_DIR}/resources")

function(tonaro_collect_sources out)
  set(all)
  foreach(folder IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.c)
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# A static library of one top-level folder; defined only when the folder has sources.
function(tonaro_component_library name folder)
  tonaro_collect_sources(sources ${folder})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC tonaro_platform)
  endif()
endfunction()

# Sets <sided> to the sources of the folders whose code depends on the build (they name the
# build's namespace or definition) and <sideless> to the rest, whose code is the same in both.
function(tonaro_split_sided_sources sided sideless)
  tonaro_collect_sources(sources ${ARGN})
  set(with)
  set(without)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} marks REGEX "BRIMVALE_SIDE|kAppSide" LIMIT_COUNT 1)
    if(marks)
      list(APPEND with ${source})
    else()
      list(APPEND without ${source})
    endif()
  endforeach()
  set(${sided} ${with} PARENT_SCOPE)
  set(${sideless} ${without} PARENT_SCOPE)
endfunction()

# The code of the folders that is the same in both builds, compiled once; its headers ask for a
# build, so it compiles in the app one.
function(tonaro_sideless_library name base)
  tonaro_split_sided_sources(sided sideless ${ARGN})
  if(sideless)
    add_library(${name} STATIC ${sideless})
    target_compile_definitions(${name} PRIVATE BRIMVALE_SIDE_APP)
    target_link_libraries(${name} PUBLIC ${base})
  endif()
endfunction()

# One build of code compiled twice (the SDK's app and synth sides): the folders' sources with
# the build's definition, which users of the library compile with too; `common` is the
# library of their build-independent code, when there is one.
function(tonaro_sided_library name definition base common)
  tonaro_split_sided_sources(sources sideless ${ARGN})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_compile_definitions(${name} PUBLIC ${definition})
    target_link_libraries(${name} PUBLIC ${base})
    if(TARGET ${common})
      target_link_libraries(${name} PUBLIC ${common})
    endif()
  endif()
endfunction()

# The code of the tests themselves compiles at this level in the sanitizer build: assertion
# macros and fixtures take over half the optimizer's time and little of the run's; the code
# under test keeps the build's level.
set(TONARO_TEST_CODE_OPTIMIZATION -O0 CACHE STRING "Optimization of the test programs' own sources in the sanitizer build")
# The undefined-behaviour checks of every member access (a null or misaligned object, its
# dynamic type) took over half of a test unit's code generation, which the assertion macros
# multiply; the tests' own sources keep the address checks and the other undefined-behaviour
# checks, and the code under test keeps them all.
set(TONARO_TEST_CODE_CHECKS -fno-sanitize=null,alignment,vptr CACHE STRING
    "Sanitizer checks left out of the test programs' own sources in the sanitizer build")
# Line tables of the tests' own code cost a sixth of a test unit: a report's frames in a test
# show their function, those in the code under test their line (-g for a debugger).
set(TONARO_TEST_CODE_DEBUG_INFO -g0 CACHE STRING "Debug information of the test programs' own sources in the sanitizer build")

# A test program starts once per ctest entry: linked as a fixed-address executable it skips
# the millions of relocations a position-independent one of this size applies at each start.
function(tonaro_test_program_options name)
  target_link_options(${name} PRIVATE -no-pie)
  if(TONARO_SANITIZE)
    target_compile_options(${name} PRIVATE ${TONARO_TEST_CODE_OPTIMIZATION} ${TONARO_TEST_CODE_CHECKS}
                           ${TONARO_TEST_CODE_DEBUG_INFO})
  endif()
endfunction()

# One GoogleTest program per folder of tests/, each suite its own ctest entry.
function(tonaro_test_program name folder)
  tonaro_collect_sources(sources tests/${folder})
  if(NOT sources)
    return()
  endif()
  set(libs)
  foreach(lib IN LISTS ARGN)
    if(TARGET ${lib})
      list(APPEND libs ${lib})
    endif()
  endforeach()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE tonaro_test_support ${libs} GTest::gtest GTest::gmock GTest::gtest_main)
  tonaro_test_program_options(${name})
  tonaro_discover_test_groups(${name} "" ${TONARO_TEST_PROPERTIES})
endfunction()

# One Google Benchmark program per source file of bench/<folder>/, which keeps its folder in the
# TONARO_BENCH_FOLDER property.
function(tonaro_bench_programs folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    get_filename_component(stem ${source} NAME_WE)
    add_executable(${stem} ${source})
    target_link_libraries(${stem} PRIVATE tonaro_bench_allocation_counter tonaro_bench_home ${ARGN}
                          benchmark::benchmark benchmark::benchmark_main)
    set_target_properties(${stem} PROPERTIES TONARO_BENCH_FOLDER ${folder})
    list(APPEND TONARO_BENCH_TARGETS ${stem})
  endforeach()
  set(TONARO_BENCH_TARGETS ${TONARO_BENCH_TARGETS} PARENT_SCOPE)
endfunction()

# The tests of code compiled twice, built once against one build's library; the build's name
# prefixes its ctest entries, so the two programs' cases stay apart.
function(tonaro_sided_test_program name library prefix)
  if(NOT TARGET ${library})
    return()
  endif()
  set(sources)
  foreach(folder IN LISTS ARGN)
    tonaro_collect_sources(found tests/${folder})
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE tonaro_test_support ${library} GTest::gtest GTest::gmock GTest::gtest_main)
  tonaro_test_program_options(${name})
  tonaro_discover_test_groups(${name} "${prefix}." ${TONARO_TEST_PROPERTIES})
endfunction()
