// The setup and chunk methods whose operations the algorithm has.
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/runtime/requests/QuarviAPI3Internal.h"

namespace qrQuarviV12_6_0_140::QuarviAPI3Internal {

namespace {

ZCFourCC chunkType(const Record& r) {
    ZCFixedString<4> type;
    r.get_request_param_str("chunk_type", type);
    return ZCFourCC(type.c_str());
}

} // namespace

int GetActiveSetupType(Record& r) {
    switch (r.Algorithm()->GetActiveSetup()) {
    case 0: r.Result()["active_setup"] = "setA"; return 0;
    case 1: r.Result()["active_setup"] = "setB"; return 0;
    default: return -1;
    }
}

int GetPresetCompatibleSubComps(Record& r) {
    nlohmann::json codes = nlohmann::json::array();
    for (const ZCFourCC code : r.Algorithm()->GetPresetCompatibleSubComps()) codes.push_back(code.GetString().c_str());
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
    const int result = r.Algorithm()->GetChunkSize(chunkType(r), r.get_request_param<bool>("is_specific_chunk"), bytes);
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
