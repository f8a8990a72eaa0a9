/*
 * Stores and restores effect parameters from one table that lists, for each project code, the
 * fields in file order. The same list gives the block's length, the writes and the reads, so the
 * three stay in step when a row changes. The table is built once, on first use, by the adders
 * below, each of which fills the codes of its own group. Values pass through as floats whatever
 * their stored width. Codes without fields have a fixed length here, and the contents of their
 * blocks are handled by ProjectEffectChunk. Rows cannot be reordered without misreading the files
 * already saved.
 */
#include "Model/File/ProjectEffectParameters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "Model/Effects/EffectAccessors.h"
#include "Model/Effects/SNBrimvaleBeatloom.h"
#include "Model/Effects/SNBrimvaleBrickwall.h"
#include "Model/Effects/SNBrimvaleChambraSE.h"
#include "Model/Effects/SNBrimvaleChannelStrip.h"
#include "Model/Effects/SNBrimvaleVeritone.h"
#include "Model/Effects/SNDravikAmpSim.h"
#include "Model/Effects/SNDravikBitReduction.h"
#include "Model/Effects/SNDravikChorus.h"
#include "Model/Effects/SNDravikCompressor.h"
#include "Model/Effects/SNDravikEarlyReflections.h"
#include "Model/Effects/SNDravikEchoTemplate.h"
#include "Model/Effects/SNDravikEnhancer.h"
#include "Model/Effects/SNDravikFlanger.h"
#include "Model/Effects/SNDravikGate.h"
#include "Model/Effects/SNDravikHallReverb.h"
#include "Model/Effects/SNDravikLimiter.h"
#include "Model/Effects/SNDravikNonLinearReverb.h"
#include "Model/Effects/SNDravikOverdrive.h"
#include "Model/Effects/SNDravikPanTremolo.h"
#include "Model/Effects/SNDravikPhaser.h"
#include "Model/Effects/SNDravikRotarySpeaker.h"
#include "Model/Effects/SNDravikShelfEQ.h"
#include "Model/Effects/SNDravikStereoWidth.h"
#include "Model/Effects/SNDravikTalkBox.h"
#include "Model/Effects/SNDravikTapeDelay.h"
#include "Model/Effects/SNDravikWahPedal.h"
#include "Model/File/ChunkFile.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/File/ProjectLoad.h"
#include "Model/Project/Song.h"
#include "Sonnery/Effects/SNDelay.h"
#include "Sonnery/Effects/SNFilter.h"

