// Every parameter of the synth's table, moved across its range on a sounding patch (the defaults
// or a factory preset), changes what is heard; the few that cannot are listed with the reason.
#include "tests/sonvar/synth/SynthRenderRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sonvar/core/EngineRandom.h"
#include "sonvar/registry/SynthPresetRecipes.h"
#include "tests/support/ControlAudit.h"

namespace {

using SynthTesting::SynthRenderRig;

constexpr double kRate = 48000.0;
constexpr int32_t kKey = 57;
constexpr double kHeldSeconds = 0.35;
constexpr double kReleaseSeconds = 0.35;
/** Ids from here on are the controller's own rows (voice counter, arpeggio steps, controllers). */
constexpr uint32_t kFirstFixedRowId = 2000;
/** The rows of the first user-arpeggio step, the one a pattern of one step plays. */
constexpr uint32_t kFirstStepRowId = 2049;
constexpr uint32_t kStepRows = 9;
constexpr int32_t kChunks = 16;
/** A change smaller than this share of the signal (-60 dB) is not heard. */
constexpr double kAudibleChange = 1e-3;
/** Titles that share this many leading words name parameters of one section ("LFO 1 Sync",
    "Resonator LFO 2"). */
constexpr size_t kSectionWords = 3;

struct Parameter {
    uint32_t id;
    std::string title;
    double defaultValue;
};

/** The parameters to audit, and the titles of the parameters the factory presets set. */
struct Table {
    std::vector<Parameter> parameters;
    std::map<uint32_t, std::string> presetTitles;
};

Table readTable() {
    SynthRenderRig synth(kRate);
    const auto titleOf = [&](uint32_t id) {
        const char* title = synth.fx().parameterTitle(id);
        return std::string(title != nullptr ? title : "");
    };
    Table table;
    for (int32_t i = 0; i < synth.fx().parameterCount(); ++i) {
        const uint32_t id = synth.fx().parameterIdAt(i);
        if (id >= kFirstFixedRowId) continue;
        table.parameters.push_back({id, titleOf(id), synth.fx().defaultValue(id)});
    }
    // A step's value comes from the pattern data, whose steps start otherwise than the rows' defaults.
    for (uint32_t id = kFirstStepRowId; id < kFirstStepRowId + kStepRows; ++id)
        table.parameters.push_back({id, "Arp Step 1 " + titleOf(id), synth.fx().normalizedValue(id)});
    for (const Sonvar::SynthPresetRecipe& recipe : Sonvar::synthPresetRecipes())
        for (const auto& setting : recipe.settings)
            table.presetTitles[uint32_t(setting.first)] = titleOf(uint32_t(setting.first));
    return table;
}

const Table& table() {
    static const Table read = readTable();
    return read;
}

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

/** What a parameter needs to be heard at all: the settings of its section that make it
    sound (the first matching title prefix), never the parameter itself. */
struct Prerequisite {
    const char* titlePrefix;
    std::vector<std::pair<uint32_t, double>> settings;
};
constexpr uint32_t kHostController110 = 0x1000000 + 110;
const std::vector<std::pair<uint32_t, double>> kResonatorControllers = {
    {708, 1.0}, {716, 0.9}, {726, 0.9}, {736, 0.9}, {kHostController110, 1.0}};
const Prerequisite kPrerequisites[] = {
    {"Reverb ", {{520, 1.0}}},
    {"EQ Low ", {{640, 1.0}, {642, 1.0}}},
    {"EQ Mid1 ", {{640, 1.0}, {646, 1.0}}},
    {"EQ Mid2 ", {{640, 1.0}, {650, 1.0}}},
    {"EQ High ", {{640, 1.0}, {654, 1.0}}},
    {"EQ ", {{640, 1.0}, {646, 1.0}}},
    {"Osc 1 Multi", {{19, 1.0}}},
    {"Osc 2 Multi", {{35, 1.0}}},
    {"Osc 3 Multi", {{621, 1.0}, {615, 1.0}}},
    {"Osc 1 Shape", {{20, 1.0}}},
    {"Osc 2 Shape", {{36, 1.0}}},
    {"Osc 3 Shape", {{621, 1.0}, {616, 1.0}}},
    {"Osc 1 Phase", {{26, 1.0}}},
    {"Osc 2 Phase", {{42, 1.0}}},
    {"Osc 3 Phase", {{621, 1.0}, {623, 1.0}}},
    {"Osc 3", {{621, 1.0}}},
    {"Noise ", {{53, 1.0}}},
    {"Sub Osc", {{50, 1.0}}},
    {"Ring ", {{55, 1.0}}},
    // A band's controller is MIDI controller 110, 111 or 112 of the host ("Arp Ctrl 1" .. "3"):
    // controller 110 up, 111 and 112 down, every band following its controller.
    {"Resonator Low Controller", kResonatorControllers},
    {"Resonator Mid Controller", kResonatorControllers},
    {"Resonator High Controller", kResonatorControllers},
    // The high band lies far above the sine's only partial: a saw octaves up gives it partials.
    {"Resonator High ", {{708, 1.0}, {732, 1.0}, {20, 2.0 / 3.0}, {16, 1.0}}},
    {"Resonator", {{708, 1.0}}},
    {"DCA Decay", {{98, 0.5}}},
    {"DCF ", {{69, 1.0}, {66, 0.5}, {102, 0.5}}},
    {"Filter Distortion", {{64, 0.2}}},
    {"Filter Center Key", {{70, 1.0}}},
    {"ModFX Sync Rate", {{261, 1.0}, {263, 1.0}}},
    {"ModFX ", {{261, 1.0}}},
    {"Ensemble Sync Rate", {{261, 1.0}, {256, 1.0}, {274, 1.0}}},
    {"Ensemble ", {{261, 1.0}, {256, 1.0}}},
    {"Phaser Sync Rate", {{659, 1.0}, {662, 1.0}}},
    {"Delay Sync Time", {{512, 1.0}, {513, 1.0}}},
    {"Arp Tempo", {{1100, 1.0}, {1109, 0.0}}},
    // Its own tempo and the host's are both 120 at the defaults.
    {"Arp Sync", {{1100, 1.0}, {1110, 0.0}}},
    // Swing moves every second step: a pattern of one step has none.
    {"Arp Swing", {{1100, 1.0}, {1117, 1.0}}},
    // The velocity follows the controller only when the velocity mode is not "Original".
    {"Arp Vel Ctrl", {{1100, 1.0}, {1105, 0.5}}},
    // A looping pattern of equal steps sounds alike at every length: played once, its length is heard.
    {"Arp Steps", {{1100, 1.0}, {1123, 0.0}}},
    // Steps choose keys in every mode but "Step"; one choosing a key beyond the one held rests
    // when "Arp Key Replace" says "Rest".
    {"Arp Step 1 SelKey", {{1100, 1.0}, {1101, 0.25}, {1108, 0.4}}},
    {"Arp ", {{1100, 1.0}}},
    // Echoes 100 ms apart, so that several fall within the render.
    {"Delay ", {{512, 1.0}, {514, 0.02}}},
    {"Phaser ", {{659, 1.0}}},
};

/** Parameters that change nothing heard on one held note at the defaults, with the reason. */
const std::map<std::string, const char*> kSilentByDesign = {
    {"Mono", "plays one note here as polyphonically"},
    {"Glide Enable", "glides between notes; one note has none"},
    {"Glide Time", "glides between notes; one note has none"},
    {"Glide Fingered", "glides between notes; one note has none"},
    {"Voice Mode", "chooses among several held notes"},
    {"Retrigger", "acts on a second note"},
    {"Trigger Mode", "acts on a second note"},
    {"Polyphony", "limits several notes"},
    {"PB Range Up", "scales a pitch bend"},
    {"PB Range Dn", "scales a pitch bend"},
    {"Input Level", "the level of the side-chain input, silent here"},
    {"Arp Mode", "orders several held notes"},
    {"Arp Trigger Mode", "acts when notes are added to held ones"},
    {"Arp Wrap", "acts on a pattern longer than the note"},
    {"Arp Key Replace", "acts when a held note is replaced"},
    {"Arp Fetch Ctrl", "takes controllers a pattern carries"},
    {"Osc 1 Multi Detune", "the oscillator stores its multi values only: a voice renders one oscillator"},
    {"Osc 1 Multi Voices", "the oscillator stores its multi values only: a voice renders one oscillator"},
    {"Osc 2 Multi Detune", "the oscillator stores its multi values only: a voice renders one oscillator"},
    {"Osc 2 Multi Voices", "the oscillator stores its multi values only: a voice renders one oscillator"},
    {"Osc 3 Multi Detune", "the oscillator stores its multi values only: a voice renders one oscillator"},
    {"Osc 3 Multi Voices", "the oscillator stores its multi values only: a voice renders one oscillator"},
    {"Arp Groove QDepth", "quantises toward a groove, and the default patch has no groove data"},
    {"Phaser Shift", "drives phaser parameter 19, which the engine's phaser does not have"},
};

using Patch = std::vector<std::pair<uint32_t, double>>;

/** The held note and its release on `patch`, both channels (the left one first). With a
    `meter`, the rendering is compared with the meter's reference as it goes and stops once the
    change is heard: later frames could only add to it. */
std::vector<float> renderNote(const Patch& patch, tonaro::test::ChangeMeter* meter = nullptr) {
    SynthRenderRig synth(kRate);
    Sonvar::EngineRandom::setState(Sonvar::EngineRandom::kInitialState); // every render draws the same
    for (const auto& [id, value] : patch) synth.set(int32_t(id), value);
    size_t measured = 0;
    const auto goOn = [&] {
        if (meter == nullptr) return true;
        meter->add(synth.left.data() + measured, synth.right.data() + measured, synth.frames() - measured);
        measured = synth.frames();
        return meter->change() <= kAudibleChange;
    };
    synth.renderBlock();
    synth.noteOn(kKey);
    synth.render(kHeldSeconds, goOn);
    if (goOn()) {
        synth.noteOff(kKey);
        synth.render(kReleaseSeconds, goOn);
    }
    std::vector<float> both = synth.left;
    both.insert(both.end(), synth.right.begin(), synth.right.end());
    return both;
}

/** `patch` without the settings of `id`; `value` answers what the patch leaves `id` at. */
Patch without(const Patch& patch, uint32_t id, double& value) {
    Patch rest;
    for (const auto& setting : patch) {
        if (setting.first == id) value = setting.second;
        else rest.push_back(setting);
    }
    return rest;
}

/** The largest change heard when `p` moves from where `patch` leaves it to 0, 1 or 0.5, up to
    the first that is heard. */
double changeOn(const Parameter& p, const Patch& patch) {
    double at = p.defaultValue;
    const Patch base = without(patch, p.id, at);
    Patch reference = base;
    reference.emplace_back(p.id, at);
    const std::vector<float> heard = renderNote(reference);
    const double level = tonaro::test::ChangeMeter::levelOf(heard);
    double change = 0;
    for (const double value : {0.0, 1.0, 0.5}) {
        if (std::abs(value - at) < 0.2) continue;
        Patch moved = base;
        moved.emplace_back(p.id, value);
        tonaro::test::ChangeMeter meter(heard, level);
        renderNote(moved, &meter);
        change = std::max(change, meter.change());
        if (change > kAudibleChange) break;
    }
    return change;
}

/** The defaults with what `p`'s section needs to sound. */
Patch defaultPatchFor(const Parameter& p) {
    for (const Prerequisite& pre : kPrerequisites)
        if (startsWith(p.title, pre.titlePrefix)) return Patch(pre.settings.begin(), pre.settings.end());
    return {};
}

Patch presetPatch(const Sonvar::SynthPresetRecipe& recipe) {
    Patch patch;
    for (const auto& [id, value] : recipe.settings) patch.emplace_back(uint32_t(id), value);
    return patch;
}

/** The number of leading words `a` and `b` share. */
size_t sharedWords(const std::string& a, const std::string& b) {
    size_t words = 0;
    for (size_t i = 0; i <= a.size() && i <= b.size(); ++i) {
        const bool endA = i == a.size() || a[i] == ' ', endB = i == b.size() || b[i] == ' ';
        if (endA && endB) ++words;
        if (endA != endB || (!endA && a[i] != b[i]) || i == a.size() || i == b.size()) break;
    }
    return words;
}

/** A patch to look for `p`'s change on, and what it is called in the report. */
struct Trial {
    std::string name;
    Patch patch;
};

/** Where `p` is looked for, most likely first: the factory presets that set a parameter of its
    section (the most leading words of its title shared first), the defaults with what its
    section needs, then the other presets in the bank's order. Any of them may show the change. */
std::vector<Trial> trialsFor(const Parameter& p) {
    std::vector<std::pair<size_t, const Sonvar::SynthPresetRecipe*>> ranked;
    for (const Sonvar::SynthPresetRecipe& recipe : Sonvar::synthPresetRecipes()) {
        if (recipe.settings.empty()) continue;
        size_t shared = 0;
        for (const auto& setting : recipe.settings)
            shared = std::max(shared, sharedWords(p.title, table().presetTitles.at(uint32_t(setting.first))));
        ranked.emplace_back(shared, &recipe);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Trial> trials;
    bool defaultsTried = false;
    for (const auto& [shared, recipe] : ranked) {
        if (shared < kSectionWords && !defaultsTried) {
            trials.push_back({"the default patch", defaultPatchFor(p)});
            defaultsTried = true;
        }
        trials.push_back({std::string("\"") + recipe->name + "\"", presetPatch(*recipe)});
    }
    if (!defaultsTried) trials.push_back({"the default patch", defaultPatchFor(p)});
    return trials;
}

class SynthParameterAuditTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(SynthParameterAuditTest, EveryParameterMovedAcrossItsRangeChangesTheSound) {
    const std::vector<Parameter>& all = table().parameters;
    ASSERT_GT(all.size(), 250u);
    const std::vector<float> once = renderNote({});
    ASSERT_EQ(SynthTesting::relativeDifference(once, renderNote({}), 0, once.size()), 0.0)
        << "the same patch renders the same";
    const int32_t chunk = GetParam();
    for (size_t i = size_t(chunk); i < all.size(); i += kChunks) {
        const Parameter& p = all[i];
        if (const auto listed = kSilentByDesign.find(p.title); listed != kSilentByDesign.end()) {
            std::printf("%4u %-32s listed: %s\n", p.id, p.title.c_str(), listed->second);
            continue;
        }
        double change = 0;
        std::string heardOn;
        for (const Trial& trial : trialsFor(p)) {
            change = changeOn(p, trial.patch);
            heardOn = trial.name;
            if (change > kAudibleChange) break;
        }
        std::printf("%4u %-32s change %.3g on %s\n", p.id, p.title.c_str(), change, heardOn.c_str());
        EXPECT_GT(change, kAudibleChange)
            << p.id << " \"" << p.title << "\" changes nothing heard on the defaults or any factory preset";
    }
}

INSTANTIATE_TEST_SUITE_P(Chunks, SynthParameterAuditTest, ::testing::Range(0, kChunks));

} // namespace
