// The stream parameters of every built-in effect, in stream order, with their defaults.

#include "Model/Effects/SNDravikAmpSim.h"
#include "Model/Effects/SNDravikBitReduction.h"
#include "Model/Effects/SNDravikChorus.h"
#include "Model/Effects/SNDravikCompressor.h"
#include "Model/Effects/SNDravikEarlyReflections.h"
#include "Model/Effects/SNDravikEnhancer.h"
#include "Model/Effects/SNDravikFlanger.h"
#include "Model/Effects/SNDravikGate.h"
#include "Model/Effects/SNDravikHallReverb.h"
#include "Model/Effects/SNDravikLimiter.h"
#include "Model/Effects/SNDravikLongDelay.h"
#include "Model/Effects/SNDravikNonLinearReverb.h"
#include "Model/Effects/SNDravikOverdrive.h"
#include "Model/Effects/SNDravikPanTremolo.h"
#include "Model/Effects/SNDravikPhaser.h"
#include "Model/Effects/SNDravikRotarySpeaker.h"
#include "Model/Effects/SNDravikShelfEQ.h"
#include "Model/Effects/SNDravikStereoDelay.h"
#include "Model/Effects/SNDravikStereoWidth.h"
#include "Model/Effects/SNDravikTalkBox.h"
#include "Model/Effects/SNDravikTapeDelay.h"
#include "Model/Effects/SNDravikWahPedal.h"
#include "tests/Model/Effects/EffectTestSupport.h"

