// The plug-in information exports of the plug-in C API (C linkage): each hands the instance to
// the selector dispatcher of its type.
#include "plugins/common/API_Plugin.h"
#include "plugins/common/ZP_PluginInfo.h"

namespace qr = qrQuarviV12_6_0_140;

#define ZP_INFO_EXPORT(name, Value)                                                         \
    ZP_EXPORT int name(zp::Instance* instance, unsigned selector, Value value, long extra) { \
        return qr::name(*instance, selector, value, extra);                                  \
    }

ZP_INFO_EXPORT(ZP_GetPluginInfo_bool, bool&)
ZP_INFO_EXPORT(ZP_GetPluginInfo_float, float&)
ZP_INFO_EXPORT(ZP_GetPluginInfo_double, double&)
ZP_INFO_EXPORT(ZP_GetPluginInfo_int32_t, int&)
ZP_INFO_EXPORT(ZP_GetPluginInfo_size_t, std::size_t&)
ZP_INFO_EXPORT(ZP_GetPluginInfo_struct, void*)
ZP_INFO_EXPORT(ZP_GetPluginInfo_uint32_t, unsigned int&)
ZP_INFO_EXPORT(ZP_GetPluginInfo_ZCFixedString, qr::ZCFixedStringBase&)
ZP_INFO_EXPORT(ZP_GetPluginInfo_ZCStMemObj, qr::Utils::ZCStMemObj&)
ZP_INFO_EXPORT(ZP_SetPluginInfo_bool, bool)
ZP_INFO_EXPORT(ZP_SetPluginInfo_c_str, const char*)
ZP_INFO_EXPORT(ZP_SetPluginInfo_double, double)
ZP_INFO_EXPORT(ZP_SetPluginInfo_int32_t, int)
ZP_INFO_EXPORT(ZP_SetPluginInfo_size_t, std::size_t)
ZP_INFO_EXPORT(ZP_SetPluginInfo_struct, const void*)
ZP_INFO_EXPORT(ZP_SetPluginInfo_uint32_t, unsigned int)
