/*
 * Gives tests a bound equaliser instance and the tools to drive and measure it. EqwellApi looks
 * the exports up by name once, and EqwellInstance uses that table to create an instance, bind it
 * to its own TestProcessHost and initialise it. Parameter changes come back as buffer chains,
 * which must be executed on the host before rendering can reflect them. Render then runs the
 * variant's process function over the host's coefficient and state memory, and Sine and GainAt
 * supply the input and measure the result. A ResourceManagerScope should enclose the instances,
 * since the outermost one starts and ends the resource manager.
 */
#pragma once
// One equaliser instance driven through the module's C API as the shell drives it, over the
// recording test host whose process memory lives in plain arrays; audio rendered through the
// variant's process function.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "plugins/eqwell/EqwnMemoryLayout.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/runtime/PluginInstance.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "tests/plugins/EqwellModule.h"
#include "tests/quarvilib/support/TestProcessHost.h"

namespace tonaro::testing {

namespace qr = qrQuarviV12_6_0_140;

/** The exports the tests call, bound by name. */
struct EqwellApi {
    using Instance = qr::PluginInstance;
    using Buffer = qrpm::BUFFER_HEADER;
    int (*CreateInstance)(Instance*);
    int (*DeleteInstance)(Instance*);
    int (*InitAlgToHardware)(Instance*, qr::ZTExecCallBack, long, int);
    int (*InitInstanceData)(Instance*);
    int (*InitAlg)(Instance*);
    int (*ChangeSampleRate)(Instance*, int);
    int (*ProcessFunctionLock)(Instance*, int);
    int (*SetProcessActive)(Instance*, bool);
    int (*SetBypass)(Instance*, bool);
    int (*GetParamState)(Instance*, int, double*);
    int (*UpdatePar)(Instance*, unsigned, int, Buffer**);
    int (*UpdateAlg)(Instance*);
    int (*SetActiveSetupType)(Instance*, unsigned);
    int (*GetActiveSetupType)(Instance*, unsigned*);
    int (*GetChunk)(Instance*, unsigned, qr::Utils::ZCStMemObj*, bool);
    int (*SetChunk)(Instance*, unsigned, qr::Utils::ZCStConstMemObj*);
    int (*CreateGUI)(Instance*);
    int (*CallProcessSideAlloc)(Instance*);

