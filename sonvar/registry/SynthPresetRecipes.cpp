#include "sonvar/registry/SynthPresetRecipes.h"

#include <initializer_list>

namespace Sonvar {

namespace {

using Settings = std::vector<std::pair<int32_t, double>>;

// Parameter ids the recipes set.
constexpr int32_t kOsc1Octave = 16;
constexpr int32_t kOsc1Wave = 20;
constexpr int32_t kOsc2Wave = 36;
constexpr int32_t kOsc2Fine = 34;
constexpr int32_t kFilterCutoff = 66;
constexpr int32_t kFilterResonance = 67;
constexpr int32_t kFilterEnvAmount = 69;
constexpr int32_t kAmpAttack = 96;
constexpr int32_t kAmpRelease = 99;
constexpr int32_t kReverbEnable = 520;
constexpr int32_t kResonatorEnable = 708;
constexpr int32_t kArpEnable = 1100;
/** Per LFO 1..4. */
constexpr int32_t kLfoWaveform[4] = {112, 128, 625, 631};
constexpr int32_t kLfoFrequency[4] = {114, 130, 627, 633};
constexpr int32_t kLfoSyncMode[4] = {140, 142, 629, 635};
constexpr int32_t kLfoRetrigger[4] = {141, 143, 630, 636};
constexpr int32_t kLfoPhase[4] = {118, 134, 136, 138};
/** The third envelope: level 0, attack, level 1, decay, sustain, release, level 4. */
constexpr int32_t kEnv3[7] = {680, 681, 682, 683, 684, 685, 686};
/** Per resonator band low, mid, high: its LFO's depth; per resonator LFO 1..3: tempo sync. */
constexpr int32_t kResonatorLfoDepth[3] = {714, 724, 734};
constexpr int32_t kResonatorLfoSync[3] = {764, 774, 784};
constexpr int32_t kResonatorLfoFrequency[3] = {762, 772, 782};

/** Arpeggio controllers 1..3: destination, depth; the resonator bands' controller source and depth. */
constexpr int32_t kArpCtrlDest[3] = {1133, 1134, 1135};
constexpr int32_t kArpCtrlDepth[3] = {1118, 1119, 1120};
constexpr int32_t kResonatorCtrlSource[3] = {715, 725, 735};
constexpr int32_t kResonatorCtrlDepth[3] = {716, 726, 736};
/** The first arpeggio step's controller values 1..3. */
constexpr int32_t kFirstStepControl[3] = {2053, 2054, 2055};

constexpr double kSaw = 2.0 / 3.0;
constexpr double kTriangle = 1.0 / 3.0;
constexpr double kOn = 1.0;
/** LFO 1 and 2 retrigger "Each"; LFO 3 and 4 retrigger "On". */
constexpr double kRetrigger = 1.0;
/** Sync mode "Tempo". */
constexpr double kTempo = 0.5;
/** LFO waveform "Tri" of Sine, Tri, Saw, Squ, S&H1, S&H2. */
constexpr double kLfoTriangle = 0.2;

// The matrix lists: 41 sources (the modifier 42), 131 destinations.
enum class Source { LFO1 = 1, LFO2 = 2, Env3 = 6, KeyFollow = 9, Velocity = 10, LFO3 = 12, LFO4 = 13, Noise = 21 };
enum class Dest { Pitch = 1, Cutoff = 2, Level = 9, Pan = 12 };
constexpr double kSourceSteps = 40.0;
constexpr double kDestinationSteps = 130.0;

/** Matrix row `row` (1..16) from `source` to `dest` at `depth` (-1..1). */
Settings route(int32_t row, Source source, Dest dest, double depth) {
    const int32_t first = 810 + 10 * (row - 1);
    const int32_t depthId = 161 + 2 * (row - 1);
    return {{first, double(source) / kSourceSteps},
            {first + 2, double(dest) / kDestinationSteps},
            {depthId, 0.5 + depth / 2}};
}

/** LFO `lfo` (1..4) restarting with each note at `phase` (0..1 of its range). */
Settings retriggered(int32_t lfo, double phase) {
    return {{kLfoRetrigger[lfo - 1], kRetrigger}, {kLfoPhase[lfo - 1], phase}};
}

/** LFO `lfo` (1..4) following the tempo. */
Settings synced(int32_t lfo) {
    return {{kLfoSyncMode[lfo - 1], kTempo}};
}

/** A third envelope that rises to full, settles at 60 % and falls below zero on release. */
Settings swellingEnvelope() {
    return {{kEnv3[0], 0.5}, {kEnv3[1], 0.15}, {kEnv3[2], 1.0}, {kEnv3[3], 0.3},
            {kEnv3[4], 0.8}, {kEnv3[5], 0.3},  {kEnv3[6], 0.3}};
}

Settings joined(std::initializer_list<Settings> parts) {
    Settings all;
    for (const Settings& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<SynthPresetRecipe> makeRecipes() {
    return {
        {"Init Preset", {}},
        {"Saw Lead", {{kOsc1Wave, kSaw}, {kOsc2Wave, kSaw}, {kOsc2Fine, 0.53}, {kFilterCutoff, 0.7},
                      {kFilterResonance, 0.3}}},
        {"Soft Pad", {{kOsc1Wave, kTriangle}, {kOsc2Wave, kSaw}, {kFilterCutoff, 0.6}, {kAmpAttack, 0.5},
                      {kAmpRelease, 0.6}, {kReverbEnable, kOn}}},
        {"Bass Arp", {{kOsc1Wave, kSaw}, {kFilterCutoff, 0.5}, {kFilterEnvAmount, 0.8}, {kArpEnable, kOn}}},
        // Vibrato from LFO 1, a tempo auto-pan from LFO 4, an envelope-3 filter swell and
        // velocity on the level.
        {"Vibrato Lead",
         joined({{{kOsc1Wave, kSaw}, {kOsc2Wave, kSaw}, {kFilterCutoff, 0.55}, {kFilterResonance, 0.25},
                   {kLfoFrequency[0], 0.7}},
                 retriggered(1, 0.25), retriggered(4, 0.5), synced(4), swellingEnvelope(),
                 route(1, Source::LFO1, Dest::Pitch, 0.1), route(2, Source::LFO4, Dest::Pan, 0.8),
                 route(3, Source::Env3, Dest::Cutoff, 0.6), route(4, Source::Velocity, Dest::Level, 0.5)})},
        // Tremolo from LFO 2, a tempo filter sweep from LFO 1, a tempo pan from LFO 3 and a
        // slow pitch drift from LFO 4.
        {"Tremolo Sweep Keys",
         joined({{{kOsc1Wave, kSaw}, {kOsc2Wave, kTriangle}, {kFilterCutoff, 0.5}, {kFilterResonance, 0.4},
                   {kLfoFrequency[1], 0.75}, {kLfoWaveform[3], kLfoTriangle}},
                 retriggered(1, 0.5), synced(1), retriggered(2, 0.25), retriggered(3, 0.25), synced(3),
                 retriggered(4, 0.75),
                 route(5, Source::LFO2, Dest::Level, 0.7), route(6, Source::LFO1, Dest::Cutoff, 0.7),
                 route(7, Source::LFO3, Dest::Pan, 0.9), route(8, Source::LFO4, Dest::Pitch, 0.05),
                 route(9, Source::KeyFollow, Dest::Cutoff, 0.3)})},
        // LFO 4 and noise on the filter, LFO 3 wobbling the pitch, LFO 2 on the pan in tempo
        // and envelope 3 on pitch and pan.
        {"Wobble Bass",
         joined({{{kOsc1Wave, kSaw}, {kOsc1Octave, 0.4}, {kFilterCutoff, 0.45}, {kFilterResonance, 0.5},
                   {kLfoFrequency[2], 0.7}},
                 retriggered(2, 0.5), synced(2), retriggered(3, 0.5), swellingEnvelope(),
                 route(10, Source::LFO4, Dest::Cutoff, 0.6), route(11, Source::LFO3, Dest::Pitch, 0.08),
                 route(12, Source::LFO2, Dest::Pan, 0.9), route(13, Source::Noise, Dest::Cutoff, 0.3),
                 route(14, Source::Env3, Dest::Pitch, 0.05), route(15, Source::Velocity, Dest::Cutoff, 0.4),
                 route(16, Source::Env3, Dest::Pan, 0.7)})},
        // The resonator's bands swept by its three LFOs, the third in tempo.
        {"Resonator Drift Pad",
         {{kOsc1Wave, kSaw}, {kOsc2Wave, kSaw}, {kOsc2Fine, 0.53}, {kOsc1Octave, 0.8}, {kResonatorEnable, kOn},
          {kResonatorLfoDepth[0], 0.9}, {kResonatorLfoDepth[1], 0.9}, {kResonatorLfoDepth[2], 0.9},
          {kResonatorLfoFrequency[0], 0.7}, {kResonatorLfoFrequency[1], 0.6}, {kResonatorLfoSync[2], kOn}}},
        // The arpeggio's step controllers on cutoff, pan and pitch; the resonator's bands swept
        // by its first two LFOs in tempo and the third free.
        {"Resonator Steps Arp",
         {{kOsc1Wave, kSaw}, {kOsc1Octave, 0.8}, {kFilterCutoff, 0.6}, {kArpEnable, kOn}, {kResonatorEnable, kOn},
          {kResonatorLfoDepth[0], 0.9}, {kResonatorLfoDepth[1], 0.9}, {kResonatorLfoDepth[2], 0.9},
          {kResonatorLfoSync[0], kOn}, {kResonatorLfoSync[1], kOn}, {kResonatorLfoFrequency[2], 0.7},
          {kFirstStepControl[0], 1.0}, {kFirstStepControl[1], 0.3}, {kFirstStepControl[2], 0.6},
          {kArpCtrlDest[0], double(Dest::Cutoff) / kDestinationSteps}, {kArpCtrlDepth[0], 0.8},
          {kArpCtrlDest[1], double(Dest::Pan) / kDestinationSteps}, {kArpCtrlDepth[1], 0.9},
          {kArpCtrlDest[2], double(Dest::Pitch) / kDestinationSteps}, {kArpCtrlDepth[2], 0.55},
          {kResonatorCtrlSource[1], 0.5}, {kResonatorCtrlSource[2], 1.0}, {kResonatorCtrlDepth[0], 0.9},
          {kResonatorCtrlDepth[1], 0.9}, {kResonatorCtrlDepth[2], 0.9}}},
    };
}

} // namespace

const std::vector<SynthPresetRecipe>& synthPresetRecipes() {
    static const std::vector<SynthPresetRecipe> recipes = makeRecipes();
    return recipes;
}

const SynthPresetRecipe* findSynthPresetRecipe(std::string_view name) {
    for (const SynthPresetRecipe& recipe : synthPresetRecipes())
        if (name == recipe.name) return &recipe;
    return nullptr;
}

} // namespace Sonvar