namespace tonaro {

namespace {

/** `Flag`: written truncated to an integer, read back as 1 when non-zero. */
enum class Width : uint8_t { F32, U8, Bool, Flag };

/** One stored field: its width, accessors, failure text (formatted with `arg`), the first
    code value read as 0 for a byte field (0: none) and the first file version holding it. */
struct Field {
    // Decides both the bytes taken in the file and the conversion on the way in and out.
    Width width;
    // Plain function pointers are enough because the lambdas that fill them capture nothing. The
    // int receives `arg`, which accessors without a number ignore.
    float (*get)(const SNEffectTemplate&, int);
    void (*set)(SNEffectTemplate&, int, float);
    const char* message;
    // Serves twice: as the band or parameter number passed to the accessors, and as the value
    // formatted into the failure text.
    int arg = 0;
    // With a limit of 3 the bytes 0, 1 and 2 are kept, and 3 or more is out of range. read() does
    // not apply it to F32 fields.
    uint8_t limit = 0;
    uint16_t fromVersion = 0;
};

// The filter is the one effect whose out-of-range byte is reported as a failure instead of being
// read as 0.
constexpr uint16_t kFilterCode = 5;
// The delay is singled out because read() gives it the song's tempo before its fields.
constexpr uint16_t kDelayCode = 2;
constexpr uint8_t kFilterTypes = 3;

using effect_accessors::callSet;

// Builds a field from a class's getter and setter. They are template arguments, so the lambdas
// need no capture and convert to the plain pointers in Field. The casts to C are unchecked: a row
// must stand under the code whose effect really is a C, or the accessors run on the wrong type.
template <typename C, auto Get, auto Set> Field field(Width width, const char* message, uint8_t limit = 0) {
    return {width, [](const SNEffectTemplate& e, int) { return float((static_cast<const C&>(e).*Get)()); },
            [](SNEffectTemplate& e, int, float v) { callSet(static_cast<C&>(e), Set, v); }, message, 0, limit};
}

/** A field whose accessors take a band number first. */
template <typename C, auto Get, auto Set> Field numbered(Width width, const char* message, int arg, uint8_t limit = 0) {
    // Works as field() does, but hands the stored `arg` to both accessors as their first argument,
    // so one pair of methods serves several rows.
    return {width, [](const SNEffectTemplate& e, int n) { return float((static_cast<const C&>(e).*Get)(n)); },
            [](SNEffectTemplate& e, int n, float v) { callSet(static_cast<C&>(e), Set, n, v); }, message, arg, limit};
}

// The `##` drops the comma before an empty argument list, which lets a row leave out the limit and
// get 0.
#define TONARO_PAIR(Class, getter, setter, width, message, ...) \
    field<Class, &Class::getter, &Class::setter>(width, message, ##__VA_ARGS__)

using Table = std::array<std::vector<Field>, 32>;

// Fixes the class and puts the band after the message, where numbered() takes its `arg`.
#define TONARO_BAND(getter, setter, width, message, band, ...) \
    numbered<SNBrimvaleVeritone, &SNBrimvaleVeritone::getter, &SNBrimvaleVeritone::setter>(width, message, band, ##__VA_ARGS__)

// Fills codes 11, 12, 29 and 31. The rows for 11 and 31 are appended in loops, so running this
// twice on one table would double them.
void addSmallEffects(Table& t) {
    constexpr uint8_t kEqTypes = 3;
    // Bands count from 1, which is also how the accessors and the failure texts number them. A
    // band takes 1 + 4 + 4 + 4 = 13 bytes, plus one in the first and last band. Four bands would
    // make 4 × 13 + 2 = 54.
    for (int band = 1; band <= SNBrimvaleVeritone::kBands; ++band) {
        t[11].push_back(TONARO_BAND(getEqEnabled, setEqEnabled, Width::Bool, "Cannot read Veritone %i enabled", band));
        // Only the outer bands store a type. Its byte sits between the enabled mark and the gain,
        // so the inner bands' gain follows directly after their mark.
        if (band == 1 || band == SNBrimvaleVeritone::kBands)
            t[11].push_back(TONARO_BAND(getEqType, setEqType, Width::U8, "Cannot read Veritone %i type", band, kEqTypes));
        t[11].push_back(TONARO_BAND(getEqGain, setEqGain, Width::F32, "Cannot read Veritone %i gain", band));
        t[11].push_back(TONARO_BAND(getEqFrequency, setEqFrequency, Width::F32, "Cannot read Veritone %i frequency", band));
        t[11].push_back(TONARO_BAND(getEqQ, setEqQ, Width::F32, "Cannot read Veritone %i Q", band));
    }
    // Two floats, 8 bytes in all.
    t[12] = {field<SNBrimvaleBrickwall, &SNBrimvaleBrickwall::getThreshold, &SNBrimvaleBrickwall::setThreshold>(
                 Width::F32, "Cannot read brickwall threshold"),
             field<SNBrimvaleBrickwall, &SNBrimvaleBrickwall::getRelease, &SNBrimvaleBrickwall::setRelease>(
                 Width::F32, "Cannot read brickwall release")};
    // The position in this list is also the parameter number given to getParam and setParam, so
    // the texts must stay in parameter order. The five floats take 20 bytes.
    constexpr std::array<const char*, 5> kReverbWords = {
        "Cannot read Chambra SE predelay", "Cannot read Chambra SE time", "Cannot read Chambra SE diffusion",
        "Cannot read Chambra SE LoEq", "Cannot read Chambra SE HiEq"};
    for (int i = 0; i < 5; ++i)
        t[31].push_back(numbered<SNBrimvaleChambraSE, &SNBrimvaleChambraSE::getParam, &SNBrimvaleChambraSE::setParam>(
            Width::F32, kReverbWords[size_t(i)], i));
    // A float and a byte make 5 bytes. A filter type of 3 or more is read as 0.
    t[29] = {field<SNBrimvaleBeatloom, &SNBrimvaleBeatloom::getGrid, &SNBrimvaleBeatloom::setGrid>(
                 Width::F32, "Cannot read WhirlFX grid"),
             field<SNBrimvaleBeatloom, &SNBrimvaleBeatloom::getFilterType, &SNBrimvaleBeatloom::setFilterType>(
                 Width::U8, "Cannot read WhirlFX filter type", 3)};
}

#undef TONARO_BAND

// Fills the channel strip's code from a local list of rows, because its parameters share one
// numbered getter and setter and differ only in number, width and version.
void addChannelStrip(Table& t) {
    // Three of the flags are present only in files of this version or later.
    constexpr uint16_t kFromVersion = 21;
    struct StripField {
        Width width;
        int param;
        const char* message;
        uint16_t fromVersion = 0;
    };
    // The order is that of the file, not of the parameter numbers: 14 follows 17, and 5, 12 and 13
    // come last. Six flags and 17 floats make 74 bytes before version 21, and the three late flags
    // bring it to 77. The array's size is kParamCount, so a parameter added there needs a row
    // here. A row left out would be filled with zeros and stand for a float of parameter 0 with no
    // failure text.
    constexpr std::array<StripField, SNBrimvaleChannelStrip::kParamCount> kFields = {{
        {Width::Flag, 0, "Cannot read ChannelStrip filter bypass"},
        {Width::F32, 1, "Cannot read ChannelStrip filter lowcut"},
        {Width::F32, 2, "Cannot read ChannelStrip filter hicut"},
        {Width::Flag, 3, "Cannot read ChannelStrip comp bypass"},
        {Width::Flag, 4, "Cannot read ChannelStrip comp autoMakeUp"},
        {Width::F32, 6, "Cannot read ChannelStrip comp ratio"},
        {Width::F32, 7, "Cannot read ChannelStrip comp thresh"},
        {Width::F32, 8, "Cannot read ChannelStrip comp attack"},
        {Width::F32, 9, "Cannot read ChannelStrip comp release"},
        {Width::F32, 10, "Cannot read ChannelStrip comp makeup"},
        {Width::Flag, 11, "Cannot read ChannelStrip gate bypass"},
        {Width::F32, 15, "Cannot read ChannelStrip gate thresh"},
        {Width::F32, 16, "Cannot read ChannelStrip gate attack"},
        {Width::F32, 17, "Cannot read ChannelStrip gate release"},
        {Width::F32, 14, "Cannot read ChannelStrip gate range"},
        {Width::F32, 18, "Cannot read ChannelStrip gate freq"},
        {Width::F32, 19, "Cannot read ChannelStrip gate Q"},
        {Width::Flag, 20, "Cannot read ChannelStrip sat bypass"},
        {Width::Flag, 21, "Cannot read ChannelStrip sat type"},
        {Width::F32, 22, "Cannot read ChannelStrip sat drive"},
        {Width::F32, 23, "Cannot read ChannelStrip sat EQlow"},
        {Width::F32, 24, "Cannot read ChannelStrip sat EQhigh"},
        {Width::F32, 25, "Cannot read ChannelStrip sat gain"},
        {Width::Flag, 5, "Cannot read ChannelStrip comp autoRelease", kFromVersion},
        {Width::Flag, 12, "Cannot read ChannelStrip gate sidechain", kFromVersion},
        {Width::Flag, 13, "Cannot read ChannelStrip gate listen", kFromVersion},
    }};
    // numbered() has no argument for the version, so it is set on the finished field before the
    // field is stored.
    for (const StripField& f : kFields) {
        Field stored = numbered<SNBrimvaleChannelStrip, &SNBrimvaleChannelStrip::getParam,
                                &SNBrimvaleChannelStrip::setParam>(f.width, f.message, f.param);
        stored.fromVersion = f.fromVersion;
        t[SNBrimvaleChannelStrip::kTypeId].push_back(stored);
    }
}

// Fills codes 0 to 6, 15, 19 and 27. Each list is assigned whole, and its order is the byte order
// in the file.
void addDynamicsAndTone(Table& t) {
    t[0] = {TONARO_PAIR(SNDravikLimiter, outputGain, setOutputGain, Width::F32, "Cannot read limiter gain"),
            TONARO_PAIR(SNDravikLimiter, drive, setDrive, Width::F32, "Cannot read limiter drive"),
            TONARO_PAIR(SNDravikLimiter, attackTime, setAttackTime, Width::F32, "Cannot read limiter attack"),
            TONARO_PAIR(SNDravikLimiter, releaseTime, setReleaseTime, Width::F32, "Cannot read limiter release")};
    t[1] = {TONARO_PAIR(SNDravikHallReverb, time, setTime, Width::F32, "Cannot read reverb time"),
            TONARO_PAIR(SNDravikHallReverb, preDelay, setPreDelay, Width::F32, "Cannot read reverb preDelay"),
            TONARO_PAIR(SNDravikHallReverb, damp, setDamp, Width::F32, "Cannot read reverb damp"),
            TONARO_PAIR(SNDravikHallReverb, lowEq, setLowEq, Width::F32, "Cannot read reverb low EQ"),
            TONARO_PAIR(SNDravikHallReverb, highEq, setHighEq, Width::F32, "Cannot read reverb high EQ")};
    // Time and timing are single bytes without a limit, so whatever byte the file holds reaches
    // the setters. With the feedback the block is 1 + 1 + 4 = 6 bytes.
    t[2] = {TONARO_PAIR(SNDelay, time, setTime, Width::U8, "Cannot read delay beat"),
            TONARO_PAIR(SNDelay, timing, setTiming, Width::U8, "Cannot read delay timing"),
            TONARO_PAIR(SNDelay, feedback, setFeedback, Width::F32, "Cannot read delay feedback")};
    t[3] = {TONARO_PAIR(SNDravikShelfEQ, outputGain, setOutputGain, Width::F32, "Cannot read EQ gain"),
            TONARO_PAIR(SNDravikShelfEQ, bass, setBass, Width::F32, "Cannot read EQ bass"),
            TONARO_PAIR(SNDravikShelfEQ, treble, setTreble, Width::F32, "Cannot read EQ treble")};
    t[4] = {TONARO_PAIR(SNDravikChorus, rate, setRate, Width::F32, "Cannot read chorus rate"),
            TONARO_PAIR(SNDravikChorus, depth, setDepth, Width::F32, "Cannot read chorus depth"),
            TONARO_PAIR(SNDravikChorus, preDelay, setPreDelay, Width::F32, "Cannot read chorus preDelay")};
    // The `%u` in the type's text shows the rejected byte when read() reports one outside 0 to 2.
    // The block is 1 + 4 + 4 = 9 bytes.
    t[5] = {TONARO_PAIR(SNFilter, type, setType, Width::U8, "cannot read filter type %u", kFilterTypes),
            TONARO_PAIR(SNFilter, frequency, setFrequency, Width::F32, "Cannot read filter frequency"),
            TONARO_PAIR(SNFilter, resonance, setResonance, Width::F32, "Cannot read filter resonance")};
    t[6] = {TONARO_PAIR(SNDravikCompressor, gain, setGain, Width::F32, "Cannot read compressor gain"),
            TONARO_PAIR(SNDravikCompressor, threshold, setThreshold, Width::F32, "Cannot read compressor threshold"),
            TONARO_PAIR(SNDravikCompressor, ratio, setRatio, Width::F32, "Cannot read compressor ratio"),
            TONARO_PAIR(SNDravikCompressor, attackTime, setAttackTime, Width::F32, "Cannot read compressor attack"),
            TONARO_PAIR(SNDravikCompressor, releaseTime, setReleaseTime, Width::F32, "Cannot read compressor release")};
    t[15] = {TONARO_PAIR(SNDravikGate, gain, setGain, Width::F32, "Cannot read gate gain"),
             TONARO_PAIR(SNDravikGate, threshold, setThreshold, Width::F32, "Cannot read gate threshold"),
             TONARO_PAIR(SNDravikGate, range, setRange, Width::F32, "Cannot read gate range"),
             TONARO_PAIR(SNDravikGate, attackTime, setAttackTime, Width::F32, "Cannot read gate attack"),
             TONARO_PAIR(SNDravikGate, releaseTime, setReleaseTime, Width::F32, "Cannot read gate release")};
    // Modes 0 to 3 are kept and higher ones become 0. One byte and six floats make 25 bytes.
    t[19] = {TONARO_PAIR(SNDravikStereoWidth, mode, setMode, Width::U8, "Cannot read stereowidth mode", 4),
             TONARO_PAIR(SNDravikStereoWidth, width, setWidth, Width::F32, "Cannot read stereowidth width"),
             TONARO_PAIR(SNDravikStereoWidth, delay, setDelay, Width::F32, "Cannot read stereowidth delay"),
             TONARO_PAIR(SNDravikStereoWidth, low, setLow, Width::F32, "Cannot read stereowidth low"),
             TONARO_PAIR(SNDravikStereoWidth, mid, setMid, Width::F32, "Cannot read stereowidth mid"),
             TONARO_PAIR(SNDravikStereoWidth, high, setHigh, Width::F32, "Cannot read stereowidth high"),
             TONARO_PAIR(SNDravikStereoWidth, gain, setGain, Width::F32, "Cannot read stereowidth out")};
    t[27] = {TONARO_PAIR(SNDravikEnhancer, lowDepth, setLowDepth, Width::F32, "Cannot read enhancer lowDepth"),
             TONARO_PAIR(SNDravikEnhancer, lowTune, setLowTune, Width::F32, "Cannot read enhancer lowTune"),
             TONARO_PAIR(SNDravikEnhancer, highDepth, setHighDepth, Width::F32, "Cannot read enhancer highDepth"),
             TONARO_PAIR(SNDravikEnhancer, highTune, setHighTune, Width::F32, "Cannot read enhancer highTune")};
}

// Fills codes 7 to 10 and 22 to 24. The mix of 22, 23 and 24 is a field of the effect itself,
// stored here in addition to the dry and wet levels in the chunk's header.
void addDistortionAndModulation(Table& t) {
    t[7] = {TONARO_PAIR(SNDravikOverdrive, drive, setDrive, Width::F32, "Cannot read overdrive drive"),
            TONARO_PAIR(SNDravikOverdrive, bias, setBias, Width::F32, "Cannot read overdrive bias"),
            TONARO_PAIR(SNDravikOverdrive, outputGain, setOutputGain, Width::F32, "Cannot read overdrive outgain")};
    // The model byte comes first and the stereo mark last, with three floats between: 1 + 12 + 1 =
    // 14 bytes. A model of 8 or more is read as 0.
    t[8] = {TONARO_PAIR(SNDravikAmpSim, model, setModel, Width::U8, "Cannot read ampsim model", 8),
            TONARO_PAIR(SNDravikAmpSim, drive, setDrive, Width::F32, "Cannot read ampsim drive"),
            TONARO_PAIR(SNDravikAmpSim, feedback, setFeedback, Width::F32, "Cannot read ampsim feedback"),
            TONARO_PAIR(SNDravikAmpSim, treble, setTreble, Width::F32, "Cannot read ampsim treble"),
            TONARO_PAIR(SNDravikAmpSim, stereo, setStereo, Width::Bool, "Cannot read ampsim stereo")};
    t[9] = {TONARO_PAIR(SNDravikPhaser, rate, setRate, Width::F32, "Cannot read phaser rate"),
            TONARO_PAIR(SNDravikPhaser, depth, setDepth, Width::F32, "Cannot read phaser depth"),
            TONARO_PAIR(SNDravikPhaser, feedback, setFeedback, Width::F32, "Cannot read phaser feedback"),
            TONARO_PAIR(SNDravikPhaser, stereoWidth, setStereoWidth, Width::F32, "Cannot read phaser width"),
            TONARO_PAIR(SNDravikPhaser, phase, setPhase, Width::F32, "Cannot read phaser phase")};
    t[10] = {TONARO_PAIR(SNDravikFlanger, rate, setRate, Width::F32, "Cannot read flanger rate"),
             TONARO_PAIR(SNDravikFlanger, depth, setDepth, Width::F32, "Cannot read flanger depth"),
             TONARO_PAIR(SNDravikFlanger, feedback, setFeedback, Width::F32, "Cannot read flanger feedback"),
             TONARO_PAIR(SNDravikFlanger, preDelay, setPreDelay, Width::F32, "Cannot read flanger preDelay")};
    t[22] = {TONARO_PAIR(SNDravikPanTremolo, rate, setRate, Width::F32, "Cannot read pantremolo rate"),
             TONARO_PAIR(SNDravikPanTremolo, phase, setPhase, Width::F32, "Cannot read pantremolo phase"),
             TONARO_PAIR(SNDravikPanTremolo, shape, setShape, Width::F32, "Cannot read pantremolo shape"),
             TONARO_PAIR(SNDravikPanTremolo, dryWet, setDryWet, Width::F32, "Cannot read pantremolo mix")};
    // Ten floats, 40 bytes.
    t[23] = {TONARO_PAIR(SNDravikRotarySpeaker, rate, setRate, Width::F32, "Cannot read rotaryspeaker rate"),
             TONARO_PAIR(SNDravikRotarySpeaker, width, setWidth, Width::F32, "Cannot read rotaryspeaker width"),
             TONARO_PAIR(SNDravikRotarySpeaker, dirt, setDirt, Width::F32, "Cannot read rotaryspeaker dirt"),
             TONARO_PAIR(SNDravikRotarySpeaker, loHi, setLoHi, Width::F32, "Cannot read rotaryspeaker lohi"),
             TONARO_PAIR(SNDravikRotarySpeaker, speedLow, setSpeedLow, Width::F32, "Cannot read rotaryspeaker speedLow"),
             TONARO_PAIR(SNDravikRotarySpeaker, accelLow, setAccelLow, Width::F32, "Cannot read rotaryspeaker accelLow"),
             TONARO_PAIR(SNDravikRotarySpeaker, speedHigh, setSpeedHigh, Width::F32, "Cannot read rotaryspeaker speedHigh"),
             TONARO_PAIR(SNDravikRotarySpeaker, accelHigh, setAccelHigh, Width::F32, "Cannot read rotaryspeaker accelHigh"),
             TONARO_PAIR(SNDravikRotarySpeaker, tone, setTone, Width::F32, "Cannot read rotaryspeaker tone"),
             TONARO_PAIR(SNDravikRotarySpeaker, dryWet, setDryWet, Width::F32, "Cannot read rotaryspeaker mix")};
    // Modes 0 and 1 are kept and anything higher becomes 0. With four floats the block is 17
    // bytes.
    t[24] = {TONARO_PAIR(SNDravikBitReduction, mode, setMode, Width::U8, "Cannot read bitreduction mode", 2),
             TONARO_PAIR(SNDravikBitReduction, rate, setRate, Width::F32, "Cannot read bitreduction rate"),
             TONARO_PAIR(SNDravikBitReduction, depth, setDepth, Width::F32, "Cannot read bitreduction depth"),
             TONARO_PAIR(SNDravikBitReduction, slew, setSlew, Width::F32, "Cannot read bitreduction slew"),
             TONARO_PAIR(SNDravikBitReduction, dryWet, setDryWet, Width::F32, "Cannot read bitreduction mix")};
}

// Fills codes 16 to 18, 20, 21, 25 and 26. Sync marks are stored as one byte, and any non-zero
// value reads as on.
void addDelaysAndFilters(Table& t) {
    t[16] = {TONARO_PAIR(SNDravikTapeDelay, sync, setSync, Width::Bool, "Cannot read tapedelay sync"),
             TONARO_PAIR(SNDravikTapeDelay, time, setTime, Width::F32, "Cannot read tapedelay time"),
             TONARO_PAIR(SNDravikTapeDelay, feedback, setFeedback, Width::F32, "Cannot read tapedelay feedback"),
             TONARO_PAIR(SNDravikTapeDelay, vintage, setVintage, Width::F32, "Cannot read tapedelay vintage"),
             TONARO_PAIR(SNDravikTapeDelay, head1, setHead1, Width::F32, "Cannot read tapedelay head1"),
             TONARO_PAIR(SNDravikTapeDelay, head2, setHead2, Width::F32, "Cannot read tapedelay head2"),
             TONARO_PAIR(SNDravikTapeDelay, head3, setHead3, Width::F32, "Cannot read tapedelay head3"),
             TONARO_PAIR(SNDravikTapeDelay, head4, setHead4, Width::F32, "Cannot read tapedelay head4"),
             TONARO_PAIR(SNDravikTapeDelay, pano34, setPano34, Width::F32, "Cannot read tapedelay pan34"),
             TONARO_PAIR(SNDravikTapeDelay, volume34, setVolume34, Width::F32, "Cannot read tapedelay volume34")};
    // Codes 17 and 18 have the same layout and go through the same base class, so one lambda
    // builds both lists and only the failure texts differ. A block is 1 + 4 × 4 = 17 bytes.
    const auto echo = [](const char* sync, const char* time, const char* damp, const char* feedback,
                         const char* balance) {
        // In each row the first name is a method of the class and the last is the lambda's
        // parameter of the same name, which holds the text.
        return std::vector<Field>{
            TONARO_PAIR(SNDravikEchoTemplate, sync, setSync, Width::Bool, sync),
            TONARO_PAIR(SNDravikEchoTemplate, time, setTime, Width::F32, time),
            TONARO_PAIR(SNDravikEchoTemplate, damp, setDamp, Width::F32, damp),
            TONARO_PAIR(SNDravikEchoTemplate, feedback, setFeedback, Width::F32, feedback),
            TONARO_PAIR(SNDravikEchoTemplate, balance, setBalance, Width::F32, balance)};
    };
    // Field keeps the text's pointer, not a copy. String literals live as long as the static
    // table, which a temporary string would not.
    t[17] = echo("Cannot read stereodelay sync", "Cannot read stereodelay time", "Cannot read stereodelay damp",
                 "Cannot read stereodelay feedback", "Cannot read stereodelay balance");
    t[18] = echo("Cannot read longdelay sync", "Cannot read longdelay time", "Cannot read longdelay damp",
                 "Cannot read longdelay feedback", "Cannot read longdelay balance");
    t[20] = {TONARO_PAIR(SNDravikNonLinearReverb, time, setTime, Width::F32, "Cannot read nonlinreverb time"),
             TONARO_PAIR(SNDravikNonLinearReverb, lowEq, setLowEq, Width::F32, "Cannot read nonlinreverb bass"),
             TONARO_PAIR(SNDravikNonLinearReverb, highEq, setHighEq, Width::F32, "Cannot read nonlinreverb treble"),
             TONARO_PAIR(SNDravikNonLinearReverb, dryWet, setDryWet, Width::F32, "Cannot read nonlinreverb mix")};
    t[21] = {TONARO_PAIR(SNDravikEarlyReflections, time, setTime, Width::F32, "Cannot read earlyreflections time"),
             TONARO_PAIR(SNDravikEarlyReflections, lowEq, setLowEq, Width::F32, "Cannot read earlyreflections bass"),
             TONARO_PAIR(SNDravikEarlyReflections, highEq, setHighEq, Width::F32, "Cannot read earlyreflections treble"),
             TONARO_PAIR(SNDravikEarlyReflections, dryWet, setDryWet, Width::F32, "Cannot read earlyreflections mix")};
    // Vowels 0 to 8 are kept and higher ones become 0. Two single bytes and six floats make 26
    // bytes.
    t[25] = {TONARO_PAIR(SNDravikTalkBox, vowel, setVowel, Width::U8, "Cannot read talkbox vowel", 9),
             TONARO_PAIR(SNDravikTalkBox, sync, setSync, Width::Bool, "Cannot read talkbox sync"),
             TONARO_PAIR(SNDravikTalkBox, rate, setRate, Width::F32, "Cannot read talkbox rate"),
             TONARO_PAIR(SNDravikTalkBox, depth, setDepth, Width::F32, "Cannot read talkbox depth"),
             TONARO_PAIR(SNDravikTalkBox, attack, setAttack, Width::F32, "Cannot read talkbox attack"),
             TONARO_PAIR(SNDravikTalkBox, release, setRelease, Width::F32, "Cannot read talkbox release"),
             TONARO_PAIR(SNDravikTalkBox, envAmount, setEnvAmount, Width::F32, "Cannot read talkbox envmod"),
             TONARO_PAIR(SNDravikTalkBox, dryWet, setDryWet, Width::F32, "Cannot read talkbox mix")};
    // Modes 0 to 2 are kept and higher ones become 0. The widths run as in the block above, again
    // 26 bytes.
    t[26] = {TONARO_PAIR(SNDravikWahPedal, mode, setMode, Width::U8, "Cannot read wahpedal mode", 3),
             TONARO_PAIR(SNDravikWahPedal, sync, setSync, Width::Bool, "Cannot read wahpedal sync"),
             TONARO_PAIR(SNDravikWahPedal, pedal, setPedal, Width::F32, "Cannot read wahpedal pedal"),
             TONARO_PAIR(SNDravikWahPedal, rate, setRate, Width::F32, "Cannot read wahpedal rate"),
             TONARO_PAIR(SNDravikWahPedal, depth, setDepth, Width::F32, "Cannot read wahpedal depth"),
             TONARO_PAIR(SNDravikWahPedal, resonance, setResonance, Width::F32, "Cannot read wahpedal resonance"),
             TONARO_PAIR(SNDravikWahPedal, tracking, setTracking, Width::F32, "Cannot read wahpedal tracking"),
             TONARO_PAIR(SNDravikWahPedal, dryWet, setDryWet, Width::F32, "Cannot read wahpedal mix")};
}

#undef TONARO_PAIR

// The language runs the initialiser of a local static once, even if several threads arrive
// together, and afterwards the table is only read. That also keeps the appended rows from being
// added twice.
const Table& table() {
    static const Table t = [] {
        Table built;
        addDynamicsAndTone(built);
        addDistortionAndModulation(built);
        addDelaysAndFilters(built);
        addSmallEffects(built);
        addChannelStrip(built);
        return built;
    }();
    return t;
}

// Everything but a float takes one byte. A new width of another size must be added here as well as
// in read() and write().
uint32_t widthBytes(Width w) {
    return w == Width::F32 ? 4 : 1;
}

/** Blocks of the node-backed and empty codes: 13 inter-app (node id), 14 phase inverter,
    28 hosted unit (fixed part). */
uint32_t fixedByteCount(uint16_t code) {
    // The 8 for code 28 are the unit's id and the length of its state, 4 bytes each. The state
    // itself varies and is added by the caller. A code not listed counts as 0.
    switch (code) {
    case 11: return 54;
    case 12: return 8;
    case 13: return 4;
    case 14: return 0;
    case 28: return 8;
    case 29: return 5;
    case 31: return 20;
    default: return 0;
    }
}

} // namespace

// The bound is tested before the index, so a code of 32 or more, possible in a 16-bit value, gives
// false instead of reaching outside the array.
bool ProjectEffectParameters::hasFields(uint16_t code) {
    return code < table().size() && !table()[code].empty();
}

// Counts only the fields that a file of `version` holds, by the same test that read() uses to skip
// them. The channel strip gives 74 for version 20 and 77 for version 21. For codes without fields
// the version makes no difference.
uint32_t ProjectEffectParameters::byteCount(uint16_t code, uint16_t version) {
    if (!hasFields(code)) return fixedByteCount(code);
    uint32_t bytes = 0;
    for (const Field& f : table()[code])
        if (version >= f.fromVersion) bytes += widthBytes(f.width);
    return bytes;
}

// False for codes 13 and 28, which have a block but no fields: their content comes from a node
// that this class does not handle, so writeEffect lets them through by its own test. Code 14
// passes with an empty block.
bool ProjectEffectParameters::canWrite(uint16_t code) {
    return hasFields(code) || fixedByteCount(code) == 0;
}

// Writes all fields with no version test, so the result has the length that byteCount gives for
// the highest version. A code without fields writes nothing.
void ProjectEffectParameters::write(ChunkFile& file, const SNEffectTemplate& effect, uint16_t code) {
    if (!hasFields(code)) return;
    for (const Field& f : table()[code]) {
        const float v = f.get(effect, f.arg);
        // Truncating and then clamping keeps the conversion within a byte: 3.9 becomes 3, −2
        // becomes 0 and 300 becomes 255. A Flag of 0.4 is therefore stored as 0, while a Bool of
        // 0.4 is stored as true by the last branch.
        if (f.width == Width::F32) file.write(v);
        else if (f.width == Width::U8 || f.width == Width::Flag) file.write(uint8_t(std::clamp(std::trunc(v), 0.0f, 255.0f)));
        else file.write(bool(v != 0.0f));
    }
}

// Takes the fields in table order from the current file position, which must be the start of the
// block, and passes each to its setter. The effect must be of the class that belongs to `code`,
// because the setters cast without a check.
void ProjectEffectParameters::read(ProjectLoad& load, SNEffectTemplate& effect, uint16_t code) {
    if (!hasFields(code)) return;
    // This comes before the loop so that the song's tempo is already set when the stored beat and
    // timing arrive.
    if (code == kDelayCode) effect.setTempo(load.io.song().tempo());
    for (const Field& f : table()[code]) {
        // A field newer than the file takes no bytes, and the effect keeps the value it was
        // created with.
        if (load.version < f.fromVersion) continue;
        if (f.width == Width::F32) {
            // A stored value that is no number leaves the effect's own; the setter clamps the rest.
            const float value = load.need<float>(f.message, f.arg);
            if (std::isfinite(value)) f.set(effect, f.arg, value);
            continue;
        }
        uint8_t byte = load.need<uint8_t>(f.message, f.arg);
        // Any non-zero byte counts as on, so a Flag that was saved as 2 comes back as 1.
        if (f.width == Width::Bool || f.width == Width::Flag) byte = byte != 0;
        if (f.limit != 0 && byte >= f.limit) {
            // A stored filter type of 7 is reported with its number. For the other effects an
            // unknown choice falls back to the first one, so the project still loads.
            if (code == kFilterCode) load.fail(f.message, unsigned(byte));
            byte = 0;
        }
        f.set(effect, f.arg, float(byte));
    }
}

} // namespace tonaro
