#pragma once
// The equaliser library loaded by the shell's loader, and one instance of a variant hosted as the
// shell hosts it: its request asked through the bound table, its process memory and pool in a
// native process memory, its algorithm bound to the common host callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostrel/host/ZCCallBackNative.h"
#include "hostrel/host/ZCPluginAPIFunctionTypes.h"
#include "hostrel/host/ZCPluginInstanceProxy.h"
#include "hostrel/host/ZCPluginLoader.h"
#include "hostrel/host/ZCProcessMemoryNative.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/foundation/utils/DynamicLibraries.h"
#include "quarvilib/runtime/PluginInstance.h"
#include "tests/hostrel/host/ZCPluginInstanceProxyTestSupport.h"
#include "tests/plugins/EqwellInstance.h"

namespace tonaro::testing {

namespace eqhost {
namespace qr = qrQuarviV12_6_0_140;
namespace pm = qr::ProcessMemory;
namespace api = qr::ZPAPI;
namespace zp = qr::ZPAPI_PROCESS_MEMORY;
} // namespace eqhost

/** A variant's sub-type, its band and channel counts and its process function. */
using EqwellHostVariant = EqwellVariant;
inline const std::vector<EqwellHostVariant>& EqwellHostVariants() { return EqwellVariants(); }

/** One equaliser instance: the plug-in information calls go through the loader's table. */
class EqwellHostInstance : public qrQuarviV12_6_0_140::ZCPluginInstanceProxy {
public:
    explicit EqwellHostInstance(const EqwellHostVariant& variant) : variant_(variant) {
        EXPECT_EQ(qrQuarviV12_6_0_140::RM::Init(0, "Tests"), 0);
        fShortName = "Eqwell";
        record_.m_component.componentType = qrQuarviV12_6_0_140::ZCFourCC("aufx");
        record_.m_component.componentSubType = qrQuarviV12_6_0_140::ZCFourCC(variant.subType);
        record_.m_component.shortName = "Eqwell";
        record_.m_plugin_file = EqwellLoader().GetNativeDLLRef();
        created_ = Table().Get<eqhost::api::CreateInstance>(eqhost::api::kCreateInstance)(&record_);
    }
    ~EqwellHostInstance() override {
        if (record_.m_algorithm != nullptr) Table().Get<eqhost::api::DeleteInstance>(eqhost::api::kDeleteInstance)(&record_);
        qrQuarviV12_6_0_140::RM::Dispose();
    }

    static const qrQuarviV12_6_0_140::ZCQuarviAPIFuncPtrs& Table() { return EqwellLoader().GetFunctionTable(); }
    int32_t GetPluginInfo_struct(uint32_t selector, void* value) override {
        return Table().Get<eqhost::api::GetPluginInfo_struct>(eqhost::api::kGetPluginInfo_struct)(&record_, selector, value, 0);
    }
    int32_t SetPluginInfo_struct(uint32_t selector, const void* value) override {
        return Table().Get<eqhost::api::SetPluginInfo_struct>(eqhost::api::kSetPluginInfo_struct)(&record_, selector, value, 0);
    }

    /** Binds the algorithm to the callback, allocates the process memory it asks for and starts it. */
    int32_t Start(int rate = 48000) {
        if (created_ != 0) return created_;
        // Binding to the hardware picks the process code whose sizes the request gives.
        const int32_t bound = Table().Get<eqhost::api::InitAlgToHardware>(eqhost::api::kInitAlgToHardware)(
            &record_, &qrQuarviV12_6_0_140::CommonCallBack, long(callback_.RefCon()), rate);
        if (bound != 0) return bound;
        if (const int32_t allocated = memory_.AllocateProcessMemoryForPlugin(*this); allocated != 0) return allocated;
        Table().Get<eqhost::api::SetFlag>(eqhost::api::kSetProcessActive)(&record_, true);
        Table().Get<eqhost::api::InitInstanceData>(eqhost::api::kInitInstanceData)(&record_);
        Table().Get<eqhost::api::InitAlg>(eqhost::api::kInitAlg)(&record_);
        return Table().Get<eqhost::api::UpdateAlg>(eqhost::api::kUpdateAlg)(&record_);
    }
    /** Sets a parameter's state as the host does; the chain goes through the callback. */
    int32_t SetState(unsigned long index, int state) {
        eqhost::pm::BUFFER_HEADER* chain = nullptr;
        const int32_t result = Table().Get<eqhost::api::UpdatePar>(eqhost::api::kUpdatePar)(&record_, unsigned(index), state, &chain);
        if (chain != nullptr) {
            qrQuarviV12_6_0_140::CommonCallBack(eqhost::zp::kExecuteRealTime, callback_.RefCon(), chain, nullptr, nullptr);
            qrQuarviV12_6_0_140::CommonCallBack(eqhost::zp::kDisposeBuffer, callback_.RefCon(), chain, nullptr, nullptr);
        }
        return result;
    }
    eqhost::zp::NativeProcessFunction Process() const {
        return reinterpret_cast<eqhost::zp::NativeProcessFunction>(
            qrQuarviV12_6_0_140::Utils::GetSymbolIfExist(EqwellLoader().GetNativeDLLRef(), variant_.process));
    }

    int32_t Created() const { return created_; }
    qrQuarviV12_6_0_140::PluginInstance& Record() { return record_; }
    eqhost::pm::ZCProcessMemoryNative& Memory() { return memory_; }
    qrQuarviV12_6_0_140::ZCCallBackNative& Callback() { return callback_; }

private:
    EqwellHostVariant variant_;
    qrQuarviV12_6_0_140::PluginInstance record_;
    eqhost::pm::ZCProcessMemoryNative memory_;
    qrQuarviV12_6_0_140::ZCCallBackNative callback_{memory_};
    int32_t created_ = -1;
};

} // namespace tonaro::testing
