#pragma once
// The request API's entry of the plug-in C API: a JSON request by method name, answered in JSON.
#include <map>
#include <string>

#include "quarvilib/runtime/ZCPluginAPICallParams.h"
#include "quarvilib/runtime/requests/ZCQuarviAPI3_PluginSide_RequestAndResponse.h"

namespace qrQuarviV12_6_0_140 {

constexpr int kQuarviAPI3MethodNotFound = -32601;
constexpr int kQuarviAPI3ParseError = -32700;
constexpr int kQuarviAPI3InternalError = -32603;
/** A method that passes raw pointers, asked for through the diagnostics channel. */
constexpr int kQuarviAPI3MethodRefused = -32600;

/** The plug-in's methods by name: the library's handlers it registers and its own. */
const std::map<std::string, ZTQuarviAPI3Handler>& PluginAPI3Handlers();

/** Parses the request, runs the method's handler and writes the reply; the call's status. */
int ZP_PluginAPI3(ZCPluginAPICallParams& params);

} // namespace qrQuarviV12_6_0_140
