# Read by ctest: adds the entries of one test program from its list of cases.

# Entries that play the app through many rounds: on a loaded machine they outlast ctest's
# default limit (`make test-run` gives 300 s) while every round still passes.
set(TONARO_SOAK_ENTRIES
    WindowedSession.AnswersABurstOfTypingInTheNotepadAndTwoPopupsTwentyTimesAndQuitsOnSigterm)
set(TONARO_SOAK_TIMEOUT_SECONDS 900)

# Suites that pass alone and fail after others in one process, as they read what those left;
# each is named with what that is. They keep a process of their own, in ctest and in the whole
# program runs of scripts/run-shuffled-tests.sh. A case about what a process does once runs its
# body in a fresh process instead (tests/support/FreshProcess.h).
set(TONARO_ORDER_BOUND_SUITES
    # The audio-unit loader's once-per-run notices: the shared loader tells a unit's failure as
    # well as the case's own loader.
    AudioUnitLoaderTest
    # The app's starts after a crash or a kill: each runs in a fork that finds the home and the
    # marks the starts before it left, and a fork of a process whose earlier cases made the
    # engine and the render thread has those without their threads.
    PluginCrashEndToEnd PluginCrashGuardEndToEnd PluginMarksEndToEnd KillRestartEndToEnd
    # The start short of space: its fork finds the free space faked on its parent's file
    # manager (a fresh process's start installed the factory content all the same), and a fork
    # after other cases ended at a thread object of theirs.
    StartNoticesEndToEnd)
# Programs whose suites keep one entry each (none now: every program's suites share processes).
set(TONARO_UNBATCHED_PROGRAMS)

# The suites of a program run in entries of up to 20 suites each, in the program's order, one
# process an entry: starting and ending a sanitizer-built program costs 0.1 to 0.35 CPU-seconds,
# more than most suites. The entries stay far under the 300-second limit on a loaded two-core
# machine (the largest took 17 CPU-seconds, 26 s on a loaded machine). A suite that drives the
# app in real time (its name holds "EndToEnd" or "Windowed") or that took 8 CPU-seconds or more
# alone runs in an entry of its own, named by the suite; so does a suite that must be the first
# in its process to open a once-a-process object (the main bundle).
set(TONARO_SUITES_PER_ENTRY 20)
set(TONARO_ALONE_PATTERN "EndToEnd|Windowed")
set(TONARO_ALONE_SUITES
    AppEffectSet/EffectSetControlAudit BLFXSingleComponentProcessing
    BuiltInEffects/EffectControlAudit BuiltInEffects/EffectFamilyContract Cases/SynthRepeatTest
    CatalogueWrappers/WrapperControlAudit EqwellProcess InstrFileIOBundleTest KillSafeTransferTest
    LetGoOf/EditorReleaseThreads MidiEditorViewDrawing MixdownOfLoadedProjectTest
    ProjectFileLoadTest QuarviAudioUnitLifeCycle QuarviAudioUnitRender ResourceManagerStressTest
    RubberBandTimeStretch SNSoundEditTest Settings/SynthDelayTest
    SynthEffectSet/EffectSetProcessorAudit SynthellePresetMemoryTest SynthelleRepeatMixdownTest
    MixdownAfterSynthStateLoadTest MixdownFromRestTest BuiltInEffects/MixdownFromRestEffectTest
    MixdownAfterStepsWhilePlayingTest
    ${TONARO_ORDER_BOUND_SUITES})

# The entries that draw with the software renderer's own threads in the ThreadSanitizer build
# (every other entry draws on the calling thread), and how many.
set(TONARO_THREADED_DRAWING_PATTERN "Drawing|Windowed")
set(TONARO_THREADED_DRAWING_THREADS 2)

# Adds one entry for the suites gathered in the variable `batch` (named `prefix` and the suites
# joined with ":", so that `ctest -R Suite` still finds it) and empties it.
macro(tonaro_add_batch_entry)
  if(batch)
    list(JOIN batch ":" joined)
    list(TRANSFORM batch APPEND ".*" OUTPUT_VARIABLE filters)
    list(JOIN filters ":" filter)
    add_test(${prefix}${joined} ${program} --gtest_filter=${filter})
    list(APPEND entries ${prefix}${joined})
    set(batch)
  endif()
endmacro()

