#pragma once
// Trace and error texts of the scanning and remote-control code: standard error unless a sink
// is set (tests read them there).

#include <functional>
#include <string_view>

namespace qrQuarviV12_6_0_140::ZSC {

using MessageSink = std::function<void(std::string_view text)>;

/** Sends every later message to `sink` (null: standard error again); answers the sink before. */
MessageSink SetMessageSink(MessageSink sink);

/** Formats as printf does and hands the text to the sink. */
void EmitMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace qrQuarviV12_6_0_140::ZSC
