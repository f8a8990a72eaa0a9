#pragma once
#include <string>

#include "quarvilib/runtime/ZCPluginAPICallParams.h"

namespace qrQuarviV12_6_0_140 {

/** The reply text into the call's text buffer when it fits (NUL included), else into its memory
    object when that is empty (the text buffer then holds ""); false when neither takes it. */
bool WriteAPI3Reply(ZCPluginAPICallParams& call, const std::string& text);

} // namespace qrQuarviV12_6_0_140