    static const EqwellApi& Get() {
        // A function-local static, so the lookups run on the first call and later calls share the
        // same table.
        static const EqwellApi api = [] {
            const EqwellModule& m = EqwellModule::Get();
            EqwellApi a{};
            bind(m, "ZP_CreateInstance", a.CreateInstance);
            bind(m, "ZP_DeleteInstance", a.DeleteInstance);
            bind(m, "ZP_InitAlgToHardware", a.InitAlgToHardware);
            bind(m, "ZP_InitInstanceData", a.InitInstanceData);
            bind(m, "ZP_InitAlg", a.InitAlg);
            bind(m, "ZP_ChangeSampleRate", a.ChangeSampleRate);
            bind(m, "ZP_ProcessFunctionLock", a.ProcessFunctionLock);
            bind(m, "ZP_SetProcessActive", a.SetProcessActive);
            bind(m, "ZP_SetBypass", a.SetBypass);
            bind(m, "ZP_GetParamState", a.GetParamState);
            bind(m, "ZP_UpdatePar", a.UpdatePar);
            bind(m, "ZP_UpdateAlg", a.UpdateAlg);
            bind(m, "ZP_SetActiveSetupType", a.SetActiveSetupType);
            bind(m, "ZP_GetActiveSetupType", a.GetActiveSetupType);
            bind(m, "ZP_GetChunk", a.GetChunk);
            bind(m, "ZP_SetChunk", a.SetChunk);
            bind(m, "ZP_CreateGUI", a.CreateGUI);
            bind(m, "ZP_CallProcessSideAlloc", a.CallProcessSideAlloc);
            return a;
        }();
        return api;
    }

private:
    // F is deduced from the field, so the field's declared signature decides how the export is
    // called. The cast checks nothing: a signature that differs from the export's still compiles.
    template <typename F> static void bind(const EqwellModule& module, const char* name, F& function) {
        function = reinterpret_cast<F>(module.Symbol(name));
    }
};

/** The variant's band and channel counts from its sub-type code. */
struct EqwellVariant {
    // A four-character code, written to the record as componentSubType to select the variant.
    const char* subType;
    int bands;
    int channels;
    // Symbol name of the audio function, looked up separately from the C API exports.
    const char* process;
};

// Tests pick variants by position, so the order matters: 0 is EQ1M, 3 is EQ2S and 13 is EQAS, the
// ten-band stereo one. Append new entries rather than inserting them.
inline const std::vector<EqwellVariant>& EqwellVariants() {
    static const std::vector<EqwellVariant> variants = {
        {"EQ1M", 1, 1, "Eqw1Mproc"}, {"EQ1S", 1, 2, "Eqw1Sproc"}, {"EQ2M", 2, 1, "Eqw2Mproc"},
        {"EQ2S", 2, 2, "Eqw2Sproc"}, {"EQ3M", 3, 1, "Eqw3Mproc"}, {"EQ3S", 3, 2, "Eqw3Sproc"},
        {"EQ4M", 4, 1, "Eqw4Mproc"}, {"EQ4S", 4, 2, "Eqw4Sproc"}, {"EQ6M", 6, 1, "Eqw6Mproc"},
        {"EQ6S", 6, 2, "Eqw6Sproc"}, {"EQ8M", 8, 1, "Eqw8Mproc"}, {"EQ8S", 8, 2, "Eqw8Sproc"},
        {"EQAM", 10, 1, "EqwnMproc"}, {"EQAS", 10, 2, "EqwnSproc"}};
    return variants;
}

/** The resource manager of a test: one per test, as the shell's process has one. Scopes made
    inside one share its manager; the outermost disposes it. */
class ResourceManagerScope {
public:
    ResourceManagerScope() {
        // The old depth is compared, so only the step from 0 to 1 initialises; a nested scope goes
        // from 1 to 2 and leaves the manager alone.
        if (Depth()++ == 0) EXPECT_EQ(qr::RM::Init(0, "Tests"), 0);
    }
    ~ResourceManagerScope() {
        if (--Depth() == 0) qr::RM::Dispose();
    }

private:
    // A plain counter without a lock, so scopes that may overlap belong on one thread.
    static int& Depth() {
        static int depth = 0;
        return depth;
    }
};

class EqwellInstance {
public:
    // Runs the setup in order: create, bind to the host, activate, initialise data and algorithm,
    // then update. A failure in either of the first two steps ends it there, and bound_ keeps -1
    // if creation failed, so Bound() == 0 implies that both succeeded.
    EqwellInstance(const EqwellVariant& variant, int rate)
        : layout_{variant.bands, variant.channels},
          host_(layout_.StateUnits(), layout_.CoefUnits()),
          process_(EqwellModule::Get().Process(variant.process)) {
        record_.m_component.componentType = qr::ZCFourCC("aufx");
        record_.m_component.componentSubType = qr::ZCFourCC(variant.subType);
        record_.m_component.shortName = "Eqwell";
        record_.m_plugin_file = EqwellModule::Get().Handle();
        created_ = Api().CreateInstance(&record_);
        if (created_ != 0) return;
        bound_ = Api().InitAlgToHardware(&record_, &TestProcessHost::Callback, long(host_.RefCon()), rate);
        if (bound_ != 0) return;
        Api().SetProcessActive(&record_, true);
        Api().InitInstanceData(&record_);
        Api().InitAlg(&record_);
        Api().UpdateAlg(&record_);
    }
    ~EqwellInstance() {
        // The pointer is null after a failed creation or an explicit DeleteInstance, and then
        // nothing is left to delete. This body runs before the members are destroyed, so the host
        // is still alive during the deletion.
        if (record_.m_algorithm != nullptr) Api().DeleteInstance(&record_);
    }
    // The instance was bound with this host's reference, and a copied record would be deleted a
    // second time.
    EqwellInstance(const EqwellInstance&) = delete;
    EqwellInstance& operator=(const EqwellInstance&) = delete;

    static const EqwellApi& Api() { return EqwellApi::Get(); }
    int Created() const { return created_; }
    int Bound() const { return bound_; }
    qr::PluginInstance& Record() { return record_; }
    // Valid only after Created() returned 0 and until the instance is deleted, because the pointer
    // is dereferenced unchecked.
    qr::cALGORITHM& Algorithm() { return *record_.m_algorithm; }
    TestProcessHost& Host() { return host_; }
    const qr::Eqwell::EqwnMemoryLayout& Layout() const { return layout_; }

