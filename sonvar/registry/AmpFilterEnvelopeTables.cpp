#include "sonvar/registry/AmpFilterEnvelopeTables.h"

#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/core/ParameterTypeFloatExp.h"
#include "sonvar/core/ParameterTypeInt.h"
#include "sonvar/core/ParameterTypeMenuStringList.h"
#include "sonvar/core/ParameterTypeSinhFloat.h"
#include "sonvar/core/ParameterTypeStringList.h"
#include "sonvar/voice/EnvelopePoints.h"
#include "sonvar/voice/FilterShape.h"
#include "sonvar/registry/NamedParameterTypes.h"
#include "sonvar/registry/SharedParameterTypes.h"

namespace Sonvar {

namespace {

constexpr int32_t kReportedFlag = 0x2000000;
constexpr int32_t kDriveStageFlag = 0x40000000;

/** The types of the three tables; they live as long as the process. */
struct AmpFilterEnvelopeTypes {
    ParameterType* offOn = sharedParameterTypes().typeOffOn;
    ParameterType* midiNotePadded = sharedParameterTypes().typeMidiNotePadded;
    ParameterType* percentBipolar1 = sharedParameterTypes().typePercentBipolar1;
    ParameterType* percent100Int = sharedParameterTypes().typePercent100Int;
    ParameterType* percentBipolar100Int = sharedParameterTypes().typePercentBipolar100Int;
    ParameterType* percentBipolar200Int = sharedParameterTypes().typePercentBipolar200Int;
    ParameterType* int127 = sharedParameterTypes().typeInt127;

    ParameterType* filterTypes = new ParameterTypeMenuStringList(
        0, {u"Off", u"Classic", u"Tube Drive", u"Hard Clip", u"Bit Red", u"Rate Red", u"Rate Red KF", u"Sonvar 3",
             u"Waldorf", u"Eco", u"Sampler"});
    ParameterType* cutoff = new ParameterTypeFloatExp(u"Hz", u"%.0f", 0, 10.0, 22000.0, 1.0f);
    ParameterType* resonance = new ParameterTypeFloat(u"", u"%.0f", 0, 0.0, 100.0, 0.0f);
    ParameterType* filterEnvAmount = new ParameterTypeSinhFloat(u"", u"%.0f", 0, -100.0, 100.0, 0.5333329439163208,
                                                                1.386294960975647, 0.0f);
    ParameterType* filterModes = new ParameterTypeMenuStringList(
        0, {u"Single", u"Dual Serial", u"Dual Parallel", u"Morph 2", u"Morph 4", u"Morph XY"});
    ParameterType* filterShapes = new ParameterTypeFilterShape;
    ParameterType* resoScale = new ParameterTypeFloat(u"", u"%.3f", 3, 0.125, 8.0, 0.0f);
    ParameterType* resoStop = new ParameterTypeFloatExp(u"", u"%.1f", 2, 20.0, 1000.0, 0.0f);
    ParameterType* clipLowPass = new ParameterTypeFloatExp(u"", u"%.1f", 2, 100.0, 10000.0, 0.0f);
    ParameterType* clipHighPass = new ParameterTypeFloatExp(u"", u"%.1f", 2, 20.0, 4000.0, 0.0f);
    ParameterType* clipDrive = new ParameterTypeFloat(u"", u"%.3f", 3, 0.0, 40.0, 0.0f);
    ParameterType* clipPositions = new ParameterTypeStringList(2, {u"Post", u"Pre"});
    ParameterType* gain24dB = new ParameterTypeFloat(u"dB", u"%.1f", 1, -24.0, 24.0, 0.0f);

    ParameterType* level12dB = sharedParameterTypes().typeLevel12dB;
    ParameterType* panLCR = sharedParameterTypes().typePanLCR;
    ParameterType* crossfadeCurve = new ParameterTypeFloat(u"", u"%4.2f", 2, -1.0, 1.0, 0.0f);
    ParameterType* panLaws = new ParameterTypeStringList(4, {u"0dB", u"-3dB", u"-6dB", u"Off"});
    ParameterType* headroom = new ParameterTypeStringList(3, {u"12dB", u"6dB", u"0dB"});

