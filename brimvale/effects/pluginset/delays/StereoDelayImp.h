#pragma once
// The accessor base of the two-line stereo delays.

#include "brimvale/effects/pluginset/delays/DelaysImp.h"

namespace Brimvale::PluginSet::DelaysPlugin::Algo32::inline BRIMVALE_SIDE {

/** A DelaysImp whose tempo-sync and sync-note rows are ids 20 and 18. */
class StereoDelayImp : public DelaysImp {
public:
    static constexpr int32_t kTempoSyncRow = 20;
    static constexpr int32_t kSyncNoteRow = 18;

    StereoDelayImp(int32_t parameterCount, const Descriptor* table, double sampleRate)
        : DelaysImp(parameterCount, table, kTempoSyncRow, kSyncNoteRow, sampleRate) {}
};

} // namespace Brimvale::PluginSet::DelaysPlugin::Algo32::inline BRIMVALE_SIDE