namespace tonaro::testing {

// Supplies the table that the parameterised effect tests run over, with one row for each effect. A
// row joins a name and a type id to a factory, the parameters with their accessors and defaults,
// the default dry/wet value and the highest peak allowed for the test loop. The order of the
// parameters is part of the contract: the stream tests write and read the bytes in exactly this
// order, so moving an entry changes the expected stream. The names are used as keys as well, since
// other tests look up their limits and special settings by effect and parameter name.
const std::vector<EffectRow>& familyRows() {
    using C = SNDravikCompressor;
    using G = SNDravikGate;
    using L = SNDravikLimiter;
    using Eq = SNDravikShelfEQ;
    using En = SNDravikEnhancer;
    using W = SNDravikStereoWidth;
    using A = SNDravikAmpSim;
    using O = SNDravikOverdrive;
    using B = SNDravikBitReduction;
    using Wah = SNDravikWahPedal;
    using T = SNDravikTalkBox;
    using Tape = SNDravikTapeDelay;
    using SD = SNDravikStereoDelay;
    using LD = SNDravikLongDelay;
    using Ph = SNDravikPhaser;
    using Fl = SNDravikFlanger;
    using Ch = SNDravikChorus;
    using PT = SNDravikPanTremolo;
    using Ro = SNDravikRotarySpeaker;
    using H = SNDravikHallReverb;
    using N = SNDravikNonLinearReverb;
    using ER = SNDravikEarlyReflections;
    // Built once, on the first call. For a byte field the first number is the default and the
    // second a probe value the tests store; the two must differ, or setting the probe would be no
    // change and raise no flag. AmpSim's model, for example, starts at 4 and is probed with 2. A
    // final false marks a parameter whose setter leaves the update flag alone, such as the
    // feedback of the delays. The delays and reverbs start at a dry/wet value of 0.5, where the
    // dry signal stays audible, and the other effects start at 1.
    static const std::vector<EffectRow> rows = {
        {"Compressor",
         6,
         maker<C>(),
         {floatParam("gain", &C::gain, &C::setGain, 0.5f),
          floatParam("threshold", &C::threshold, &C::setThreshold, 0.4f),
          floatParam("ratio", &C::ratio, &C::setRatio, 0.5f),
          floatParam("attackTime", &C::attackTime, &C::setAttackTime, 0.5f),
          floatParam("releaseTime", &C::releaseTime, &C::setReleaseTime, 0.5f)},
         1.0f,
         3.0f},
        {"Gate",
         15,
         maker<G>(),
         {floatParam("gain", &G::gain, &G::setGain, 0.5f),
          floatParam("threshold", &G::threshold, &G::setThreshold, 0.5f),
          floatParam("range", &G::range, &G::setRange, 1.0f),
          floatParam("attackTime", &G::attackTime, &G::setAttackTime, 0.1f),
          floatParam("releaseTime", &G::releaseTime, &G::setReleaseTime, 0.3f)},
         1.0f,
         1.0f},
        {"Limiter",
         32,
         maker<L>(),
         {floatParam("outputGain", &L::outputGain, &L::setOutputGain, 0.4f),
          floatParam("drive", &L::drive, &L::setDrive, 0.5f),
          floatParam("attackTime", &L::attackTime, &L::setAttackTime, 0.2f),
          floatParam("releaseTime", &L::releaseTime, &L::setReleaseTime, 0.4f)},
         1.0f,
         3.0f},
        {"ShelfEQ",
         3,
         maker<Eq>(),
         {floatParam("outputGain", &Eq::outputGain, &Eq::setOutputGain, 0.5f),
          floatParam("bass", &Eq::bass, &Eq::setBass, 0.5f),
          floatParam("treble", &Eq::treble, &Eq::setTreble, 0.5f)},
         1.0f,
         1.0f},
        {"Enhancer",
         27,
         maker<En>(),
         {floatParam("lowDepth", &En::lowDepth, &En::setLowDepth, 0.5f),
          floatParam("lowTune", &En::lowTune, &En::setLowTune, 0.5f),
          floatParam("highDepth", &En::highDepth, &En::setHighDepth, 0.5f),
          floatParam("highTune", &En::highTune, &En::setHighTune, 0.5f)},
         1.0f,
         3.0f},
        {"StereoWidth",
         19,
         maker<W>(),
         {byteParam("mode", &W::mode, &W::setMode, 1.0f, 3.0f, false),
          floatParam("delay", &W::delay, &W::setDelay, 0.0f),
          floatParam("width", &W::width, &W::setWidth, 0.5f), floatParam("gain", &W::gain, &W::setGain, 0.5f),
          floatParam("low", &W::low, &W::setLow, 0.5f), floatParam("mid", &W::mid, &W::setMid, 0.5f),
          floatParam("high", &W::high, &W::setHigh, 0.5f)},
         1.0f,
         1.0f},
        {"AmpSim",
         8,
         maker<A>(),
         {byteParam("model", &A::model, &A::setModel, 4.0f, 2.0f),
          floatParam("drive", &A::drive, &A::setDrive, 0.5f),
          floatParam("feedback", &A::feedback, &A::setFeedback, 0.0f),
          floatParam("treble", &A::treble, &A::setTreble, 0.5f),
          byteParam("stereo", &A::stereo, &A::setStereo, 1.0f, 0.0f)},
         1.0f,
         2.0f},
        {"Overdrive",
         7,
         maker<O>(),
         {floatParam("drive", &O::drive, &O::setDrive, 0.5f), floatParam("bias", &O::bias, &O::setBias, 0.5f),
          floatParam("outputGain", &O::outputGain, &O::setOutputGain, 0.5f)},
         1.0f,
         1.0f},
        {"BitReduction",
         24,
         maker<B>(),
         {byteParam("mode", &B::mode, &B::setMode, 0.0f, 1.0f),
          floatParam("rate", &B::rate, &B::setRate, 0.5f), floatParam("depth", &B::depth, &B::setDepth, 1.0f),
          floatParam("slew", &B::slew, &B::setSlew, 0.5f)},
         1.0f,
         1.5f},
        {"WahPedal",
         26,
         maker<Wah>(),
         {byteParam("sync", &Wah::sync, &Wah::setSync, 0.0f, 1.0f),
          byteParam("mode", &Wah::mode, &Wah::setMode, 0.0f, 2.0f),
          floatParam("pedal", &Wah::pedal, &Wah::setPedal, 0.5f),
          floatParam("rate", &Wah::rate, &Wah::setRate, 0.5f),
          floatParam("depth", &Wah::depth, &Wah::setDepth, 0.7f),
          floatParam("resonance", &Wah::resonance, &Wah::setResonance, 0.5f),
          floatParam("tracking", &Wah::tracking, &Wah::setTracking, 0.5f)},
         1.0f,
         2.0f},
        {"TalkBox",
         25,
         maker<T>(),
         {byteParam("sync", &T::sync, &T::setSync, 0.0f, 1.0f),
          byteParam("vowel", &T::vowel, &T::setVowel, 0.0f, 5.0f),
          floatParam("rate", &T::rate, &T::setRate, 0.5f), floatParam("depth", &T::depth, &T::setDepth, 0.7f),
          floatParam("attack", &T::attack, &T::setAttack, 0.7f),
          floatParam("release", &T::release, &T::setRelease, 0.2f),
          floatParam("envAmount", &T::envAmount, &T::setEnvAmount, 0.3f)},
         1.0f,
         2.0f},
        {"TapeDelay",
         16,
         maker<Tape>(),
         {byteParam("sync", &Tape::sync, &Tape::setSync, 1.0f, 0.0f),
          floatParam("time", &Tape::time, &Tape::setTime, 0.5f),
          floatParam("feedback", &Tape::feedback, &Tape::setFeedback, 0.8f, false),
          floatParam("vintage", &Tape::vintage, &Tape::setVintage, 0.8f, false),
          floatParam("head1", &Tape::head1, &Tape::setHead1, 1.0f),
          floatParam("head2", &Tape::head2, &Tape::setHead2, 0.8f),
          floatParam("head3", &Tape::head3, &Tape::setHead3, 0.6f),
          floatParam("head4", &Tape::head4, &Tape::setHead4, 0.4f),
          floatParam("pano34", &Tape::pano34, &Tape::setPano34, 0.5f),
          floatParam("volume34", &Tape::volume34, &Tape::setVolume34, 1.0f)},
         0.5f,
         1.5f},
        {"StereoDelay",
         17,
         maker<SD>(),
         {byteParam("sync", &SD::sync, &SD::setSync, 1.0f, 0.0f),
          floatParam("time", &SD::time, &SD::setTime, 0.5f),
          floatParam("damp", &SD::damp, &SD::setDamp, 1.0f, false),
          floatParam("feedback", &SD::feedback, &SD::setFeedback, 0.75f, false),
          floatParam("balance", &SD::balance, &SD::setBalance, 0.5f)},
         0.5f,
         2.5f},
        {"LongDelay",
         18,
         maker<LD>(),
         {byteParam("sync", &LD::sync, &LD::setSync, 1.0f, 0.0f),
          floatParam("time", &LD::time, &LD::setTime, 0.5f),
          floatParam("damp", &LD::damp, &LD::setDamp, 1.0f, false),
          floatParam("feedback", &LD::feedback, &LD::setFeedback, 0.5f, false),
          floatParam("balance", &LD::balance, &LD::setBalance, 0.5f)},
         0.5f,
         2.5f},
        {"Phaser",
         9,
         maker<Ph>(),
         {floatParam("rate", &Ph::rate, &Ph::setRate, 0.5f),
          floatParam("depth", &Ph::depth, &Ph::setDepth, 0.5f),
          floatParam("feedback", &Ph::feedback, &Ph::setFeedback, 0.5f),
          floatParam("stereoWidth", &Ph::stereoWidth, &Ph::setStereoWidth, 0.5f),
          floatParam("phase", &Ph::phase, &Ph::setPhase, 0.5f)},
         1.0f,
         1.5f},
        {"Flanger",
         10,
         maker<Fl>(),
         {floatParam("rate", &Fl::rate, &Fl::setRate, 0.2f),
          floatParam("depth", &Fl::depth, &Fl::setDepth, 0.5f),
          floatParam("feedback", &Fl::feedback, &Fl::setFeedback, 0.5f),
          floatParam("preDelay", &Fl::preDelay, &Fl::setPreDelay, 0.4f)},
         1.0f,
         1.5f},
        {"Chorus",
         4,
         maker<Ch>(),
         {floatParam("rate", &Ch::rate, &Ch::setRate, 0.5f),
          floatParam("depth", &Ch::depth, &Ch::setDepth, 0.5f),
          floatParam("preDelay", &Ch::preDelay, &Ch::setPreDelay, 0.2f)},
         1.0f,
         1.0f},
        {"PanTremolo",
         22,
         maker<PT>(),
         {floatParam("rate", &PT::rate, &PT::setRate, 0.8f),
          floatParam("phase", &PT::phase, &PT::setPhase, 0.5f),
          floatParam("shape", &PT::shape, &PT::setShape, 0.5f)},
         1.0f,
         1.5f},
        {"RotarySpeaker",
         23,
         maker<Ro>(),
         {floatParam("dirt", &Ro::dirt, &Ro::setDirt, 0.5f),
          floatParam("rate", &Ro::rate, &Ro::setRate, 0.5f),
          floatParam("width", &Ro::width, &Ro::setWidth, 0.5f),
          floatParam("tone", &Ro::tone, &Ro::setTone, 0.5f),
          floatParam("loHi", &Ro::loHi, &Ro::setLoHi, 0.5f),
          floatParam("speedLow", &Ro::speedLow, &Ro::setSpeedLow, 0.5f),
          floatParam("speedHigh", &Ro::speedHigh, &Ro::setSpeedHigh, 0.5f),
          floatParam("accelLow", &Ro::accelLow, &Ro::setAccelLow, 0.5f),
          floatParam("accelHigh", &Ro::accelHigh, &Ro::setAccelHigh, 0.5f)},
         1.0f,
         2.0f},
        {"HallReverb",
         1,
         maker<H>(),
         {floatParam("time", &H::time, &H::setTime, 0.5f),
          floatParam("preDelay", &H::preDelay, &H::setPreDelay, 0.3f),
          floatParam("damp", &H::damp, &H::setDamp, 0.7f), floatParam("lowEq", &H::lowEq, &H::setLowEq, 0.3f),
          floatParam("highEq", &H::highEq, &H::setHighEq, 0.7f)},
         0.5f,
         2.0f},
        {"NonLinearReverb",
         20,
         maker<N>(),
         {floatParam("time", &N::time, &N::setTime, 0.5f), floatParam("lowEq", &N::lowEq, &N::setLowEq, 0.5f),
          floatParam("highEq", &N::highEq, &N::setHighEq, 0.75f)},
         0.5f,
         2.0f},
        {"EarlyReflections",
         21,
         maker<ER>(),
         {floatParam("time", &ER::time, &ER::setTime, 0.5f),
          floatParam("lowEq", &ER::lowEq, &ER::setLowEq, 0.5f),
          floatParam("highEq", &ER::highEq, &ER::setHighEq, 0.75f)},
         0.5f,
         2.0f},
    };
    // Returning a reference to the one static table lets callers take begin and end from separate
    // calls and keep references to rows, which copies would break. Test suites are registered
    // during static initialisation, and a table local to the function is ready by then, whatever
    // order the source files are initialised in.
    return rows;
}

} // namespace tonaro::testing
