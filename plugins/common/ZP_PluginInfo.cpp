/*
 * Passes each information request on to the selector dispatcher for its value type and hands back
 * that dispatcher's status unchanged. The functions hold no state and check neither the selector
 * nor the extra argument, so both reach the dispatcher as the caller gave them. The value type is
 * fixed by the function called, and a selector is looked up only among those of that type.
 */
#include "plugins/common/ZP_PluginInfo.h"

namespace qrQuarviV12_6_0_140 {

// The getters for plain values write through a reference, so the caller supplies the variable and
// reads it after checking the status.
int ZP_GetPluginInfo_bool(PluginInstance& instance, unsigned selector, bool& value, long extra) {
    return GetPluginInfo_bool(instance, selector, value, extra);
}

int ZP_GetPluginInfo_double(PluginInstance& instance, unsigned selector, double& value, long extra) {
    return GetPluginInfo_double(instance, selector, value, extra);
}

int ZP_GetPluginInfo_float(PluginInstance& instance, unsigned selector, float& value, long extra) {
    return GetPluginInfo_float(instance, selector, value, extra);
}

int ZP_GetPluginInfo_int32_t(PluginInstance& instance, unsigned selector, int& value, long extra) {
    return GetPluginInfo_int32_t(instance, selector, value, extra);
}

int ZP_GetPluginInfo_size_t(PluginInstance& instance, unsigned selector, std::size_t& value, long extra) {
    return GetPluginInfo_size_t(instance, selector, value, extra);
}

// The address is passed untyped, so no size or type is checked here; it must point to the
// structure that the selector stands for.
int ZP_GetPluginInfo_struct(PluginInstance& instance, unsigned selector, void* value, long extra) {
    return GetPluginInfo_struct(instance, selector, value, extra);
}

int ZP_GetPluginInfo_uint32_t(PluginInstance& instance, unsigned selector, unsigned int& value, long extra) {
    return GetPluginInfo_uint32_t(instance, selector, value, extra);
}

// Taken by its base class, so one function serves the derived string types.
int ZP_GetPluginInfo_ZCFixedString(PluginInstance& instance, unsigned selector, ZCFixedStringBase& value, long extra) {
    return GetPluginInfo_ZCFixedString(instance, selector, value, extra);
}

int ZP_GetPluginInfo_ZCStMemObj(PluginInstance& instance, unsigned selector, Utils::ZCStMemObj& value, long extra) {
    return GetPluginInfo_ZCStMemObj(instance, selector, value, extra);
}

int ZP_SetPluginInfo_bool(PluginInstance& instance, unsigned selector, bool value, long extra) {
    return SetPluginInfo_bool(instance, selector, value, extra);
}

// Only the pointer is forwarded; no copy of the text is made here, and null is not filtered out.
int ZP_SetPluginInfo_c_str(PluginInstance& instance, unsigned selector, const char* value, long extra) {
    return SetPluginInfo_c_str(instance, selector, value, extra);
}

int ZP_SetPluginInfo_double(PluginInstance& instance, unsigned selector, double value, long extra) {
    return SetPluginInfo_double(instance, selector, value, extra);
}

int ZP_SetPluginInfo_int32_t(PluginInstance& instance, unsigned selector, int value, long extra) {
    return SetPluginInfo_int32_t(instance, selector, value, extra);
}

int ZP_SetPluginInfo_size_t(PluginInstance& instance, unsigned selector, std::size_t value, long extra) {
    return SetPluginInfo_size_t(instance, selector, value, extra);
}

// The const pointer marks the structure as input, in contrast to the getter's writable one.
int ZP_SetPluginInfo_struct(PluginInstance& instance, unsigned selector, const void* value, long extra) {
    return SetPluginInfo_struct(instance, selector, value, extra);
}

int ZP_SetPluginInfo_uint32_t(PluginInstance& instance, unsigned selector, unsigned int value, long extra) {
    return SetPluginInfo_uint32_t(instance, selector, value, extra);
}

} // namespace qrQuarviV12_6_0_140
