// What the algorithm's facade reads and calls, its diagnostics reporting, native code and the
// defaults of the information selectors.
#include <cstdlib>
#include <cstring>

#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/utils/BundleRefs.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/scan/ZCPluginRedisReporter.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr int kGenericErr = -1;

} // namespace

// Diagnostics reporting.

bool cALGORITHM::isRedisReporting() const {
    return fRedisReporter != nullptr && fRedisReporter->IsUsable() && Redis::ZCQuarviRedisReporter::is_redis_reporting_enabled();
}

void cALGORITHM::reportRuntimeDetail(const char* key, const char* value) const {
    if (isRedisReporting()) fRedisReporter->report_runtime_detail(key, value);
}

void cALGORITHM::reportRuntimeDetail(const char* key, bool value) const {
    if (isRedisReporting()) fRedisReporter->report_runtime_detail(key, value);
}

void cALGORITHM::reportRuntimeDetail(const char* key, long long value) const {
    if (isRedisReporting()) fRedisReporter->report_runtime_detail(key, value);
}

int cALGORITHM::StartRedisReporting() {
    return isRedisReporting() ? fRedisReporter->report_instance() : 0;
}

void cALGORITHM::StopRedisReporting() {
    if (isRedisReporting()) fRedisReporter->stop_listening_to_messages();
}

// Native code and the library.

int cALGORITHM::ReadAndDecryptNativeCode(Utils::ZCStMemObj& memory, ZCFourCC type) const {
    if (type == ZCFourCC(0u)) return kNoNativeProcessDLL;
    return RM::GetRawResourceData(ResourceContainer(), ZCResKey(type.GetString(), GetCodeResID()), memory);
}

int cALGORITHM::GetQuarviLibHandle(ZTNativeDLLRefType*& handle) const {
    const auto dummy = &cALGORITHM::Dummy;
    void* address = nullptr;
    static_assert(sizeof dummy >= sizeof address);
    std::memcpy(&address, &dummy, sizeof address);
    return Utils::GetNativeDLLRefOfFunction(address, handle);
}

// Information selectors the plug-in does not answer.

int cALGORITHM::GetPluginInfo_bool(uint32_t, bool&, long) const { return kNotImplemented; }
int cALGORITHM::GetPluginInfo_double(uint32_t, double&, long) const { return kNotImplemented; }
int cALGORITHM::GetPluginInfo_float(uint32_t, float&, long) const { return kNotImplemented; }
int cALGORITHM::GetPluginInfo_int32_t(uint32_t, int32_t&, long) const { return kNotImplemented; }
int cALGORITHM::GetPluginInfo_size_t(uint32_t, std::size_t&, long) const { return kNotImplemented; }
int cALGORITHM::GetPluginInfo_struct(uint32_t, void*, long) const { return kNotImplemented; }
int cALGORITHM::GetPluginInfo_uint32_t(uint32_t, uint32_t&, long) const { return kNotImplemented; }
int cALGORITHM::GetPluginInfo_ZCFixedString(uint32_t, ZCFixedStringBase&, long) const { return kNotImplemented; }
int cALGORITHM::GetPluginInfo_ZCStMemObj(uint32_t, Utils::ZCStMemObj&, long) const { return kNotImplemented; }
int cALGORITHM::SetPluginInfo_bool(uint32_t, bool, long) { return kNotImplemented; }
int cALGORITHM::SetPluginInfo_c_str(uint32_t, const char*, long) { return kNotImplemented; }
int cALGORITHM::SetPluginInfo_double(uint32_t, double, long) { return kNotImplemented; }
int cALGORITHM::SetPluginInfo_int32_t(uint32_t, int32_t, long) { return kNotImplemented; }
int cALGORITHM::SetPluginInfo_size_t(uint32_t, std::size_t, long) { return kNotImplemented; }
int cALGORITHM::SetPluginInfo_struct(uint32_t, const void*, long) { return kNotImplemented; }
int cALGORITHM::SetPluginInfo_uint32_t(uint32_t, uint32_t, long) { return kNotImplemented; }
int cALGORITHM::GetPluginInfo_double_Private(double&, long) const { return kGenericErr; }
int cALGORITHM::GetPluginInfo_float_Private(float&, long) const { return kGenericErr; }
int cALGORITHM::GetPluginInfo_int32_t_Private(int32_t&, long) const { return kGenericErr; }
int cALGORITHM::GetPluginInfo_size_t_Private(std::size_t&, long) const { return kGenericErr; }
int cALGORITHM::GetPluginInfo_struct_Private(void*, long) const { return kGenericErr; }
int cALGORITHM::GetPluginInfo_uint32_t_Private(uint32_t&, long) const { return kGenericErr; }
int cALGORITHM::GetPluginInfo_ZCFixedString_Private(ZCFixedStringBase&, long) const { return kGenericErr; }
int cALGORITHM::GetPluginInfo_ZCStMemObj_Private(Utils::ZCStMemObj&, long) const { return kGenericErr; }
int cALGORITHM::GetPluginInfo_bool_Private(bool&, long) const { return kGenericErr; }
int cALGORITHM::SetPluginInfo_bool_Private(bool, long) { return kGenericErr; }
int cALGORITHM::SetPluginInfo_struct_Private(const void*, long) { return kGenericErr; }
int cALGORITHM::SetPluginInfo_double_Private(double, long) { return kGenericErr; }
int cALGORITHM::SetPluginInfo_int32_t_Private(int32_t, long) { return kGenericErr; }
int cALGORITHM::SetPluginInfo_size_t_Private(std::size_t, long) { return kGenericErr; }
int cALGORITHM::SetPluginInfo_uint32_t_Private(uint32_t, long) { return kGenericErr; }

} // namespace qrQuarviV12_6_0_140
