#pragma once
// The part of a hosted plug-in instance's proxy that the diagnostics reporter talks to: text
// commands, their output collected into a fixed string.

#include "quarvilib/foundation/strings/ZCFixedStringBase.h"

namespace qrQuarviV12_6_0_140 {

class ZCPluginInstanceProxy {
public:
    virtual ~ZCPluginInstanceProxy() = default;
    /** Runs `command` on the instance; what it writes goes to `output` when given. */
    virtual int TextCommand(const char* command, ZCFixedStringBase* output) = 0;
};

} // namespace qrQuarviV12_6_0_140
