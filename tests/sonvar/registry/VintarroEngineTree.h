#pragma once
// An engine playing instance → slot → program with the synth's processors: zone 0 a synth zone,
// MIDI modules 0 to 2 mono LFOs (0 standing in for the phrase player), bus 0 with the seven
// inserts, each target with a controller that keeps what the engine reports to it; and the
// layer module's processor.

#include <memory>
#include <optional>
#include <vector>

#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EffectModuleProcessor.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/registry/VintarroProcessor.h"
#include "tests/sonvar/voice/ZoneTreeTesting.h"

namespace Sonvar {
class MonoLfoAlgo;
class OrbinZoneProcessor;
}

namespace SonvarTesting {

/** Keeps every value the engine hands back for its processor. */
class ReportingController final : public Sonvar::ModuleController {
public:
    struct Report {
        int32_t id;
        double value;
    };
    Brimvale::tresult takeProcessorValue(Sonvar::ModuleProcessor*, int32_t id, Brimvale::IBStream*,
                                         double value) override {
        reports.push_back({id, value});
        return 0;
    }
    /** The last value reported for `id`. */
    std::optional<double> last(int32_t id) const;
    std::vector<Report> reports;
};

struct VintarroEngineTree {
    /** Insert positions on bus 0, in the synth's default order. */
    enum Insert { kResonator, kEq, kPhaser, kMod, kEnsemble, kDelay, kReverb, kInsertCount };

    VintarroEngineTree();
    ~VintarroEngineTree();
    VintarroEngineTree(const VintarroEngineTree&) = delete;
    VintarroEngineTree& operator=(const VintarroEngineTree&) = delete;

    /** The value last scheduled for `target`'s parameter and not applied yet. */
    static std::optional<double> scheduled(Sonvar::ModuleProcessor* target, int32_t id);
    /** Hands every report of the engine to the targets' controllers. */
    void deliverReports();
    ReportingController& controllerOf(Sonvar::ModuleProcessor* target);

    std::unique_ptr<zonetest::ZoneTree> tree;
    Sonvar::OrbinZoneProcessor* zone;
    Sonvar::MonoLfoAlgo* monoLfos[3];
    Sonvar::BusProcessor* bus;
    Sonvar::EffectModuleProcessor* inserts[kInsertCount];
    Sonvar::VintarroProcessor* vintarro;

private:
    void attachController(Sonvar::ModuleProcessor* target);
    std::vector<std::pair<Sonvar::ModuleProcessor*, ReportingController*>> controllers_;
};

} // namespace SonvarTesting
