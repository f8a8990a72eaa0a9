/*
 * Copies parameter values and link laws between memory and a preset, using plug-in specific blocks
 * found by tag and setup. Parameter values go out as decimal text keyed by parameter name, so the
 * names tie a saved value to its parameter on the way back. Loading writes the real-world value
 * first, then derives the state from it and marks the parameter for update. Link laws travel as
 * one array of doubles, sources before targets, with descriptors that tell the loader how to split
 * it. Nothing here takes a lock.
 */
#include "quarvilib/controls/ZCLinkGroupsPresets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "quarvilib/controls/ZCLinkGroups.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/strings/NumberParsing.h"
#include "quarvilib/params/presets/CPresetInfo.h"
#include "quarvilib/params/sCONTROL_PARAM.h"

namespace qrQuarviV12_6_0_140::Preset {

namespace {

constexpr const char* kInternalParams = "Internal Params";
constexpr const char* kSpecificParams = "Specific Params";
// Loading compares a block's name with this text, so a law stored under another name is skipped
// and yields 0.
constexpr const char* kLinkLaw = "Source/Target States";
constexpr int32_t kUpdateLevel = 3;
constexpr std::size_t kValueTextLength = 31;

// The slot is written before the bypass flag, and the result of the flag alone is returned.
int AddBypassDescriptors(CPresetInfo& preset, int32_t tag, int slot, int32_t setup) {
    preset.AddPluginSpecifcDescriptor_Tag(tag, "SlotIndex", std::to_string(slot).c_str(), setup);
    return preset.AddPluginSpecifcDescriptor_Tag(tag, "Bypass", "true", setup);
}

/** The parameter takes the value of its descriptor in the block at position tag; an empty
    text leaves it untouched. */
void LoadParam(const CPresetInfo& preset, sCONTROL_PARAM& record, int32_t tag, int32_t setup, bool obsolete) {
    // The parameter's name is the lookup key, so renaming a parameter cuts it off from values
    // saved under the old name.
    const ZCFixedString<255> text = preset.GetPluginSpecificDescriptor_Index(record.m_sName.c_str(), tag, setup);
    if (text.empty()) return;
    const int index = setup == eSetupB ? 1 : 0;
    record.dRealWorld[index] = obsolete ? ZUAtof_Obsolete(text.c_str()) : ZUStod(text.c_str());
    // The state has to follow the new real-world value, so this comes after the assignment above.
    ZCLinkGroups::RecomputeState(record, index);
    record.ToUpdate = kUpdateLevel;
}

// Any setup other than eSetupB uses slot 0.
int SetupIndex(int32_t setup) { return setup == eSetupB ? 1 : 0; }

// Clears the load flag on every data entry of the preset, not just on the block that was read.
void EndLoad(CPresetInfo& preset) {
    for (const auto& data : preset.presetData) data->SetLoadParams(false);
}

} // namespace

// An existing block with this tag is reused and its descriptors are added to it; otherwise an
// empty block is made first to hold them. With a count of 0 the result is that of the bypass
// descriptor.
int SaveParamsToPreset(CPresetInfo* preset, std::vector<sCONTROL_PARAM>& params, unsigned long count, int32_t tag,
                       int32_t setup) {
    if (preset == nullptr) return ePresetInfoNotFound;
    if (preset->FindPluginSpecific_Tag(tag, setup) == nullptr)
        preset->AddPluginSpecifcData(nullptr, 0, kInternalParams, tag, eNoData, setup, eEndianityNone);
    int result = AddBypassDescriptors(*preset, tag, 0, setup);
    // The clamp keeps a count larger than the table from reading past its end.
    count = std::min<unsigned long>(count, params.size());
    for (unsigned long param = 0; param < count; ++param) {
        char value[64];
        std::snprintf(value, sizeof value, "%.*f", 10, params[param].dRealWorld[SetupIndex(setup)].load());
        // Text is held to 31 characters. For example, 1e25 prints as 26 digits, a point and 10
        // decimals, 37 characters in all, and keeps its first four decimals. For shorter text this
        // write lands behind the terminator and changes nothing.
        value[kValueTextLength] = '\0';
        result = preset->AddPluginSpecifcDescriptor_Tag(tag, params[param].m_sName.c_str(), value, setup);
    }
    return result;
}

int SaveSpecificParamsToPreset(CPresetInfo* preset, std::vector<sCONTROL_PARAM>& params, unsigned long count,
                               int32_t tag, int32_t setup, const int* indexes, unsigned long numIndexes) {
    (void)count;
    if (preset == nullptr || indexes == nullptr || (numIndexes > 0 && indexes[0] == -1)) return ePresetInfoNotFound;
    std::vector<unsigned long> listed;
    // Indexes that are negative or past the table are dropped here, so the loops below can use the
    // rest unchecked.
    for (unsigned long k = 0; k < numIndexes; ++k)
        if (indexes[k] >= 0 && std::size_t(indexes[k]) < params.size()) listed.push_back(unsigned(indexes[k]));
    std::size_t width = 0;
    for (const unsigned long param : listed) width = std::max(width, std::strlen(params[param].m_sName.c_str()));
    // Padding is measured from the longest name plus three. With names of 4 and 10 characters the
    // width is 13, so they get 9 and 3 spaces and the commas line up.
    width += 3;
    std::string text = "\nParams size: " + std::to_string(numIndexes) + "\n";
    for (const unsigned long param : listed) {
        const std::string name = params[param].m_sName.c_str();
        char value[64];
        std::snprintf(value, sizeof value, "%f", params[param].dRealWorld[SetupIndex(setup)].load());
        text += "\t\t{\t" + name + std::string(width - name.size(), ' ') + ", " + value + ",\t}\t,\n";
        // A cut table would load as other values: refuse the block instead.
        if (text.size() + 1 > kSpecificParamsCapacity) return eBuffSizeToSmall;
    }
    return preset->AddPluginSpecifcData(text.data(), text.size(), kSpecificParams, tag, eBufferString, setup,
                                        eEndianityNone);
}

// Unless the list starts with kAllParamsIndex, it must hold at least as many entries as the
// clamped count, because each is read. A list starting with -1 returns before the load flags are
// cleared.
int LoadParamsFromPreset(CPresetInfo* preset, std::vector<sCONTROL_PARAM>& params, unsigned long count, int32_t tag,
                         const int* indexes, int32_t setup) {
    if (preset == nullptr || indexes == nullptr || indexes[0] == -1) return 0;
    // The preset decides which text-to-number routine applies, and one answer serves the whole
    // load.
    const bool obsolete = preset->IsStringToDoubleObsoleteVersion();
    count = std::min<unsigned long>(count, params.size());
    for (unsigned long i = 0; i < count; ++i) {
        const long param = indexes[0] == kAllParamsIndex ? long(i) : indexes[i];
        // A -1 after the first entry does not end the list; like other indexes outside the table,
        // it is passed over.
        if (param < 0 || std::size_t(param) >= params.size()) continue;
        LoadParam(*preset, params[std::size_t(param)], tag, setup, obsolete);
    }
    EndLoad(*preset);
    return 0;
}

int LoadAllParamsFromPreset(CPresetInfo* preset, std::vector<sCONTROL_PARAM>& params, unsigned long count,
                            int32_t tag, const int* unused, int32_t setup) {
    (void)unused;
    // One entry is enough, since the loader takes the loop counter in this mode and does not read
    // further entries.
    const int all[] = {kAllParamsIndex};
    return LoadParamsFromPreset(preset, params, count, tag, all, setup);
}

// Law j gets tag firstTag + j, so the caller must keep that run of tags free for as many laws as
// it passes.
int SaveLinklawToPreset(CPresetInfo* preset, int32_t firstTag, int32_t setup, const std::vector<LinkLawsConn>& laws) {
    if (preset == nullptr) return ePresetInfoNotFound;
    int result = 0;
    for (std::size_t j = 0; j < laws.size(); ++j) {
        const LinkLawsConn& law = laws[j];
        const int32_t tag = firstTag + int32_t(j);
        // Sources and targets share one array, and the loader cuts it in the middle. The two lists
        // must therefore be equally long: 3 and 3 give NumPoints 6 and split back into 3 and 3.
        std::vector<double> points = law.sourceStates;
        points.insert(points.end(), law.targetStates.begin(), law.targetStates.end());
        preset->AddPluginSpecifcData(points.data(), points.size() * sizeof(double), kLinkLaw, tag, eBufferDouble, setup,
                                     eEndianityNone);
        AddBypassDescriptors(*preset, tag, int(j), setup);
        preset->AddPluginSpecifcDescriptor_Tag(tag, "source_parameter", std::to_string(law.sourceParam).c_str(), setup);
        preset->AddPluginSpecifcDescriptor_Tag(tag, "target_parameter", std::to_string(law.targetParam).c_str(), setup);
        result = preset->AddPluginSpecifcDescriptor_Tag(tag, "NumPoints", std::to_string(points.size()).c_str(), setup);
    }
    return result;
}

int LoadLinklawFromPreset(CPresetInfo* preset, int32_t tag, int32_t setup, std::vector<LinkLawsConn>& laws) {
    if (preset == nullptr || std::strcmp(preset->GetPluginSpecificName_Index(tag, setup).c_str(), kLinkLaw) != 0) return 0;
    // Missing or unreadable text counts as 0, and a negative number is raised to 0 before it could
    // turn into a huge vector size.
    const long count = std::max(0L, std::atol(preset->GetPluginSpecificDescriptor_Index("NumPoints", tag, setup).c_str()));
    std::vector<double> points(std::size_t(count), 0.0);
    sPluginSpecific* block = preset->FindPluginSpecific_Tag(tag, setup);
    // Without a block the points stay zero and the error is returned, yet the law is still
    // appended, so callers should look at the result before using it.
    const int result = block == nullptr ? int(ePluginSpecifcNotExisting)
                                        : CPresetInfo::GetPluginSpecificData(*block, points.data(),
                                                                             points.size() * sizeof(double), eEndianityNone);
    LinkLawsConn law;
    law.sourceParam = std::atoi(preset->GetPluginSpecificDescriptor_Index("source_parameter", tag, setup).c_str());
    law.targetParam = std::atoi(preset->GetPluginSpecificDescriptor_Index("target_parameter", tag, setup).c_str());
    // An odd count drops its last point: 5 gives a half of 2, and points 0 to 3 are used.
    const std::size_t half = std::size_t(count) / 2;
    law.sourceStates.assign(points.begin(), points.begin() + long(half));
    law.targetStates.assign(points.begin() + long(half), points.begin() + long(2 * half));
    laws.push_back(std::move(law));
    return result;
}

} // namespace qrQuarviV12_6_0_140::Preset