# ARGN are the entries' test properties, as name-value pairs.
function(tonaro_add_test_entries program list_file prefix directory isolated)
  if(NOT EXISTS ${list_file})
    add_test(${prefix}NOT_BUILT ${program}_NOT_BUILT)
    return()
  endif()
  file(STRINGS ${list_file} lines)
  set(suite "")
  set(found -1)
  set(entries)
  set(batch)
  set(limit ${TONARO_SUITES_PER_ENTRY})
  get_filename_component(program_name ${program} NAME)
  list(FIND TONARO_UNBATCHED_PROGRAMS ${program_name} unbatched)
  if(unbatched GREATER -1)
    set(limit 1)
  endif()
  foreach(line IN LISTS lines)
    string(REGEX REPLACE " +#.*$" "" line "${line}")
    if(line MATCHES "^DISABLED_")
      # A disabled suite runs nothing (the kill tests' children are such suites).
      set(found -2)
    elseif(line MATCHES "^([^ ].*)\\.$")
      set(suite ${CMAKE_MATCH_1})
      list(FIND isolated ${suite} found)
      list(FIND TONARO_ALONE_SUITES ${suite} alone)
      if(found GREATER -1)
        # Its cases get entries of their own, below.
      elseif(alone GREATER -1 OR suite MATCHES "${TONARO_ALONE_PATTERN}")
        add_test(${prefix}${suite} ${program} --gtest_filter=${suite}.*)
        list(APPEND entries ${prefix}${suite})
      else()
        list(APPEND batch ${suite})
        list(LENGTH batch size)
        if(size EQUAL limit)
          tonaro_add_batch_entry()
        endif()
      endif()
    elseif(line MATCHES "^  +([^ ]+)$" AND found GREATER -1)
      set(name ${suite}.${CMAKE_MATCH_1})
      if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
        add_test(${prefix}${name} ${program} --gtest_filter=${name})
        list(APPEND entries ${prefix}${name})
      endif()
    endif()
  endforeach()
  tonaro_add_batch_entry()
  if(entries)
    set_tests_properties(${entries} PROPERTIES WORKING_DIRECTORY ${directory} ${ARGN})
    # The software GL renderer draws on the calling thread and keeps no shader cache on disk, so
    # no renderer or cache-writer threads are left running when the leak checker stops the
    # process (nor does a test write into ~/.cache). Given at the program's start: the cache
    # setting made from inside the process before main made the leak checker's tracer crash on a
    # bogus dynamic-TLS record at every exit.
    # The leak checker of clang 14 follows the blocks of libraries opened while the program runs
    # (FFmpeg's, at the first import) through __tls_get_addr; under glibc 2.36 one of its records
    # can be bogus, and its tracer crashed on it at exit. It does not follow them: thread stacks,
    # static TLS and the heap are still searched.
    set_tests_properties(${entries} PROPERTIES ENVIRONMENT_MODIFICATION
                         "LP_NUM_THREADS=set:0;MESA_SHADER_CACHE_DISABLE=set:true;ASAN_OPTIONS=string_append::intercept_tls_get_addr=0")
    # ThreadSanitizer has no leak checker: there the drawing suites and the windowed sessions draw
    # as the app does, the renderer's own threads rasterising the frames, with the suppressions of
    # those threads (a later flag wins).
    if(TONARO_TSAN_ENTRIES)
      set(threaded ${entries})
      list(FILTER threaded INCLUDE REGEX "${TONARO_THREADED_DRAWING_PATTERN}")
      if(threaded)
        set_tests_properties(${threaded} PROPERTIES ENVIRONMENT_MODIFICATION
                             "LP_NUM_THREADS=set:${TONARO_THREADED_DRAWING_THREADS};MESA_SHADER_CACHE_DISABLE=set:true;TSAN_OPTIONS=string_append: suppressions=${TONARO_THREADED_DRAWING_SUPPRESSIONS}")
      endif()
    endif()
    # A soak starts first (ctest starts the costliest entries first until a run has recorded
    # their times): begun late, it would run alone at the end of a run on few cores.
    foreach(soak IN LISTS TONARO_SOAK_ENTRIES)
      list(FIND entries ${prefix}${soak} at)
      if(at GREATER -1)
        set_tests_properties(${prefix}${soak} PROPERTIES TIMEOUT ${TONARO_SOAK_TIMEOUT_SECONDS} COST 1000)
      endif()
    endforeach()
  endif()
endfunction()
