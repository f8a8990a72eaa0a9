#pragma once
// The part of a hosted plug-in instance's proxy that the diagnostics reporter and the shell
// utilities talk to: text commands, their output collected into a fixed string, and text values.
// The host's instance proxy (ZCPluginInstanceProxy) hands this face out as its ReporterFace.

#include "quarvilib/foundation/strings/ZCFixedStringBase.h"

namespace qrQuarviV12_6_0_140 {

class ZCPluginInstanceProxyForReporter {
public:
    virtual ~ZCPluginInstanceProxyForReporter() = default;
    /** Runs `command` on the instance; what it writes goes to `output` when given. */
    virtual int TextCommand(const char* command, ZCFixedStringBase* output) = 0;
    /** Stores a text plug-in value in the instance; a proxy without values ignores it. */
    virtual void SetPluginValue_c_str(const char* /*key*/, const char* /*text*/) {}
};

} // namespace qrQuarviV12_6_0_140
