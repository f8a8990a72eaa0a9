#pragma once
// The channel-layout suffix of a plug-in variant's display name, such as " Mono/Stereo".
// Any thread: a pure function.

#include "quarvilib/foundation/strings/ZCFixedStringBase.h"

namespace qrQuarviV12_6_0_140 {

/** Appends the suffix for `inputs` main inputs and `outputs` outputs unless the name already ends
    with it. Short forms ("[M", "S") when room is tight; with fewer than three characters of room
    the name stays as it is, and a suffix that does not fit is cut at the capacity. */
void AddMonoStereoToPluginName(ZCFixedStringBase& name, unsigned inputs, unsigned outputs);

} // namespace qrQuarviV12_6_0_140
