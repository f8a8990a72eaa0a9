#pragma once
// Parameter values and link laws written into a preset as plug-in specific blocks, and read back.
#include <cstdint>
#include <vector>

namespace qrQuarviV12_6_0_140 {

class sCONTROL_PARAM;

namespace Preset {

class CPresetInfo;

/** Point i maps sourceStates[i] of the source parameter to targetStates[i] of the target. */
struct LinkLawsConn {
    int32_t sourceParam = -1;
    int32_t targetParam = -1;
    std::vector<double> sourceStates;
    std::vector<double> targetStates;
    bool operator==(const LinkLawsConn&) const = default;
};

/** Capacity of the "Specific Params" text, its terminator included. */
inline constexpr std::size_t kSpecificParamsCapacity = 100000;
/** The first index that names no list: load every parameter from 0. */
inline constexpr int kAllParamsIndex = -2;

/** An "Internal Params" block of the parameters' real-world values; the last descriptor's result. */
int SaveParamsToPreset(CPresetInfo* preset, std::vector<sCONTROL_PARAM>& params, unsigned long count, int32_t tag,
                       int32_t setup);
/** A "Specific Params" text table of the listed parameters; ePresetInfoNotFound for a list that
    starts with -1, eBuffSizeToSmall (nothing stored) for a text that does not fit. */
int SaveSpecificParamsToPreset(CPresetInfo* preset, std::vector<sCONTROL_PARAM>& params, unsigned long count,
                               int32_t tag, int32_t setup, const int* indexes, unsigned long numIndexes);
/** The values of the block at position tag into the listed parameters (all from 0 for a list
    starting with kAllParamsIndex, none for -1); 0. */
int LoadParamsFromPreset(CPresetInfo* preset, std::vector<sCONTROL_PARAM>& params, unsigned long count, int32_t tag,
                         const int* indexes, int32_t setup);
int LoadAllParamsFromPreset(CPresetInfo* preset, std::vector<sCONTROL_PARAM>& params, unsigned long count,
                            int32_t tag, const int* unused, int32_t setup);
/** One "Source/Target States" block per law, tags from firstTag on; 0 for no laws. */
int SaveLinklawToPreset(CPresetInfo* preset, int32_t firstTag, int32_t setup, const std::vector<LinkLawsConn>& laws);
/** Appends the law of the block at position tag; 0 when it is no law, else the data read's result. */
int LoadLinklawFromPreset(CPresetInfo* preset, int32_t tag, int32_t setup, std::vector<LinkLawsConn>& laws);

} // namespace Preset
} // namespace qrQuarviV12_6_0_140
