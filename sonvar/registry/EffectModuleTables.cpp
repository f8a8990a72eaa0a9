#include "sonvar/registry/EffectModuleTables.h"

#include <cmath>
#include <vector>

#include "sonvar/core/ParameterTypeFloatExp.h"
#include "sonvar/core/ParameterTypeInt.h"
#include "sonvar/core/ParameterTypeMenuStringList.h"
#include "sonvar/core/ParameterTypeMidiController.h"
#include "sonvar/core/ParameterTypeSinhFloat.h"
#include "sonvar/core/ParameterTypeStringList.h"
#include "sonvar/core/ParameterTypedBLevelnoInfFloat.h"
#include "sonvar/registry/AmpFilterEnvelopeTables.h"
#include "sonvar/registry/SharedParameterTypes.h"
#include "sonvar/voice/Filter.h"
#include "sonvar/voice/LFO.h"

namespace Sonvar {

namespace {

constexpr int32_t kBypassFlag = 0x10000;
constexpr int32_t kUnreadFlag = 0x40000000;

/** The 18 note lengths of the modulation effects' tempo sync. */
ParameterType* newSyncNoteList() {
    return new ParameterTypeStringList(18, {u"1/1", u"1/2", u"1/4", u"1/8", u"1/16", u"1/32", u"1/1T", u"1/2T", u"1/4T",
                                            u"1/8T", u"1/16T", u"1/32T", u"1/1D", u"1/2D", u"1/4D", u"1/8D", u"1/16D",
                                            u"1/32D"});
}

} // namespace

const ParameterTable& gainParameterTable() {
    return tableOnce([] {
        const SharedParameterTypes& t = sharedParameterTypes();
        static ParameterType* autoAux = new ParameterTypeStringList(5, {u"Off", u"Aux 1", u"Aux 2", u"Aux 3", u"Aux 4"});
        return std::vector<ParameterDef>{
            tableRow(1, u"Input", "Gain", t.typeLevel12dB, 0, 0.5),
            tableRow(3, u"Send Level", "SendGain", t.typeDecibelExp96, 0, 0.0),
            tableRow(4, u"Bypass", "Bypass", t.typeOffOn, kBypassFlag, 0.0),
            tableRow(5, u"Enable", "Enable", t.typeOffOn, 0, 1.0),
            tableRow(6, u"Apply Slot Gain", "ApplySlotGain", t.typeOffOn, kUnreadFlag, 0.0),
            tableRow(7, u"Apply Bus Gain", "ApplyBusGain", t.typeOffOn, kUnreadFlag, 0.0),
            tableRow(8, u"Auto Aux Mode", "AutoAux", autoAux, 0, 0.0),
        };
    });
}

const ParameterTable& reverbParameterTable() {
    return tableOnce([] {
        const SharedParameterTypes& t = sharedParameterTypes();
        static ParameterType* erLowCut = new ParameterTypeFloatExp(u"Hz", u"%.0f", 0, 20.0, 1000.0, 0.0f);
        static ParameterType* erHighCut = new ParameterTypeFloatExp(u"Hz", u"%.0f", 0, 1000.0, 20000.0, 0.0f);
        static ParameterType* lowFreq = new ParameterTypeFloatExp(u"Hz", u"%.0f", 0, 20.0, 2000.0, 0.0f);
        static ParameterType* highFreq = new ParameterTypeFloatExp(u"Hz", u"%.0f", 0, 2000.0, 20000.0, 0.0f);
        static ParameterType* highCut = new ParameterTypeFloatExp(u"Hz", u"%.0f", 0, 50.0, 20000.0, 0.0f);
        static ParameterType* tailDelay = new ParameterTypeFloatExp(u"ms", u"%.0f", 0, 0.0, 100.0, 500.0, 0.0f);
        static ParameterType* predelay = new ParameterTypeFloat(u"ms", u"%.0f", 0, 0.0, 500.0, 0.0f);
        static ParameterType* output = new ParameterTypeFloat(u"dB", u"%.0f", 0, -24.0, 12.0, 0.0f);
        static ParameterType* erType = new ParameterTypeStringList(4, {u"Off", u"Hall", u"Chamber", u"Studio"});
        static ParameterType* chorusRate = new ParameterTypeFloatExp(u"Hz", u"%.2f", 2, 0.01, 0.25, 1.0, 0.0f);
        ParameterType* percent = t.typePercent100Int;
        return std::vector<ParameterDef>{
            tableRow(13, u"Room Size", "RoomSize", percent, 0, 1.0),
            tableRow(1, u"Predelay", "Predelay", predelay, 0, 0.0),
            tableRow(0, u"Mix", "Mix", percent, 0, 0.5),
            tableRow(2, u"ER Type", "ERSelect", erType, 0, 1.0 / 3.0),
            tableRow(3, u"ER Size", "ERSize", percent, 0, 1.0),
            tableRow(4, u"ER Low Cut", "ERLowCut", erLowCut, 0, 0.0),
            tableRow(5, u"ER High Cut", "ERHighCut", erHighCut, 0, expNormalizedGeometric(4800.0, 1000.0, 20000.0)),
            tableRow(6, u"ER/Tail Mix", "ERMix", percent, 0, 0.5),
            tableRow(7, u"Tail Delay", "TailDelay", tailDelay, 0, 0.0),
            tableRow(8, u"Time", "TailMainTime", percent, 0, 0.5),
            tableRow(9, u"Low Time", "TailLowTime", t.typePercentBipolar100Int, 0, 0.625),
            tableRow(10, u"High Time", "TailHighTime", t.typePercentBipolar100Int, 0, 0.0),
            tableRow(11, u"Low Freq", "TailLowFreq", lowFreq, 0, expNormalizedGeometric(360.0, 20.0, 2000.0)),
            tableRow(12, u"High Freq", "TailHighFreq", highFreq, 0, expNormalizedGeometric(3600.0, 2000.0, 20000.0)),
            tableRow(14, u"Shape", "Shape", percent, 0, 0.0),
            tableRow(15, u"Density", "Density", percent, 0, 1.0),
            tableRow(16, u"High Cut", "HighCutFreq", highCut, 0, expNormalizedGeometric(4800.0, 50.0, 20000.0)),
            tableRow(17, u"Width", "OutputWidth", percent, 0, 1.0),
            tableRow(18, u"Output", "OutputGain", output, kUnreadFlag, 2.0 / 3.0),
            tableRow(19, u"Bypass", "Bypass", t.typeOffOn, kBypassFlag, 0.0),
            tableRow(21, u"Enable", "Enable", t.typeOffOn, 0, 1.0),
            tableRow(22, u"Chorusing Enable", "ChorusingEnable", t.typeOffOn, 0, 0.0),
            tableRow(23, u"Chorusing Depth", "ChorusingDepth", percent, 0, 0.25),
            tableRow(24, u"Chorusing Rate", "ChorusingRate", chorusRate, 0, 0.25),
        };
    });
}

const ParameterTable& chorusFlangerParameterTable() {
    return tableOnce([] {
        const SharedParameterTypes& t = sharedParameterTypes();
        static ParameterType* type = new ParameterTypeStringList(2, {u"Short", u"Long"});
        static ParameterType* clip = new ParameterTypeStringList(2, {u"Soft", u"Hard"});
        static ParameterType* steps = new ParameterTypeInt(3, 32, u"", u"%.0f", 1);
        static ParameterType* rate = new ParameterTypeFloatExp(u"Hz", u"%.2f", 2, 0.01, 1.0, 10.0, 0.0f);
        static ParameterType* phase = new ParameterTypeFloat(u"deg", u"%.0f", 0, 0.0, 180.0, 0.0f);
        static ParameterType* syncNote = newSyncNoteList();
        ParameterType* percent = t.typePercent100Int;
        return std::vector<ParameterDef>{
            tableRow(1, u"Type", "Type", type, 0, 0.0),
            tableRow(2, u"Rate", "Rate", rate, 0, 0.5),
            tableRow(3, u"S&H Steps", "Steps", steps, 0, 13.0 / 29.0),
            tableRow(4, u"S&H Smooth", "Smooth", percent, 0, 0.0),
            tableRow(5, u"Depth", "Depth", percent, 0, 0.5),
            tableRow(6, u"Phase", "Phase", phase, 0, 0.5),
            tableRow(7, u"Shape", "Shape", percent, 0, 0.5),
            tableRow(8, u"Random", "Random", percent, kUnreadFlag, 0.0),
            tableRow(9, u"S&H Mix", "SnHMix", percent, 0, 0.0),
            tableRow(10, u"ClipMode", "Clip", clip, kUnreadFlag, 0.0),
            tableRow(11, u"Feedback", "FB", t.typePercentBipolar100Int, 0, 0.5),
            tableRow(12, u"Cross FB", "X-FB", percent, 0, 0.0),
            tableRow(13, u"Tone", "Tone", percent, 0, 1.0),
            tableRow(14, u"Bypass", "Bypass", t.typeOffOn, kBypassFlag, 0.0),
            tableRow(15, u"Mix", "Mix", percent, 0, 0.5),
            tableRow(16, u"Enable", "Enable", t.typeOffOn, 0, 1.0),
            tableRow(17, u"Tempo Sync", "temposync", t.typeOffOn, 0, 0.0),
            tableRow(18, u"Sync Note", "syncnote", syncNote, 0, 2.0 / 17.0),
        };
    });
}

const ParameterTable& vintageEnsembleParameterTable() {
    return tableOnce([] {
        const SharedParameterTypes& t = sharedParameterTypes();
        static ParameterType* rate = new ParameterTypeFloatExp(u"Hz", u"%.2f", 2, 0.01, 1.0, 10.0, 0.0f);
        static ParameterType* syncNote = newSyncNoteList();
        static ParameterType* shimmerRate = new ParameterTypeFloat(u"", u"%.1f", 1, 0.0, 10.0, 0.0f);
        static ParameterType* shimmer = new ParameterTypeFloat(u"%", u"%.0f", 0, 0.0, 100.0, 0.0f);
        static ParameterType* phase = new ParameterTypeFloat(u"deg", u"%.0f", 0, 0.0, 180.0, 0.0f);
        static ParameterType* lowCut = new ParameterTypeFloatExp(u"Hz", u"%.0f", 0, 20.0, 1500.0, 0.0f);
        static ParameterType* highCut = new ParameterTypeFloatExp(u"Hz", u"%.0f", 0, 1500.0, 20000.0, 0.0f);
        static ParameterType* fxLevel = new ParameterTypedBLevelnoInfFloat(u"dB", u"%.1f", 1, -12.0, 12.0);
        ParameterType* percent = t.typePercent100Int;
        return std::vector<ParameterDef>{
            tableRow(1, u"Rate", "Rate", rate, 0, expNormalizedWithMid(double(0.69f), 0.01, 1.0, 10.0)),
            tableRow(2, u"Tempo Sync", "temposync", t.typeOffOn, 0, 0.0),
            tableRow(3, u"Sync Note", "syncnote", syncNote, 0, 2.0 / 17.0),
            tableRow(4, u"Shimmer Rate", "shimmerRate", shimmerRate, 0, 0.89),
            tableRow(5, u"Depth", "Depth", percent, 0, 0.45),
            tableRow(6, u"Shimmer", "Shimmer", shimmer, 0, 0.38),
            tableRow(7, u"Phase", "Phase", phase, kUnreadFlag, 2.0 / 3.0),
            tableRow(8, u"Shape", "Shape", percent, kUnreadFlag, 0.25),
            tableRow(9, u"Low Cut", "LowCut", lowCut, 0, expNormalizedGeometric(632.0, 20.0, 1500.0)),
            tableRow(10, u"High Cut", "HighCut", highCut, 0, expNormalizedGeometric(7940.0, 1500.0, 20000.0)),
            tableRow(11, u"Width", "StereoWidth", percent, kUnreadFlag, 1.0),
            tableRow(12, u"Mix", "Mix", percent, 0, 1.0),
            tableRow(13, u"FX Level", "OutLevel", fxLevel, 0, 0.875),
            tableRow(14, u"Bypass", "Bypass", t.typeOffOn, kBypassFlag, 0.0),
            tableRow(15, u"Enable", "Enable", t.typeOffOn, 0, 1.0),
        };
    });
}

const ParameterTable& resonatorParameterTable() {
    return tableOnce([] {
        const SharedParameterTypes& t = sharedParameterTypes();
        static ParameterType* shape = new ParameterTypeMenuStringList(
            0, {u"Low-Pass 1", u"Low-Pass 2", u"Band-Pass 1", u"Band-Pass 2", u"High-Pass 1", u"High-Pass 2", u"Peak 1",
                u"Peak 2", u"Bat 1", u"Bat 2", u"Wings 1", u"Wings 2", u"Wings 3", u"Wings 4"});
        static ParameterType* cutoffs[3] = {new ParameterTypeFloatExp(u"Hz", u"%.0f", 0, 30.0, 1500.0, 1.0f),
                                            new ParameterTypeFloatExp(u"Hz", u"%.0f", 0, 150.0, 4500.0, 1.0f),
                                            new ParameterTypeFloatExp(u"Hz", u"%.0f", 0, 1500.0, 15000.0, 1.0f)};
        static ParameterType* modulation = new ParameterTypeSinhFloat(u"", u"%.1f", 1, -100.0, 100.0,
                                                                      double(1.0f / std::sinh(1.386295f)),
                                                                      double(1.386295f), 0.1f);
        static ParameterType* lfoSource = new ParameterTypeMenuStringList(0, {u"LFO 1", u"LFO 2", u"LFO 3"});
        static ParameterType* lfoFreq = new ParameterTypeFloatExp(u"Hz", u"%.2f", 2, 0.01, 1.0, 30.0, 0.0f);
        static ParameterType* controller = new ParameterTypeMidiController(true, u"", u"-");
        ParameterType* resonance = filterParameterTable().find(Filter::kResonance)->type;
        ParameterType* waveform = LFO::parameterType(LFO::kWaveformId);
        ParameterType* syncNote = LFO::parameterType(LFO::kSyncNoteId);
        constexpr int32_t kMenuFlag = 0x2000000;
        constexpr int32_t kMonitorFlags = 0x200002;
        struct BandNames {
            const char16_t* titles[8];
            const char* keys[8];
            double cutoffDefault, sourceDefault;
        };
        static const BandNames bands[3] = {
            {{u"Low Cutoff", u"Low Resonance", u"Low Gain", u"Low LFO Source", u"Low LFO Modulation",
              u"Low Controller Source", u"Low Controller Modulation", u"Low Controller Bipolar"},
             {"LowCutoff", "LowResonance", "LowGain", "LowLFOSource", "LowLFOMod", "LowCtrlSource", "LowCtrlMod",
              "LowCtrlBipolar"},
             0.41140809655189514, 0.0},
            {{u"Mid Cutoff", u"Mid Resonance", u"Mid Gain", u"Mid LFO Source", u"Mid LFO Modulation",
              u"Mid Controller Source", u"Mid Controller Modulation", u"Mid Controller Bipolar"},
             {"MidCutoff", "MidResonance", "MidGain", "MidLFOSource", "MidLFOMod", "MidCtrlSource", "MidCtrlMod",
              "MidCtrlBipolar"},
             0.4075900912284851, 0.5},
            {{u"High Cutoff", u"High Resonance", u"High Gain", u"High LFO Source", u"High LFO Modulation",
              u"High Controller Source", u"High Controller Modulation", u"High Controller Bipolar"},
             {"HighCutoff", "HighResonance", "HighGain", "HighLFOSource", "HighLFOMod", "HighCtrlSource", "HighCtrlMod",
              "HighCtrlBipolar"},
             0.2041199654340744, 1.0},
        };
        static const char16_t* lfoTitles[3][7] = {
            {u"LFO 1 Waveform", u"LFO 1 Shape", u"LFO 1 Freq", u"LFO 1 Sync Note", u"LFO 1 Tempo Sync",
             u"LFO 1 Phase Spread", u"LFO 1 Phase Monitor"},
            {u"LFO 2 Waveform", u"LFO 2 Shape", u"LFO 2 Freq", u"LFO 2 Sync Note", u"LFO 2 Tempo Sync",
             u"LFO 2 Phase Spread", u"LFO 2 Phase Monitor"},
            {u"LFO 3 Waveform", u"LFO 3 Shape", u"LFO 3 Freq", u"LFO 3 Sync Note", u"LFO 3 Tempo Sync",
             u"LFO 3 Phase Spread", u"LFO 3 Phase Monitor"}};
        static const char* lfoKeys[3][7] = {
            {"LFO1Waveform", "LFO1Shape", "LFO1Freq", "LFO1SyncNote", "LFO1TempoSync", "LFO1PhaseSpread", "LFO1PhaseMon"},
            {"LFO2Waveform", "LFO2Shape", "LFO2Freq", "LFO2SyncNote", "LFO2TempoSync", "LFO2PhaseSpread", "LFO2PhaseMon"},
            {"LFO3Waveform", "LFO3Shape", "LFO3Freq", "LFO3SyncNote", "LFO3TempoSync", "LFO3PhaseSpread", "LFO3PhaseMon"}};
        std::vector<ParameterDef> rows{
            tableRow(1, u"Enable", "Enable", t.typeOffOn, 0, 1.0),
            tableRow(2, u"Bypass", "Bypass", t.typeOffOn, kBypassFlag, 0.0),
            tableRow(3, u"Shape", "Shape", shape, kMenuFlag, 0.0),
            tableRow(4, u"Mix", "Mix", t.typePercent100Int, 0, 1.0),
            tableRow(5, u"Cutoff Spread", "CutoffSpread", t.typePercentBipolar100Int, 0, 0.5),
        };
        for (int32_t b = 0; b < 3; ++b) {
            const BandNames& n = bands[b];
            const int32_t id = 10 + 10 * b;
            rows.push_back(tableRow(id, n.titles[0], n.keys[0], cutoffs[b], 0, n.cutoffDefault));
            rows.push_back(tableRow(id + 1, n.titles[1], n.keys[1], resonance, 0, 0.5));
            rows.push_back(tableRow(id + 2, n.titles[2], n.keys[2], t.typePercent100Int, 0, 1.0));
            rows.push_back(tableRow(id + 3, n.titles[3], n.keys[3], lfoSource, kMenuFlag, n.sourceDefault));
            rows.push_back(tableRow(id + 4, n.titles[4], n.keys[4], modulation, 0, 0.5));
            rows.push_back(tableRow(id + 5, n.titles[5], n.keys[5], controller, kUnreadFlag | kMenuFlag, 0.0));
            rows.push_back(tableRow(id + 6, n.titles[6], n.keys[6], modulation, kUnreadFlag, 0.5));
            rows.push_back(tableRow(id + 7, n.titles[7], n.keys[7], t.typeOffOn, kUnreadFlag, 0.0));
        }
        for (int32_t l = 0; l < 3; ++l) {
            const int32_t id = 110 + 10 * l;
            rows.push_back(tableRow(id, lfoTitles[l][0], lfoKeys[l][0], waveform, 0x6000000, 0.0));
            rows.push_back(tableRow(id + 1, lfoTitles[l][1], lfoKeys[l][1], t.typePercent100Int, 0, 0.0));
            rows.push_back(tableRow(id + 2, lfoTitles[l][2], lfoKeys[l][2], lfoFreq, 0, 0.5));
            rows.push_back(tableRow(id + 3, lfoTitles[l][3], lfoKeys[l][3], syncNote, 0, 9.0 / 22.0));
            rows.push_back(tableRow(id + 4, lfoTitles[l][4], lfoKeys[l][4], t.typeOffOn, 0, 0.0));
            rows.push_back(tableRow(id + 5, lfoTitles[l][5], lfoKeys[l][5], t.typePercentBipolar100Int, 0, 0.5));
            rows.push_back(tableRow(id + 9, lfoTitles[l][6], lfoKeys[l][6], t.typePercent100, kMonitorFlags, 0.0));
        }
        return rows;
    });
}

} // namespace Sonvar
