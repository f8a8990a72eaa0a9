// The equaliser's curves through the module's C API at 48 kHz, every band boosted or cut: one
// band edited and its curve brought up to date by the idle pass, and all ten bands of both
// channels redesigned and recomputed.
#include <benchmark/benchmark.h>

#include <cmath>

#include "plugins/eqwell/EqwnAlg.h"
#include "plugins/eqwell/EqwnMemoryLayout.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/runtime/PluginInstance.h"
#include "tests/plugins/EqwellModule.h"
#include "tests/quarvilib/support/TestProcessHost.h"

namespace qr = qrQuarviV12_6_0_140;
namespace P = qr::EqwnParams;
namespace qrpm = qr::ZPAPI_PROCESS_MEMORY;
using tonaro::testing::EqwellModule;
using tonaro::testing::TestProcessHost;

namespace {

constexpr int kRate = 48000;

/** An EQAS instance bound to a recording host, every band at ±6 dB. */
class GraphRig {
public:
    GraphRig() : layout_{10, 2}, host_(layout_.StateUnits(), layout_.CoefUnits()) {
        qr::RM::Init(0, "Bench");
        record_.m_component.componentType = qr::ZCFourCC("aufx");
        record_.m_component.componentSubType = qr::ZCFourCC("EQAS");
        record_.m_component.shortName = "Eqwell";
        record_.m_plugin_file = EqwellModule::Get().Handle();
        if (call<int(qr::PluginInstance*)>("ZP_CreateInstance")(&record_) != 0) return;
        using Bind = int(qr::PluginInstance*, qr::ZTExecCallBack, long, int);
        if (call<Bind>("ZP_InitAlgToHardware")(&record_, &TestProcessHost::Callback, long(host_.RefCon()), kRate) != 0) return;
        call<int(qr::PluginInstance*, bool)>("ZP_SetProcessActive")(&record_, true);
        for (const char* step : {"ZP_InitInstanceData", "ZP_InitAlg", "ZP_UpdateAlg"}) call<int(qr::PluginInstance*)>(step)(&record_);
        ready_ = true;
        for (int ch = 0; ch < 2; ++ch)
            for (int band = 0; band < 10; ++band) SetValue(P::Band(ch, band, P::kGain), band % 2 == 0 ? 6.0 : -6.0);
        Idle();
    }
    ~GraphRig() {
        if (record_.m_algorithm != nullptr) call<int(qr::PluginInstance*)>("ZP_DeleteInstance")(&record_);
        qr::RM::Dispose();
    }
    bool Ready() const { return ready_; }
    void SetValue(unsigned long index, double value) {
        qrpm::BUFFER_HEADER* chain = nullptr;
        const double state = record_.m_algorithm->RealWorldToState(index, value);
        using Update = int(qr::PluginInstance*, unsigned, int, qrpm::BUFFER_HEADER**);
        call<Update>("ZP_UpdatePar")(&record_, unsigned(index), int(std::lround(state)), &chain);
        if (chain != nullptr) TestProcessHost::Callback(qrpm::kDisposeBuffer, host_.RefCon(), chain, nullptr, nullptr);
    }
    void Idle() { idle_(&record_); }

private:
    template <typename F> static F* call(const char* name) { return EqwellModule::Get().Function_<F>(name); }

    qr::Eqwell::EqwnMemoryLayout layout_;
    TestProcessHost host_;
    qr::PluginInstance record_;
    int (*idle_)(qr::PluginInstance*) = call<int(qr::PluginInstance*)>("ZP_DoIdleAlg");
    bool ready_ = false;
};

/** Alternates the parameter between two values, each change followed by the idle pass. */
void EditAndRedraw(benchmark::State& state, unsigned long param, double first, double second) {
    GraphRig rig;
    if (!rig.Ready()) {
        state.SkipWithError("no equaliser instance");
        return;
    }
    bool toFirst = true;
    for (auto _ : state) {
        rig.SetValue(param, toFirst ? first : second);
        rig.Idle();
        toFirst = !toFirst;
    }
}

// One band's gain: its design and its stretch of the channel's curve.
BENCHMARK_CAPTURE(EditAndRedraw, EqwellGraphOneBandEdited, P::Band(0, 4, P::kGain), 7.2, 5.4)->Unit(benchmark::kMicrosecond);
// The precision: every band of both channels redesigned and both curves recomputed.
BENCHMARK_CAPTURE(EditAndRedraw, EqwellGraphTenBandsStereoRecomputed, P::kPrecision, 0.0, 1.0)->Unit(benchmark::kMicrosecond);

} // namespace
