// The life cycle and initialisation exports of the plug-in C API.
#include <memory>

#include "plugins/common/API_Plugin.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/scan/ZCPluginRedisReporter.h"

using qrQuarviV12_6_0_140::cALGORITHM;
namespace RM = qrQuarviV12_6_0_140::RM;

namespace {

/** Leaves the record as an empty one: no algorithm, no reporter, the container detached. */
void releaseInstance(zp::Instance& instance) {
    delete instance.m_algorithm;
    instance.m_algorithm = nullptr;
    delete instance.m_reporter;
    instance.m_reporter = nullptr;
    RM::DetachResContainer(instance.m_alg_resources);
}

} // namespace

ZP_EXPORT int ZP_CreateInstance(zp::Instance* instance) {
    if (const int attached = RM::AttachResContainer(instance->m_plugin_file, instance->m_alg_resources, 0); attached != 0) {
        releaseInstance(*instance);
        return attached;
    }
    try {
        instance->m_reporter = new qrQuarviV12_6_0_140::ZCPluginRedisReporter(
            instance->m_component.shortName.c_str(), uint32_t(instance->m_component.componentSubType), nullptr);
        instance->m_algorithm = qrQuarviV12_6_0_140::CreateAlg(instance->m_component, instance->m_alg_resources);
    } catch (...) {
        releaseInstance(*instance);
        return qrQuarviV12_6_0_140::eMemNewFailed;
    }
    if (instance->m_algorithm == nullptr) {
        releaseInstance(*instance);
        return qrQuarviV12_6_0_140::ePluginSubComponentNotFound;
    }
    cALGORITHM& algorithm = *instance->m_algorithm;
    instance->m_reporter->set_text_commands(const_cast<qrQuarviV12_6_0_140::cALGORITHM_TextCommands*>(&algorithm.TextCommands()));
    algorithm.SetRedisReporter(instance->m_reporter);
    const int finished = algorithm.FinishCreate();
    if (finished != 0) releaseInstance(*instance);
    return finished;
}

ZP_EXPORT int ZP_DeleteInstance(zp::Instance* instance) {
    if (instance->m_algorithm != nullptr) instance->m_algorithm->Dispose();
    releaseInstance(*instance);
    return 0;
}

ZP_EXPORT int ZP_InitAlgToHardware(zp::Instance* instance, zp::HostCallback callback, long refCon, int sampleRate) {
    cALGORITHM& algorithm = *instance->m_algorithm;
    algorithm.SetSampleRate(sampleRate);
    if (const int bound = algorithm.SetExecCallBack(callback, refCon); bound != 0) return bound;
    if (const int code = algorithm.InitProcessCode(); code != 0) return code;
    return algorithm.InitData();
}

ZP_EXPORT int ZP_InitInstanceData(zp::Instance* instance) { return instance->m_algorithm->InitInstanceData(); }

ZP_EXPORT int ZP_InitAlg(zp::Instance* instance) {
    instance->m_algorithm->InitAlg(true);
    return 0;
}

ZP_EXPORT int ZP_ChangeSampleRate(zp::Instance* instance, int sampleRate) {
    cALGORITHM& algorithm = *instance->m_algorithm;
    return sampleRate == algorithm.GetSampleRate() ? 0 : algorithm.ChangeSampleRate(sampleRate);
}

ZP_EXPORT int ZP_CallProcessSideAlloc(zp::Instance* instance) { return instance->m_algorithm->CallProcessSideAlloc(); }

ZP_EXPORT int ZP_RetrieveNSProcessCode(zp::Instance* instance, int processorType, int osType, char* destination) {
    return instance->m_algorithm->RetrieveNSProcessCode(processorType, osType, destination);
}

ZP_EXPORT int ZP_GetNSProcessSize(zp::Instance* instance, int processorType, int osType, std::size_t* size) {
    *size = instance->m_algorithm->GetNSProcessSize(processorType, osType);
    return *size == 0 ? -1 : 0;
}

ZP_EXPORT int ZP_SetChainerOutputsOffset(zp::Instance* instance, int first, int second) {
    return instance->m_algorithm->SetChainerOutputsOffset(first, second);
}

ZP_EXPORT int ZP_SetChainerInputsOffset(zp::Instance* instance, int first, int second) {
    return instance->m_algorithm->SetChainerInputsOffset(first, second);
}

ZP_EXPORT int ZP_SetChainerSideChainOffset(zp::Instance* instance, int first, int second) {
    return instance->m_algorithm->SetChainerSideChainOffset(first, second);
}
