// The setup, chunk and preset methods.
#include <string>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/utils/ZCStConstMemObj.h"
#include "quarvilib/params/presets/CPresetsManager.h"
#include "quarvilib/runtime/CPublicAlg.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/runtime/requests/QuarviAPI3Internal.h"

namespace qrQuarviV12_6_0_140::QuarviAPI3Internal {

namespace {

constexpr int kUnknownSetupType = -7975;

/** The argument as a four-character code; a text of another length reads as "????". */
ZCFourCC fourCCParam(const Record& r, const char* name) {
    return ZCFourCC(r.get_request_param<std::string>(name).c_str());
}

ZCFourCC chunkType(const Record& r) {
    return fourCCParam(r, "chunk_type");
}

/** The record of type T the binary buffer points at, or null (the call failed) when it is too
    short to hold one. */
template <typename T> T* bufferRecord(Record& r, const char* message) {
    ZCPluginAPICallParams& call = r.m_call_params;
    if (call.m_binary_buffer != nullptr && call.m_binary_buffer_size >= sizeof(T))
        return static_cast<T*>(call.m_binary_buffer);
    r.set_error_and_message(eMemBuffTooShort, message);
    return nullptr;
}

/** The algorithm's preset manager, or null (the call failed with ePresetInfoNotFound). */
Preset::CPresetsManager* presetsManager(Record& r, const char* message) {
    Preset::CPresetsManager* presets = r.Algorithm()->GetPresetsManager();
    if (presets == nullptr) r.set_error_and_message(ePresetInfoNotFound, message);
    return presets;
}

} // namespace

int SetActiveSetupType(Record& r) {
    const ZCFourCC code = fourCCParam(r, "active_setup");
    int setup = -1;
    if (code == MakeFourCC("setA"))
        setup = 0;
    else if (code == MakeFourCC("setB"))
        setup = 1;
    else
        return report(r, kUnknownSetupType, "SetActiveSetupType returned error");
    r.Algorithm()->ChangeActiveSetup(setup);
    return 0;
}

int GetActiveSetupType(Record& r) {
    switch (r.Algorithm()->GetActiveSetup()) {
    case 0:
        r.Result()["active_setup"] = "setA";
        return 0;
    case 1:
        r.Result()["active_setup"] = "setB";
        return 0;
    default:
        return -1;
    }
}

int GetPresetCompatibleSubComps(Record& r) {
    nlohmann::json codes = nlohmann::json::array();
    for (const ZCFourCC code : r.Algorithm()->GetPresetCompatibleSubComps())
        codes.push_back(code.GetString().c_str());
    r.Result()["sub_comps"] = std::move(codes);
    return 0;
}

int CopySetup(Record& r) {
    r.Algorithm()->CopySetup();
    return 0;
}

int GetNumChunks(Record& r) {
    BinaryReturnValue<unsigned int> count(r, "num_chunks");
    count.Slot() = static_cast<unsigned int>(r.Algorithm()->GetNumChunks());
    return 0;
}

int GetChunkSize(Record& r) {
    BinaryReturnValue<unsigned int> size(r, "chunk_size");
    std::size_t bytes = 0;
    const int result =
        r.Algorithm()->GetChunkSize(chunkType(r), r.get_request_param<bool>("is_specific_chunk"), bytes);
    size.Slot() = static_cast<unsigned int>(bytes);
    return report(r, result, "GetChunkSize returned error");
}

/** The chunk goes into the call's memory object. */
int GetChunk(Record& r) {
    static constexpr const char* kMessage = "GetChunk returned error";
    if (r.m_call_params.m_mem_obj == nullptr) return report(r, eMemNullPointer, kMessage);
    const bool specific = r.get_request_param<bool>("is_specific_chunk");
    return report(r, r.Algorithm()->GetChunk(chunkType(r), *r.m_call_params.m_mem_obj, specific), kMessage);
}

/** The chunk comes from the call's memory object. */
int SetChunk(Record& r) {
    static constexpr const char* kMessage = "SetChunk returned error";
    if (r.m_call_params.m_mem_obj == nullptr) return report(r, eMemNullPointer, kMessage);
    return report(r, r.Algorithm()->SetChunk(chunkType(r), *r.m_call_params.m_mem_obj), kMessage);
}

} // namespace qrQuarviV12_6_0_140::QuarviAPI3Internal

namespace qrQuarviV12_6_0_140::QuarviAPI3Internal {

// The preset methods pass records through the binary buffer: in-process callers only.

int GetCurrentPresetInfoHack(Record& r) {
    static constexpr const char* kMessage = "GetCurrentPresetInfoHack returned error";
    const Preset::CPresetsManager* presets = presetsManager(r, kMessage);
    if (presets == nullptr) return ePresetInfoNotFound;
    auto* info = bufferRecord<Preset::CPresetInfo>(r, kMessage);
    if (info == nullptr) return eMemBuffTooShort;
    *info = presets->GetSetupPreset(presets->GetActiveSetup());
    return 0;
}

int SetCurrentPresetInfoHack(Record& r) {
    static constexpr const char* kMessage = "SetCurrentPresetInfoHack returned error";
    Preset::CPresetsManager* presets = presetsManager(r, kMessage);
    if (presets == nullptr) return ePresetInfoNotFound;
    auto* info = bufferRecord<Preset::CPresetInfo>(r, kMessage);
    if (info == nullptr) return eMemBuffTooShort;
    return report(r, presets->LoadPresetToPlugin(CPublicAlg(r.Algorithm()), *info, true), kMessage);
}

int PreparePresetChunkHack(Record& r) {
    static constexpr const char* kMessage = "PreparePresetChunkHack returned error";
    const bool specific = r.get_request_param<bool>("get_specific_chunk");
    const bool isMidi = r.get_request_param<bool>("is_midi");
    if (r.m_call_params.m_mem_obj == nullptr) return report(r, eMemNullPointer, kMessage);
    return report(r, r.Algorithm()->PreparePresetChunk(*r.m_call_params.m_mem_obj, specific, isMidi),
                  kMessage);
}

int LoadControlsFromPresetHack(Record& r) {
    static constexpr const char* kMessage = "LoadControlsFromPresetHack returned error";
    const int setup = r.get_request_param<int>("setup_num");
    const auto* data = bufferRecord<Preset::sPresetData>(r, kMessage);
    if (data == nullptr) return eMemBuffTooShort;
    static const Preset::CPresetInfo kNoPresetInfo;
    return report(r, r.Algorithm()->LoadControlsFromPreset(kNoPresetInfo, *data, setup), kMessage);
}

} // namespace qrQuarviV12_6_0_140::QuarviAPI3Internal