    /** Sets a parameter's state as the host does and executes the chain it gives back. */
    void SetState(unsigned long index, double state) {
        qrpm::BUFFER_HEADER* chain = nullptr;
        // UpdatePar takes a whole number, so the state is rounded to the nearest one: 2.6 is sent
        // as 3. A value read back can therefore differ slightly from the one requested.
        Api().UpdatePar(&record_, unsigned(index), int(std::lround(state)), &chain);
        ExecuteAndReturn(chain);
    }
    /** The chain's buffer count; the chain is executed and returned. */
    int ExecuteAndReturn(qrpm::BUFFER_HEADER* chain) {
        int count = 0;
        // Counted before the chain is disposed, since its links must not be followed afterwards.
        // An empty chain gives 0 without calling the host.
        for (auto* b = chain; b != nullptr; b = b->next) ++count;
        if (chain != nullptr) {
            TestProcessHost::Callback(qrpm::kExecuteRealTime, host_.RefCon(), chain, nullptr, nullptr);
            TestProcessHost::Callback(qrpm::kDisposeBuffer, host_.RefCon(), chain, nullptr, nullptr);
        }
        return count;
    }
    /** A parameter's real-world value in the active setup. */
    double Value(unsigned long index) { return Algorithm().GetParamRealWorld(index); }
    double StateFor(unsigned long index, double realWorld) { return Algorithm().RealWorldToState(index, realWorld); }

    /** Renders the channels through the process function in blocks of 512 on the host's memory. */
    std::vector<std::vector<float>> Render(const std::vector<std::vector<float>>& input) {
        // Needs one or two channels, each at least as long as the first, whose length sets that of
        // the output.
        std::vector<std::vector<float>> output(input.size(), std::vector<float>(input[0].size()));
        for (std::size_t start = 0; start < input[0].size(); start += 512) {
            // The last block is whatever remains: 4800 samples make nine blocks of 512 and one of
            // 192.
            const std::size_t frames = std::min<std::size_t>(512, input[0].size() - start);
            qrpm::QuarviSoundBuf inputs[2], outputs[2];
            for (std::size_t ch = 0; ch < input.size(); ++ch) {
                inputs[ch].pData = const_cast<float*>(input[ch].data()) + start;
                outputs[ch].pData = output[ch].data() + start;
            }
            qrpm::sNativeShellInfo shell;
            int processed = 0;
            // The process lock is held for one block at a time, and released between blocks.
            Api().ProcessFunctionLock(&record_, 1);
            host_.Render([&](const std::vector<uint8_t>& coefs) {
                // The states are the host's own array, so filter history carries over from one
                // block to the next and from one Render call to another.
                process_(inputs, int(input.size()), int(frames), outputs, int(input.size()), &processed,
                         const_cast<uint8_t*>(coefs.data()), host_.fStates.data(), nullptr, &shell);
            });
            Api().ProcessFunctionLock(&record_, 0);
        }
        return output;
    }

private:
    // Must stay declared before host_, whose initialiser takes its memory sizes from this layout.
    qr::Eqwell::EqwnMemoryLayout layout_;
    TestProcessHost host_;
    qrpm::NativeProcessFunction process_;
    qr::PluginInstance record_;
    int created_ = -1;
    int bound_ = -1;
};

/** A sine of `seconds` at the frequency on every channel. */
inline std::vector<std::vector<float>> Sine(int channels, int rate, double frequency, double seconds, double level = 0.25) {
    // The length is truncated to whole samples: 0.1 s at 48000 gives 4800. Each channel carries
    // the same signal, starting at phase zero.
    std::vector<std::vector<float>> signal(std::size_t(channels), std::vector<float>(std::size_t(seconds * rate)));
    for (auto& channel : signal)
        for (std::size_t n = 0; n < channel.size(); ++n) channel[n] = float(level * std::sin(2 * M_PI * frequency * double(n) / rate));
    return signal;
}

/** Gain in dB of output over input at the frequency, over the last half of the signal (one DFT bin). */
inline double GainAt(const std::vector<float>& in, const std::vector<float>& out, double frequency, int rate) {
    auto magnitude = [&](const std::vector<float>& x) {
        double re = 0, im = 0;
        // Skipping the first half leaves out the start-up transient. For 4800 samples at 48000 the
        // sum covers 2400 samples, which is 50 whole cycles of 1000 Hz.
        for (std::size_t n = x.size() / 2; n < x.size(); ++n) {
            const double phase = 2 * M_PI * frequency * double(n) / rate;
            re += x[n] * std::cos(phase);
            im += x[n] * std::sin(phase);
        }
        return std::hypot(re, im);
    };
    // Both sums have the same length, so no scaling is needed: an output at half the input's
    // amplitude gives about -6.02 dB. The input must contain the frequency, or the division has no
    // meaningful result.
    return 20.0 * std::log10(magnitude(out) / magnitude(in));
}

} // namespace tonaro::testing
