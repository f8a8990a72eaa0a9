# The ctest entries of a GoogleTest program: each runs several of its suites in one process,
# since starting a sanitizer-built program costs more than most suites (how they are formed:
# cmake/TonaroTestEntries.cmake). The suites named in TONARO_ISOLATED_SUITES keep one process
# per case: their cases leave process-wide state behind.
#
# After each link the program's list of cases is written beside it; ctest reads that list through
# an include file, so the entries follow the cases without a new configure.

# Suites whose cases share a process-wide object (the file manager, the song, the views' scene)
# that one case leaves changed for the next, or that together outlast the entry time limit.
set(TONARO_STATEFUL_SUITES
    ArpeggiatorTest BLFXSingleComponent BuiltInEffects/EffectSampleRate ClipboardRegionsTest DemoRun DispatchQueue
    Chunks/SynthParameterAuditTest EachDemo/FactoryDemoTest
    FactoryArchivesTest Rounds/HistoryKillTest AppFreezeHistoryTest
    Files/ClipboardFileTest InputFilterPlugin InstrLibraryTest KillSafeSaveTest MenuBarView
    MidiFileIOTest MidiFileWriteTest MidiTrackMidiEffectsTest ProjectAudioFileTest
    ProjectAudiobusTracksTest ProjectFileQueryTest ProjectImportTest ProjectInstrSelectionTest
    ToolBarView TrackFreezerTest TrackList TrackListRegions TrackListTouches TrackTemplate
    ChannelStrip MixerStrips InspectorSection InspectorInsertsSection InspectorInsertsHosted
    MasterInsertsPanel MixerViewTest MixerDrawing
    InspectorViewTest InspectorDrawing InspectorRoutingSection InspectorRoutingAudioChoices
    InspectorChannelSection InspectorColorSection InspectorNotepadSection InspectorSendsSection
    InspectorInstrSection InspectorMidiEffectsSection InspectorAutomationSection
    WindowedSession WindowedEqualiser WindowedEqualiserEditor EqualiserInsertEndToEnd)
# Suites of the engine's tests that count notices of any sender, which a case before them may
# still be posting from a background queue. (The model's tests wait before each case until the
# work earlier cases queued has run: tests/Model/QueuedWorkBarrier.cpp.)
set(TONARO_NOTICE_COUNTING_SUITES SNRouter Sonnery)
set(TONARO_ISOLATED_SUITES ${TONARO_STATEFUL_SUITES} ${TONARO_NOTICE_COUNTING_SUITES})
set(TONARO_TEST_LISTER ${CMAKE_CURRENT_LIST_DIR}/TonaroListTests.cmake)
set(TONARO_TEST_ENTRIES ${CMAKE_CURRENT_LIST_DIR}/TonaroTestEntries.cmake)
# The ThreadSanitizer build's suppressions for the entries that draw with the rasteriser's own
# threads: the common ones and those of the rasteriser's threads (docs/threadsan.md).
if(TONARO_TSAN)
  set(common ${CMAKE_CURRENT_LIST_DIR}/../tests/tsan-suppressions.txt)
  set(threaded ${CMAKE_CURRENT_LIST_DIR}/../tests/tsan-suppressions-threaded-drawing.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${common} ${threaded})
  file(READ ${common} common_lines)
  file(READ ${threaded} threaded_lines)
  set(TONARO_THREADED_DRAWING_SUPPRESSIONS ${CMAKE_BINARY_DIR}/tsan-suppressions-threaded-drawing.txt)
  file(WRITE ${TONARO_THREADED_DRAWING_SUPPRESSIONS} "${common_lines}${threaded_lines}")
endif()

# `prefix` goes before every entry's name; ARGN are the entries' test properties.
function(tonaro_discover_test_groups target prefix)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.cases)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_entries.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -D program=$<TARGET_FILE:${target}> -D out=${list_file}
                             -P ${TONARO_TEST_LISTER}
                     VERBATIM)
  # Each entry is labelled with its program, so that a run can take one program's entries
  # (`ctest -L sonvar_tests`) in a build that made only some programs.
  set(properties " [==[LABELS]==] [==[${target}]==]")
  foreach(property IN LISTS ARGN)
    string(APPEND properties " [==[${property}]==]")
  endforeach()
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(TONARO_TSAN_ENTRIES [==[${TONARO_TSAN}]==])
set(TONARO_THREADED_DRAWING_SUPPRESSIONS [==[${TONARO_THREADED_DRAWING_SUPPRESSIONS}]==])
include([==[${TONARO_TEST_ENTRIES}]==])
tonaro_add_test_entries([==[$<TARGET_FILE:${target}>]==] [==[${list_file}]==] [==[${prefix}]==]
  [==[${CMAKE_CURRENT_BINARY_DIR}]==] [==[${TONARO_ISOLATED_SUITES}]==]${properties})
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