    ParameterType* envelopeModes = new ParameterTypeMPEMode;
    ParameterType* pointIndex = new ParameterTypeInt(1, 32767, u"", u"%.0f", 1);
    ParameterType* velocityCurves = namedParameterTypes().typeVelocityCurve;
    ParameterType* velocitySegments = new ParameterTypeStringList(
        5, {u"Attack", u"Attack + Decay", u"Decay", u"Attack + Release", u"All"});
    ParameterType* envelopePoints = new ParameterTypeEnvelopePoints(false);
    ParameterType* flatEnvelopePoints = new ParameterTypeEnvelopePoints(true);
    ParameterType* playbackPosition = new ParameterTypeFloat(u"", u"%4.2f", 2, 0.0, 128.0, 0.0f);
};

AmpFilterEnvelopeTypes& ampFilterEnvelopeTypes() {
    static AmpFilterEnvelopeTypes* types = new AmpFilterEnvelopeTypes;
    return *types;
}

std::vector<ParameterDef> makeFilterRows() {
    AmpFilterEnvelopeTypes& t = ampFilterEnvelopeTypes();
    return {
        tableRow(1, u"Type", "Type", t.filterTypes, kReportedFlag, 0),
        tableRow(2, u"Cutoff", "Cutoff", t.cutoff, 0, 1),
        tableRow(3, u"Resonance", "Resonance", t.resonance, 0, 0),
        tableRow(4, u"Env Amount", "EnvAmount", t.filterEnvAmount, 0, 0.5),
        tableRow(5, u"Key Follow", "Keytrack", t.percentBipolar200Int, 0, 0.5),
        tableRow(6, u"Center Key", "CenterKey", t.midiNotePadded, 0, double(float(60.0 / 127.0))),
        tableRow(7, u"Fatness", "Fatness", t.percent100Int, 0, 0),
        tableRow(8, u"Velocity", "VelocityToCutoff", t.percentBipolar200Int, 0, 0.5),
        tableRow(49, u"Mode", "Mode", t.filterModes, kReportedFlag, 0),
        tableRow(50, u"Shape A", "ShapeA", t.filterShapes, kReportedFlag, 0),
        tableRow(51, u"Shape B", "ShapeB", t.filterShapes, kReportedFlag, 0),
        tableRow(52, u"Shape C", "ShapeC", t.filterShapes, kReportedFlag, 0),
        tableRow(53, u"Shape D", "ShapeD", t.filterShapes, kReportedFlag, 0),
        tableRow(54, u"Morph X", "MorphX", t.percent100Int, 0, 0),
        tableRow(55, u"Morph Y", "MorphY", t.percent100Int, 0, 0),
        tableRow(60, u"Cutoff Offset", "CutoffOffset", t.percentBipolar100Int, 0, 0.5),
        tableRow(61, u"Reso Offset", "ResoOffset", t.percentBipolar100Int, 0, 0.5),
        tableRow(63, u"Distortion", "Distortion", t.percent100Int, 0, 0),
        tableRow(64, u"Y3 Filter Compatibility", "Y3Compatibility", t.offOn, kReportedFlag, 0),
        tableRow(12, u"Resonance Scale", "ResoScale", t.resoScale, kDriveStageFlag, 0.111111),
        tableRow(13, u"Resonance Stop Frequency", "ResoStop", t.resoStop, kDriveStageFlag, 0.5),
        tableRow(14, u"Clip Low Pass Frequency", "ClipLPFreq", t.clipLowPass, kDriveStageFlag, 0.650515),
        tableRow(15, u"Clip High Pass Frequency", "ClipHPFreq", t.clipHighPass, kDriveStageFlag, 0.4114),
        tableRow(16, u"Clip Drive", "ClipDrive", t.clipDrive, kDriveStageFlag, 0),
        tableRow(17, u"Clip DC", "ClipDC", t.percentBipolar1, kDriveStageFlag, 0.5),
        tableRow(18, u"Clip Clip Mix 1", "ClipMix1", t.percentBipolar1, kDriveStageFlag, 1),
        tableRow(19, u"Clip Clip Mix 2", "ClipMix2", t.percentBipolar1, kDriveStageFlag, 0.5),
        tableRow(20, u"Clip Clip Mix 3", "ClipMix3", t.percentBipolar1, kDriveStageFlag, 0.5),
        tableRow(21, u"Bass Boost", "BassBoost", t.percentBipolar1, kDriveStageFlag, 0.5),
        tableRow(22, u"Clip Position Select", "ClipPosSel", t.clipPositions, kDriveStageFlag, 0),
        tableRow(40, u"Input Gain", "InGain", t.gain24dB, kDriveStageFlag, 0.5),
        tableRow(41, u"Output Gain", "OutGain", t.gain24dB, kDriveStageFlag, 0.5),
        tableRow(42, u"Use Normalized Velocity", "NormalizedVelocity", t.offOn, kReportedFlag, 0),
    };
}

std::vector<ParameterDef> makeAmplifierRows() {
    AmpFilterEnvelopeTypes& t = ampFilterEnvelopeTypes();
    return {
        tableRow(1, u"Level", "Level", t.level12dB, 0, 0.5),
        tableRow(4, u"Bypass Envelope", "BypassEnv", t.offOn, kReportedFlag, 0),
        tableRow(10, u"Key Follow", "LevelKeyFollow", t.percentBipolar200Int, 0, 0.5),
        tableRow(11, u"Level Center Key", "LevelCenterKey", t.midiNotePadded, 0, 60.0 / 127.0),
        tableRow(40, u"Crossfade Pitch", "CrossfadePitch", t.offOn, 0, 0),
        tableRow(41, u"Crossfade Velocity", "CrossfadeVelocity", t.offOn, 0, 0),
        tableRow(42, u"Crossfade LoKey", "CrossfadeKeyLo", t.int127, 0, 0),
        tableRow(43, u"Crossfade HiKey", "CrossfadeKeyHi", t.int127, 0, 0),
        tableRow(44, u"Crossfade LoVel", "CrossfadeVelLo", t.int127, 0, 0),
        tableRow(45, u"Crossfade HiVel", "CrossfadeVelHi", t.int127, 0, 0),
        tableRow(46, u"Crossfade Curve LoKey", "CrossfadeCurveKeyLo", t.crossfadeCurve, 0, 0),
        tableRow(47, u"Crossfade Curve HiKey", "CrossfadeCurveKeyHi", t.crossfadeCurve, 0, 0),
        tableRow(48, u"Crossfade Curve LoVel", "CrossfadeCurveVelLo", t.crossfadeCurve, 0, 0),
        tableRow(49, u"Crossfade Curve HiVel", "CrossfadeCurveVelHi", t.crossfadeCurve, 0, 0),
        tableRow(50, u"Crossfade LoVel Outer", "CrossfadeVelLoOut", t.int127, 0, 0),
        tableRow(51, u"Crossfade HiVel Outer", "CrossfadeVelHiOut", t.int127, 0, 0),
        tableRow(20, u"Pan", "Pan", t.panLCR, 0, 0.5),
        tableRow(21, u"Pan Random", "PanRandom", t.percent100Int, 0, 0),
        tableRow(22, u"Pan Alternate", "PanAlternate", t.percentBipolar100Int, 0, 0.5),
        tableRow(23, u"Pan Alt Reset", "PanAltReset", t.offOn, 0x3000000, 0),
        tableRow(24, u"Pan Mode", "PanLaw", t.panLaws, kReportedFlag, 1.0 / 3.0),
        tableRow(30, u"Pan Key Follow", "PanKeyFollow", t.percentBipolar200Int, 0, 0.5),
        tableRow(31, u"Pan Center Key", "PanCenterKey", t.midiNotePadded, 0, 60.0 / 127.0),
        tableRow(32, u"Use Normalized Velocity", "NormalizedVelocity", t.offOn, kReportedFlag, 0),
        tableRow(33, u"Headroom", "Headroom", t.headroom, 0, 0),
        tableRow(34, u"Expression", "Expression", t.offOn, kReportedFlag, 1),
    };
}

std::vector<ParameterDef> makeEnvelopeRows() {
    AmpFilterEnvelopeTypes& t = ampFilterEnvelopeTypes();
    return {
        tableRow(1, u"Sync", "Sync", t.offOn, kReportedFlag, 0),
        tableRow(2, u"Triplet", "Triplet", t.offOn, kReportedFlag, 0),
        tableRow(3, u"Mode", "Mode", t.envelopeModes, kReportedFlag, 0),
        tableRow(10, u"Loop Start", "LoopStart", t.pointIndex, kReportedFlag, 0),
        tableRow(11, u"Loop End", "LoopEnd", t.pointIndex, kReportedFlag, 1.0 / 32766.0),
        tableRow(15, u"Inverse", "Inverse", t.offOn, kDriveStageFlag, 0),
        tableRow(16, u"Zero Last Level", "ZeroLastLevel", t.offOn, kDriveStageFlag, 1),
        tableRow(17, u"Scale Release", "ScaleRelease", t.offOn, kReportedFlag, 0),
        tableRow(20, u"Sustain Index", "SustainIndex", t.pointIndex, kReportedFlag, 1.0 / 32766.0),
        tableRow(30, u"Velocity", "VelocityToLevel", t.percentBipolar200Int, 0, 0.75),
        tableRow(31, u"Velocity Curve", "VelocityToLevelCurve", t.velocityCurves, kReportedFlag, 0),
        tableRow(32, u"Time Velocity", "VelocityToTime", t.percentBipolar100Int, 0, 0.5),
        tableRow(33, u"Time Velocity Segments", "VelocityToTimeSegment", t.velocitySegments, kReportedFlag, 0),
        tableRow(40, u"Time Key Follow", "KeytrackPreSustain", t.percentBipolar200Int, 0, 0.5),
        tableRow(41, u"Release Key Follow", "KeytrackPostSustain", t.percentBipolar200Int, 0, 0.5),
        tableRow(42, u"Center Key", "CenterKey", t.midiNotePadded, 0, double(float(60.0 / 127.0))),
        tableRow(43, u"Use Normalized Velocity", "NormalizedVelocity", t.offOn, kReportedFlag, 0),
        tableRow(44, u"Y3 Envelope Compatibility", "Y3Compatibility", t.offOn, kReportedFlag, 0),
        tableRow(50, u"Envelope Points", "EnvelopePoints", t.envelopePoints, 0x500000, 0),
        tableRow(100, u"Playback Position", "PlaybackPos", t.playbackPosition, 0x200002, 0),
    };
}

} // namespace

const ParameterTable& filterParameterTable() {
    return tableOnce([] { return makeFilterRows(); });
}

const ParameterTable& amplifierParameterTable() {
    return tableOnce([] { return makeAmplifierRows(); });
}

const ParameterTable& envelopeParameterTable() {
    return tableOnce([] { return makeEnvelopeRows(); });
}

ParameterType* flatEnvelopePointsType() {
    return ampFilterEnvelopeTypes().flatEnvelopePoints;
}

} // namespace Sonvar
