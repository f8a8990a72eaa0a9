/*
 * Declares one typed getter or setter for each kind of value, so that the compiler fixes the value
 * type while the selector stays a plain number. Getters return the value through their third
 * parameter and setters receive it there; the int result is left for the status. Both work on the
 * plug-in instance given by reference, which therefore has to exist.
 */
#pragma once
// The information exports of the plug-in C API: each forwards its arguments to the selector
// dispatcher of its type and answers its status.
#include "quarvilib/runtime/selectors/PluginInfoSelectors.h"

namespace qrQuarviV12_6_0_140 {

int ZP_GetPluginInfo_bool(PluginInstance& instance, unsigned selector, bool& value, long extra);
int ZP_GetPluginInfo_double(PluginInstance& instance, unsigned selector, double& value, long extra);
int ZP_GetPluginInfo_float(PluginInstance& instance, unsigned selector, float& value, long extra);
int ZP_GetPluginInfo_int32_t(PluginInstance& instance, unsigned selector, int& value, long extra);
int ZP_GetPluginInfo_size_t(PluginInstance& instance, unsigned selector, std::size_t& value, long extra);
// The one getter that takes a pointer: the structure's type depends on the selector, so the
// compiler cannot check it.
int ZP_GetPluginInfo_struct(PluginInstance& instance, unsigned selector, void* value, long extra);
int ZP_GetPluginInfo_uint32_t(PluginInstance& instance, unsigned selector, unsigned int& value, long extra);
int ZP_GetPluginInfo_ZCFixedString(PluginInstance& instance, unsigned selector, ZCFixedStringBase& value, long extra);
int ZP_GetPluginInfo_ZCStMemObj(PluginInstance& instance, unsigned selector, Utils::ZCStMemObj& value, long extra);
int ZP_SetPluginInfo_bool(PluginInstance& instance, unsigned selector, bool value, long extra);
// Text is set from a C string but read through the fixed-string or memory-object getters above.
int ZP_SetPluginInfo_c_str(PluginInstance& instance, unsigned selector, const char* value, long extra);
int ZP_SetPluginInfo_double(PluginInstance& instance, unsigned selector, double value, long extra);
int ZP_SetPluginInfo_int32_t(PluginInstance& instance, unsigned selector, int value, long extra);
int ZP_SetPluginInfo_size_t(PluginInstance& instance, unsigned selector, std::size_t value, long extra);
int ZP_SetPluginInfo_struct(PluginInstance& instance, unsigned selector, const void* value, long extra);
int ZP_SetPluginInfo_uint32_t(PluginInstance& instance, unsigned selector, unsigned int value, long extra);

} // namespace qrQuarviV12_6_0_140
