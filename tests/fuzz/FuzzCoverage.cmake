# Coverage of the fuzz build: only the readers of outside input get libFuzzer's counters and
# compare hooks. The rest of the app (engine, effects' processing, views) runs with the same
# sanitizers but without them, so each input costs no hooks in its loops and libFuzzer's scan
# after each input walks the readers' counters, not the whole app's.

# The functions of the ignore list stay without counters in a covered source too. Neither the
# compiler cache nor ninja reads the list: the sources take a copy named by its contents' hash,
# so that an edited list is a new option and they compile anew.
set(TONARO_FUZZ_IGNORELIST ${CMAKE_SOURCE_DIR}/tests/fuzz/coverage-ignorelist.txt)
file(MD5 ${TONARO_FUZZ_IGNORELIST} TONARO_FUZZ_IGNORELIST_HASH)
set(TONARO_FUZZ_IGNORELIST_COPY ${CMAKE_BINARY_DIR}/coverage-ignorelist-${TONARO_FUZZ_IGNORELIST_HASH}.txt)
configure_file(${TONARO_FUZZ_IGNORELIST} ${TONARO_FUZZ_IGNORELIST_COPY} COPYONLY)
set(TONARO_FUZZ_COVERAGE_OPTIONS -fsanitize=fuzzer-no-link -fsanitize-coverage-ignorelist=${TONARO_FUZZ_IGNORELIST_COPY})

# The readers' sources, relative to the source tree.
set(TONARO_FUZZ_COVERED_SOURCES
    Model/File/*.cpp
    Model/IO/MidiIO.cpp
    platform/PropertyList.cpp platform/UserDefaults.cpp platform/Http*.cpp platform/MultipartParser.cpp
    platform/AudioFile.cpp platform/ExtAudioFile.cpp platform/RiffChunks.cpp platform/MidiPacketList.cpp
    Pixwell/Texturing/PWAtlas.cpp Pixwell/Texturing/PWFont.cpp Pixwell/Texturing/PWTexture.cpp
    Pixwell/Texturing/PWTextureTemplate.cpp
    Sonnery/Input/SNAudioUnitStateArchive.cpp Sonnery/Sound/SNAudioFileTempo.cpp
    brimvale/base/F*.cpp
    brimvale/sdk/pluginset/*.cpp brimvale/sdk/kmx/*.cpp brimvale/sdk/host/MemStream.cpp
    brimvale/effects/dsp/AlgoAccessor.cpp brimvale/effects/pluginset/*Kmx.cpp
    brimvale/effects/pluginset/*Acc.cpp
    brimvale/effects/beatloom/StateDictionary.cpp brimvale/effects/beatloom/BLFXSingleComponent.cpp
    brimvale/effects/beatloom/BeatloomParameter.cpp
    quarvilib/foundation/strings/ZCBase64.cpp quarvilib/foundation/strings/NumberParsing.cpp
    quarvilib/foundation/strings/NumberTextConversion.cpp quarvilib/foundation/strings/ZC16BytesID.cpp
    quarvilib/foundation/files/ZCStFolderIteratorOrder.cpp quarvilib/foundation/files/ZCStFileReadFromZip.cpp
    quarvilib/foundation/files/ZCStZipFileIterator.cpp quarvilib/foundation/threads/TimeCode.cpp
    quarvilib/foundation/xml/*.cpp quarvilib/foundation/strings/NumberLists.cpp
    quarvilib/foundation/resources/ZCResourceConfiguration.cpp quarvilib/foundation/resources/ZCResConvert*.cpp
    platform/Image.cpp quarvilib/params/*.cpp quarvilib/controls/gs/*.cpp
    quarvilib/scan/ProcessorFamilies.cpp quarvilib/scan/sEXT_BUFF.cpp quarvilib/scan/SDSPReqRes.cpp
    quarvilib/scan/CProcCodeDesc.cpp quarvilib/scan/CProcessCodeManager.cpp
    sonvar/core/UDataValueBase.cpp sonvar/core/UStringDataValue.cpp sonvar/core/VoiceGroupsData.cpp
    sonvar/core/PlugProcessor.cpp sonvar/core/ModuleController.cpp sonvar/assignments/RAMSaveData*.cpp
    sonvar/voice/PhraseData.cpp sonvar/voice/PhrasorArpeggio.cpp sonvar/voice/EnvelopePoints.cpp
    sonvar/voice/EventRecorder.cpp sonvar/voice/ModulationMatrixLiveData.cpp
    sonvar/documents/ParameterProxyImp.cpp Libraries/Synthelle/Synthelle.cpp
    quarvilib/params/presets/*.cpp
    quarvilib/runtime/values/*.cpp
    quarvilib/controls/GUIXML*.cpp quarvilib/controls/ZCSubView.cpp quarvilib/controls/ZCControlsBatch.cpp
    quarvilib/controls/X_CStandardGUI_SubViews.cpp
    quarvilib/foundation/resources/ComponentXMLResources.cpp)

# Gives the readers' sources coverage in the targets of this folder; called before the unity
# units are made, which leave sources with options of their own out.
function(tonaro_fuzz_coverage)
  set(sources)
  foreach(pattern IN LISTS TONARO_FUZZ_COVERED_SOURCES)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${pattern})
    list(APPEND sources ${found})
  endforeach()
  # The target's precompiled header was compiled without coverage, which a unit must match.
  set_source_files_properties(${sources} PROPERTIES COMPILE_OPTIONS "${TONARO_FUZZ_COVERAGE_OPTIONS}"
                              SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# The meter extensions read their part of the parameter XML.
list(APPEND TONARO_FUZZ_COVERED_SOURCES quarvilib/params/meters/*.cpp)

# The request API reads request texts from the diagnostics channel.
list(APPEND TONARO_FUZZ_COVERED_SOURCES plugins/common/*.cpp quarvilib/runtime/requests/*.cpp)
# The preset browser reads the pages' request texts.
list(APPEND TONARO_FUZZ_COVERED_SOURCES quarvilib/runtime/browser/*.cpp)
# The instance proxy reads stored plug-in state containers.
list(APPEND TONARO_FUZZ_COVERED_SOURCES hostrel/host/ZCPluginInstanceProxy_StateContainer.cpp)
# The draw classes read the graph descriptions of plug-in parameters.
list(APPEND TONARO_FUZZ_COVERED_SOURCES quarvilib/controls/graph/*.cpp)
