# Sources compiled alone, as the fuzz build compiles its readers (no unity unit, no precompiled
# header), with -fsyntax-only: a source that misses an include its unity unit or the
# precompiled header hid fails here, at a fraction of a build's cost. Each source compiles with
# the include folders, definitions and options of the target that builds it. Included after
# the build cost is applied, so that these targets get neither.

# The first of `owners` whose sources hold `path`.
function(tonaro_source_owner path owners out)
  foreach(owner IN LISTS owners)
    if(NOT TARGET ${owner})
      continue()
    endif()
    get_target_property(sources ${owner} SOURCES)
    get_target_property(base ${owner} SOURCE_DIR)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${base} NORMALIZE OUTPUT_VARIABLE full)
      if(full STREQUAL path)
        set(${out} ${owner} PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Adds to `check` (a custom target) one syntax-only object library per owner of `sources`.
function(tonaro_include_check check owners)
  set(groups)
  foreach(path IN LISTS ARGN)
    tonaro_source_owner(${path} "${owners}" owner)
    if(owner)
      list(APPEND groups ${owner})
      list(APPEND sources_${owner} ${path})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES groups)
  foreach(owner IN LISTS groups)
    set(name ${check}_${owner})
    add_library(${name} OBJECT EXCLUDE_FROM_ALL ${sources_${owner}})
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF DISABLE_PRECOMPILE_HEADERS ON)
    target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:${owner},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} PRIVATE $<TARGET_PROPERTY:${owner},COMPILE_DEFINITIONS>)
    target_compile_options(${name} PRIVATE $<TARGET_PROPERTY:${owner},COMPILE_OPTIONS> -fsyntax-only)
    target_link_libraries(${name} PRIVATE $<TARGET_PROPERTY:${owner},LINK_LIBRARIES>)
    add_dependencies(${check} ${name})
  endforeach()
endfunction()

# `fuzz_sources_alone`: the harnesses and the readers they cover.
if(TONARO_TESTS)
  if(NOT TONARO_FUZZ_COVERED_SOURCES)
    include(${CMAKE_SOURCE_DIR}/tests/fuzz/FuzzCoverage.cmake)
  endif()
  set(fuzz_alone)
  foreach(pattern IN LISTS TONARO_FUZZ_COVERED_SOURCES)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${pattern})
    list(APPEND fuzz_alone ${found})
  endforeach()
  file(GLOB harness_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*Fuzz.cpp)
  set(harness_owners)
  foreach(path IN LISTS harness_sources)
    get_filename_component(harness ${path} NAME_WE)
    list(APPEND harness_owners ${harness})
  endforeach()
  add_custom_target(fuzz_sources_alone)
  tonaro_include_check(fuzz_sources_alone
    "tonaro_platform;tonaro_core;tonaro_core_plain;quarvilib;quarvilib_plain;hostrel;hostrel_plain;sonvar;sonvar_plain;brimvale;brimvale_common;brimvale_app;${harness_owners}"
    ${fuzz_alone} ${harness_sources})
endif()
