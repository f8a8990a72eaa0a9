/*
 * Runs the control side of an equaliser with a fixed number of bands and channels: it turns
 * parameter values into filter sections and writes their coefficients into a memory image for the
 * signal process. A parameter change passes through UpdateParamSelf to the design of the affected
 * band, which fills the image and returns a message with the changed part. A full update fills the
 * image without messages. Input and output gain have no coefficients of their own but are
 * multiplied into the first and last band, so a gain change redesigns that band. Values, sections,
 * gains and the Q cache are held per setup, and the active setup is the one designed. CreateAlg at
 * the end picks the variant from the component's sub-type.
 */
#include "plugins/eqwell/EqwnAlg.h"
#include "plugins/eqwell/Skins.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

#include "quarvilib/params/presets/CPresetInfo.h"
#include "quarvilib/runtime/filters/BiquadDesigners.h"
#include "quarvilib/runtime/filters/FilterConversions.h"

namespace qrQuarviV12_6_0_140 {

using namespace EqwnParams;

EqwnAlg::EqwnAlg(const QuarviComponentInfo& component, ZTResContainerType*& container, int bands, int channels)
    : cALGORITHM(component, container), fBands(int16_t(bands)), fChannels(int16_t(channels)),
      fLayout{bands, channels} {
    for (auto& setup : fSections)
        for (auto& channel : setup)
            for (BIQUAD& section : channel) section = BIQUAD{0, 0, 0, 0, 0};
    // Unity gain in all setups and channels, so that a band designed before the gains are computed
    // is not silenced.
    for (int setup = 0; setup < kNumSetupsTotal; ++setup)
        for (int ch = 0; ch < kMaxChannels; ++ch) fInGain[setup][ch] = fOutGain[setup][ch] = 1.0;
    // A Q of 1 keeps the division by q in SetSect defined until loadQCache() brings the parameter
    // values.
    for (auto& band : fQ)
        for (auto& channel : band) channel[0] = channel[1] = 1.0;
    fCoefUnits.resize(std::size_t(fLayout.CoefUnits()));
    fStateUnits.resize(std::size_t(fLayout.StateUnits()));
    // Both unit tables start as the identity: unit 5 of the layout is unit 5 in memory.
    for (std::size_t i = 0; i < fCoefUnits.size(); ++i) fCoefUnits[i] = int32_t(i);
    for (std::size_t i = 0; i < fStateUnits.size(); ++i) fStateUnits[i] = int32_t(i);
    SetNumInputs(channels);
    SetNumOutputs(channels);
    // Layout offsets are in bytes and units are 4 bytes wide, hence the division. Entry 1 belongs
    // to channel 0 and entry 0 to the last channel; with one channel both name the same unit.
    fPeakRead[1] = uint32_t(fStateUnits[fLayout.Peak(0) / 4]);
    fPeakRead[0] = uint32_t(fStateUnits[fLayout.Peak(channels - 1) / 4]);
    SetEqCurveGainMax(float(kCurveGainScale));
    // The host's audio thread holds the process lock around every process call.
    SetPluginValueBool("NeedProcessThreadSafe", true);
}

double EqwnAlg::value(unsigned long index) const { return GetParamRealWorld(index); }

// Writes the real-world value and the matching control state together, for the active setup only.
// Changing one without the other would let the control and the design disagree.
void EqwnAlg::setValueAndState(unsigned long index, double realWorld) {
    sCONTROL_PARAM& param = GetParam(index);
    param.dRealWorld[GetActiveSetup()] = realWorld;
    param.dState[GetActiveSetup()] = RealWorldToState(index, realWorld);
}

// Takes a byte offset of the layout, which coefUnit() turns into a unit in memory. A number whose
// 8 bytes would pass the end of the image is skipped without notice.
void EqwnAlg::writeDouble(std::size_t byte, double number) {
    std::vector<uint8_t>& image = CoefImage(GetActiveSetup());
    if (byte + 8 <= image.size()) Memory().Converters().convertDFrac(number, image.data() + std::size_t(coefUnit(byte)) * 4, nullptr);
}

void EqwnAlg::writeInt(std::size_t byte, int32_t number) {
    std::vector<uint8_t>& image = CoefImage(GetActiveSetup());
    if (byte + 4 <= image.size()) Memory().Converters().convertInt(number, image.data() + std::size_t(coefUnit(byte)) * 4);
}

// Builds the message for a run of units already written to the image, so callers write first and
// ask afterwards. Null means that nothing is to be sent: either send is false or the run would
// pass the end of the image.
EqwnAlg::Buffer* EqwnAlg::message(std::size_t firstByte, int units, bool send) {
    const int unit = coefUnit(firstByte);
    if (!send || std::size_t(unit + units) * 4 > CoefImage(GetActiveSetup()).size()) return nullptr;
    return PrepareCoefBuffer(unit, units, GetPointerToCoef(GetActiveSetup(), unit), true);
}

// Designs one band of one channel from its parameters, stores the result in the section and writes
// the coefficients to the image. Out-of-range frequency or Q is corrected in the parameters as
// well, so that they show what was really designed. Q comes in as an argument from the cache and
// is not read from the parameter.
EqwnAlg::Buffer* EqwnAlg::SetSect(unsigned long firstParam, BIQUAD& section, int channel, double q, int band,
                                  short send) {
    const int fs = GetSampleRate();
    const int setup = GetActiveSetup();
    const bool on = std::trunc(value(firstParam + kOn)) != 0;
    const int type = int(std::trunc(value(firstParam + kType)));
    const double gain = value(firstParam + kGain);
    double frequency = value(firstParam + kFrequency);
    const unsigned long frequencyParam = firstParam + kFrequency;
    int32_t position = int32_t(GetParam(frequencyParam).dState[setup]);
    // The limit grows with the sample rate, so a frequency valid at a high rate may be lowered at
    // a smaller one. The position is read again because the state has changed.
    if (frequency > kFrequencyLimit * fs) {
        frequency = kFrequencyLimit * fs;
        setValueAndState(frequencyParam, frequency);
        position = int32_t(GetParam(frequencyParam).dState[setup]);
    }
    // Only the integer parts of on and type count: both keep the integer value, and the state
    // of that value on their scale.
    for (const unsigned long role : {kOn, kType})
        setValueAndState(firstParam + role, std::trunc(GetParam(firstParam + role).dRealWorld[setup]));
    switch (type) {
        case eBell:
        case ePQBell:
            // frequency / q is the bandwidth, and Q is raised until it equals fs /
            // kBandwidthLimit. If that limit were 2, then 12000 Hz with Q 0.4 at 48000 Hz would
            // give 30000 against 24000, and Q would become 0.5. Only the local copy and the
            // parameter change; the cache keeps its value.
            if (frequency / q >= fs / kBandwidthLimit) {
                q = kBandwidthLimit * frequency / fs;
                setValueAndState(firstParam + kQ, q);
                mark(firstParam + kQ);
            }
            // The proportional type scales Q by a gain-dependent factor for the design alone; the
            // parameter keeps the unscaled Q.
            ComputeMitraBiquad(true, frequency, type == ePQBell ? q * ProportionalQforGain(gain) : q, gain, section, fs);
            section.axisPosition = position;
            break;
        case eLowShelf:
            ShelvCf(true, frequency, gain, section, fs);
            // A shelf or pass filter is tied to an end of the graph: the low shelf and high pass
            // use the lower edge and position 0, the high shelf and low pass the upper edge and
            // position 1000. Bells use the position of their frequency control.
            section.designAngle = Translate_Frequency(fGraphMin, fs);
            section.axisPosition = 0;
            break;
        case eHiShelf:
            ShelvCf(false, frequency, gain, section, fs);
            section.designAngle = Translate_Frequency(fGraphMax, fs);
            section.axisPosition = 1000;
            break;
        case eLowPass:
            O2Butterworth(false, frequency, section, fs);
            section.designAngle = Translate_Frequency(fGraphMax, fs);
            section.axisPosition = 1000;
            break;
        case eHiPass:
            O2Butterworth(true, frequency, section, fs);
            section.designAngle = Translate_Frequency(fGraphMin, fs);
            section.axisPosition = 0;
            break;
        // An unknown type designs nothing, so the section goes on with the coefficients it already
        // had.
        default: break;
    }
    section.shift = 0;
    if (on) {
        fLastBand = int16_t(band);
    } else {
        // With equal numerator and denominator the section passes the signal unchanged: a1 = -1.8
        // and a2 = 0.81 give b0 = 1, b1 = -1.8, b2 = 0.81. The band stays in the chain and still
        // carries the gain factor below.
        section.b0 = 1.0;
        section.b1 = section.a1;
        section.b2 = section.a2;
    }
    // Cleared on each design because the coefficients may have changed.
    section.curveValid = 0;
    // The gains travel in the outer bands: with four bands, band 0 takes the input gain and band 3
    // the output gain. A single band takes the product, so 0.5 and 2 give 1.
    double factor = 1.0;
    if (fBands == 1) factor = fInGain[setup][channel] * fOutGain[setup][channel];
    else if (band == 0) factor = fInGain[setup][channel];
    else if (band == fBands - 1) factor = fOutGain[setup][channel];
    if (std::trunc(value(kPrecision)) == 0) {
        // Rounds to single precision but still stores doubles. It happens before the gain is
        // applied, so the product below is not rounded again.
        for (double* coef : {&section.b0, &section.b1, &section.b2, &section.a1, &section.a2}) *coef = double(float(*coef));
    }
    // Gain scales only the numerator, and the feedback terms change sign: factor 0.5 with b0 = 1
    // and a1 = -1.8 writes 0.5 and 1.8. The section itself keeps its values without gain.
    const double coefs[5] = {factor * section.b0, factor * section.b1, factor * section.b2, -section.a1, -section.a2};
    for (int c = 0; c < 5; ++c) writeDouble(fLayout.Coef(band, channel, c), coefs[c]);
    // Five doubles take 10 units per channel, and the message starts at channel 0. For two
    // channels it covers 20 units, so both channels of the band are sent even if one changed.
    return message(fLayout.Coef(band, 0, 0), 10 * fChannels, send != 0);
}

EqwnAlg::Buffer* EqwnAlg::designBand(int channel, int band, short send) {
    // The two tables are indexed in different orders: sections by setup, channel, band and Q
    // values by band, channel, setup.
    return SetSect(Band(channel, band, kOn), fSections[GetActiveSetup()][channel][band], channel,
                   fQ[band][channel][GetActiveSetup()], band, send);
}

EqwnAlg::Buffer* EqwnAlg::SetInGain(int channel, short send) {
    const int setup = GetActiveSetup();
    // Decibels to a linear factor: -6 dB gives about 0.501, and with the polarity switched on it
    // becomes about -0.501.
    double factor = std::pow(10.0, value(kInGain + static_cast<unsigned long>(channel)) / 20.0);
    if (std::trunc(value(kPolarity + static_cast<unsigned long>(channel))) != 0) factor = -factor;
    fInGain[setup][channel] = factor;
    // The factor is kept even for a channel this variant lacks, but there is no band to design for
    // it.
    if (channel >= fChannels) return nullptr;
    return designBand(channel, 0, send);
}

EqwnAlg::Buffer* EqwnAlg::SetOutGain(int channel, short send) {
    fOutGain[GetActiveSetup()][channel] = std::pow(10.0, value(kOutGain + static_cast<unsigned long>(channel)) / 20.0);
    if (channel >= fChannels) return nullptr;
    // The output gain sits in the last band, so that band has to be designed again for the new
    // factor to reach the image.
    Buffer* buffer = designBand(channel, fBands - 1, send);
    mark(kOutGain + static_cast<unsigned long>(channel));
    return buffer;
}

// Writes only the flag. The band coefficients depend on the same parameter, so a change at run
// time goes through redesignAllBands().
EqwnAlg::Buffer* EqwnAlg::SetPrecision(bool send) {
    writeInt(fLayout.PrecisionFlag(), int32_t(std::trunc(value(kPrecision))));
    return message(fLayout.PrecisionFlag(), 1, send);
}

EqwnAlg::Buffer* EqwnAlg::SetTc(bool send) {
    const double rate = GetSampleRate();
    for (int ch = 0; ch < fChannels; ++ch) {
        // These coefficients are derived from the sample rate as well as the time, so they have to
        // be recomputed when the rate changes.
        writeDouble(fLayout.Glide(ch), msToDspCoef(kGlideMs, rate));
        writeDouble(fLayout.BypassGlide(ch), msToDspCoef(kBypassGlideMs, rate));
    }
    return message(fLayout.Glide(0), 2 * fChannels, send);
}

void EqwnAlg::loadQCache() {
    for (int ch = 0; ch < kMaxChannels; ++ch)
        for (int band = 0; band < kMaxBands; ++band)
            for (int setup = 0; setup < kNumSetupsTotal; ++setup) {
                const unsigned long index = Band(ch, band, kQ);
                // Bands or channels without a parameter in this variant keep the value they had,
                // which is 1 after construction.
                if (index < GetNumParams()) fQ[band][ch][setup] = GetParam(index).dRealWorld[setup];
            }
}

int EqwnAlg::InitDataSelf() {
    SetMeterReadOffset(kOutPeakMeter, fPeakRead[1]);
    const int meter0 = MeterManager().GetMeterIndex(kOutPeakMeter);
    // A negative index means there is no such meter, and the registration is skipped.
    if (meter0 >= 0) MeterManager().AutoTrimRegister(unsigned(meter0), kAutoTrimWindowDb);
    if (GetNumInputs() == 2) {
        SetMeterReadOffset(kOutPeakMeter + 1, fPeakRead[0]);
        const int meter1 = MeterManager().GetMeterIndex(kOutPeakMeter + 1);
        if (meter1 >= 0) MeterManager().AutoTrimRegister(unsigned(meter1), kAutoTrimWindowDb);
    }
    loadQCache();
    // Only the active setup is reset; its real factors follow when SetInGain() and SetOutGain()
    // run.
    for (int ch = 0; ch < kMaxChannels; ++ch) fInGain[GetActiveSetup()][ch] = fOutGain[GetActiveSetup()][ch] = 1.0;
    InitGraph();
    return 0;
}

int EqwnAlg::InitInstanceDataSelf() {
    GetSkinList().assign(std::begin(kSkinNames), std::end(kSkinNames));
    SetSkinFromPrefs(kClassicSkin);
    return 0;
}

// Fills in a state block that is silent except for the reset flag, which starts at 1. The caller
// must provide StateBytes() bytes.
int EqwnAlg::GetInitialStatesSelf(char* states) {
    std::memset(states, 0, fLayout.StateBytes());
    const int32_t reset = 1;
    std::memcpy(states + fLayout.ResetFlag(), &reset, sizeof reset);
    return 1;
}

EqwnAlg::Buffer* EqwnAlg::InitAlgSelf() {
    // Refreshes the Q cache first, so it is up to date even when no state buffer can be had and
    // null is returned.
    loadQCache();
    Buffer* buffer = Memory().NewBuffer(ZPAPI_PROCESS_MEMORY::kStatesSpace, Memory().WriteOperation(), 0,
                                        GetStatesOfs() + fStateUnits[0], fLayout.StateUnits(), 0);
    if (buffer == nullptr) return nullptr;
    // The host may grant a buffer without data or with fewer words than asked: nothing is written.
    if (buffer->data == nullptr || buffer->count < fLayout.StateUnits()) {
        // The unusable buffer is given back here, because returning null leaves the caller nothing
        // to free.
        Memory().FreeBuffers(buffer);
        return nullptr;
    }
    GetInitialStatesSelf(static_cast<char*>(buffer->data));
    return buffer;
}

// Prepares a write of zero to the peak units, one per channel, starting at channel 0. Null means
// that no process is active or no usable buffer was granted. Sending the buffer is left to the
// caller.
EqwnAlg::Buffer* EqwnAlg::clearProcessPeaks() {
    if (!GetProcessActive()) return nullptr;
    const int first = fStateUnits[fLayout.Peak(0) / 4];
    Buffer* buffer = Memory().NewBuffer(ZPAPI_PROCESS_MEMORY::kStatesSpace, Memory().WriteOperation(), 0,
                                        GetStatesOfs() + first, fChannels, 0);
    if (buffer == nullptr) return nullptr;
    if (buffer->data == nullptr || buffer->count < fChannels) {
        Memory().FreeBuffers(buffer);
        return nullptr;
    }
    const float silent[kMaxChannels] = {0.0f, 0.0f};
    std::memcpy(buffer->data, silent, sizeof(float) * std::size_t(fChannels));
    return buffer;
}

// Recomputes the whole coefficient image with sending switched off and returns no message.
EqwnAlg::Buffer* EqwnAlg::UpdateAlgSelf() {
    SetTc(false);
    SetPrecision(false);
    for (int ch = 0; ch < fChannels; ++ch) {
        mark(kEqGraph + static_cast<unsigned long>(ch));
        for (int band = 0; band < fBands; ++band) {
            // designBand() takes Q from the cache, so the cache has to be refreshed before the
            // design.
            fQ[band][ch][GetActiveSetup()] = value(Band(ch, band, kQ));
            designBand(ch, band, 0);
        }
        // The loop above used the old gain factors. These two calls compute the new ones and
        // design the first and last band again with them.
        SetInGain(ch, 0);
        SetOutGain(ch, 0);
    }
    // The normal image carries 0 in the bypass flag; SetBypassCoefsSelf() sets it to 1 in its
    // copy.
    writeInt(fLayout.BypassFlag(), 0);
    followBypassParam();
    for (int ch = 0; ch < fChannels; ++ch) mark(kEqGraph + static_cast<unsigned long>(ch));
    mark(kBigGraphSkin);
    mark(kClassicSkin);
    return nullptr;
}

EqwnAlg::Buffer* EqwnAlg::redesignAllBands(bool send) {
    // The precision flag heads the chain, and the bands follow by channel and then by band.
    Buffer* chain = SetPrecision(send);
    for (int ch = 0; ch < fChannels; ++ch) {
        mark(kEqGraph + static_cast<unsigned long>(ch));
        for (int band = 0; band < fBands; ++band) chain = Memory().ChainBufs(chain, designBand(ch, band, send));
    }
    return chain;
}

// Splits the index into channel, band and role: kBandParamsPerChannel + 2 * kParamsPerBand + kQ
// means Q of band 2 on channel 1. Bands and channels that this variant lacks yield no message.
EqwnAlg::Buffer* EqwnAlg::bandParamChanged(unsigned long index) {
    const int channel = index < kBandParamsPerChannel ? 0 : 1;
    if (channel >= fChannels) return nullptr;
    const int band = int((index - static_cast<unsigned long>(channel) * kBandParamsPerChannel) / kParamsPerBand);
    if (band >= fBands) return nullptr;
    // The remainder is taken without removing the channel offset, which works because the offset
    // is a multiple of the parameters per band. The cache must be updated before designBand()
    // reads it.
    if (index % kParamsPerBand == kQ) fQ[band][channel][GetActiveSetup()] = value(index);
    mark(kEqGraph + static_cast<unsigned long>(channel));
    return designBand(channel, band, 1);
}

EqwnAlg::Buffer* EqwnAlg::UpdateParamSelf(unsigned long index) {
    // Done before the dispatch, so parameters that need no coefficients are marked too.
    mark(index);
    if (index < 2 * kBandParamsPerChannel) return bandParamChanged(index);
    switch (index) {
        case kInGain:
        case kInGain + 1: return SetInGain(int(index - kInGain), 1);
        case kOutGain:
        case kOutGain + 1:
            // A gain set by this route starts the automatic trim afresh. Meters_ExecuteTrim()
            // calls SetOutGain() directly and so does not come through here.
            MeterManager().AutoTrimReset(false);
            return SetOutGain(int(index - kOutGain), 1);
        case kMeterFirst:
        case kMeterFirst + 1:
        case kMeterFirst + 2:
        case kMeterLast:
            // A change to one meter parameter clears clip and peak of all meters, and the returned
            // buffer clears the peaks held by the process.
            ResetAllClip();
            ResetAllPeak();
            return clearProcessPeaks();
        case kPolarity:
        case kPolarity + 1: return SetInGain(int(index - kPolarity), 1);
        // The bypass state has to follow the parameter first, because bypassSwitched() asks
        // GetBypass() whether to rebuild the bypass image.
        case kBypass: followBypassParam(); return bypassSwitched();
        case kPrecision: return redesignAllBands(true);
        case kBandRequest:
            // The request is copied to the selected band in both forms and then falls through, so
            // that both graphs are marked as for a direct selection.
            GetParam(kSelectedBand).dRealWorld[GetActiveSetup()] = value(kBandRequest);
            GetParam(kSelectedBand).dState[GetActiveSetup()] = RealWorldToState(kSelectedBand, value(kBandRequest));
            mark(kSelectedBand);
            [[fallthrough]];
        case kSelectedBand:
            mark(kEqGraph);
            mark(kEqGraph + 1);
            return nullptr;
        case kBigGraphSkin:
        case kClassicSkin:
            // The other skin is switched off first; otherwise storeSkin() could find both
            // parameters on and store the wrong name.
            leaveOtherSkin(index);
            storeSkin();
            return nullptr;
        default: return nullptr;
    }
}

void EqwnAlg::followBypassParam() {
    const bool on = std::trunc(value(kBypass)) != 0;
    // Only a change of the parameter acts. A repeated value therefore does not undo a bypass state
    // that was set by another route.
    if (on == fBypassParamOn) return;
    fBypassParamOn = on;
    SetBypass(on);
}

EqwnAlg::Buffer* EqwnAlg::bypassSwitched() {
    // The bypass image is a copy of the current coefficients, so it is renewed before the message
    // for the whole range is prepared.
    if (GetBypass()) SetBypassCoefsSelf();
    return PrepareCoefBufferWithBypass(0, fLayout.CoefUnits(), true);
}

void EqwnAlg::leaveOtherSkin(unsigned long chosen) {
    const unsigned long other = chosen == kClassicSkin ? kBigGraphSkin : kClassicSkin;
    // Acts only if both skins are on. Switching a skin off leaves the other alone, and with both
    // off storeSkin() stores "Default".
    if (value(chosen) != 0 && value(other) != 0) Skins::SetParamAndRedisplay(*this, other, 0);
}

void EqwnAlg::storeSkin() {
    if (value(kClassicSkin) != 0) fSkinName = "Classic";
    else if (value(kBigGraphSkin) == 0) fSkinName = "Default";
    else fSkinName = "BigGraph";
    SetDefaultSkin(fSkinName.c_str());
    Skins::getInstance().WriteSkinToPrefs(fSkinName.c_str(), GetAlgName());
}

void EqwnAlg::SetBypassCoefsSelf() {
    const int setup = GetActiveSetup();
    // The copy keeps all filter coefficients, and the flag written below is the only difference
    // from the normal image.
    BypassCoefImage(setup) = CoefImage(setup);
    std::vector<uint8_t>& image = BypassCoefImage(setup);
    if (fLayout.BypassFlag() + 4 <= image.size())
        Memory().Converters().convertInt(1, image.data() + std::size_t(coefUnit(fLayout.BypassFlag())) * 4);
}

// Copies what was derived from the parameters of one setup to another, including channels and
// bands this variant does not use. The sections can then be used without a new design.
void EqwnAlg::CopySetupSelf(int from, int to) {
    for (int ch = 0; ch < kMaxChannels; ++ch) {
        for (int band = 0; band < kMaxBands; ++band) {
            fSections[to][ch][band] = fSections[from][ch][band];
            fQ[band][ch][to] = fQ[band][ch][from];
        }
        fInGain[to][ch] = fInGain[from][ch];
        fOutGain[to][ch] = fOutGain[from][ch];
    }
    copyCurveShares(from, to);
}

void EqwnAlg::AdjustProcessCodeDescriptionsSelf() {
    for (ProcessMemory::CProcCodeDesc& description : ProcessCodeManager().GetDescriptions()) {
        // All descriptions get the sizes of this variant's layout, since the needed memory depends
        // on bands and channels.
        description.States = uint32_t(fLayout.StateUnits());
        description.Coefs = uint32_t(fLayout.CoefUnits());
    }
}

int EqwnAlg::GetDefaultProcessorForComponentSelf(SProcessorSpec& spec) {
    spec = SProcessorSpec(kProcessorFamilyPPC, kProcessorSpecificGeneric);
    return 0;
}

// Adds the trim to the output gain of each channel, then sends the new coefficients together with
// the cleared peaks. The meters are reset last, after the new gain has been sent.
void EqwnAlg::Meters_ExecuteTrim(double trimDb) {
    for (const unsigned long index : {kOutGain, kOutGain + 1}) {
        if (index >= GetNumParams()) continue;
        const double trimmed = std::min(value(index) + trimDb, kMaxOutGainDb);
        // One state is subtracted before truncation, and the result is kept within the scale:
        // state 120.6 becomes 119. The real-world value is then taken from that whole state, so
        // both forms agree.
        const double state = std::clamp(std::trunc(RealWorldToState(index, trimmed) - 1.0), kMinState, kMaxState);
        GetParam(index).dState[GetActiveSetup()] = state;
        GetParam(index).dRealWorld[GetActiveSetup()] = StateToRealWorld(index, state);
        mark(index);
    }
    Buffer* chain = SetOutGain(0, 1);
    if (fChannels == 2) chain = Memory().ChainBufs(chain, SetOutGain(1, 1));
    chain = Memory().ChainBufs(chain, clearProcessPeaks());
    // The chain is freed by this call and must not be used afterwards.
    Memory().SendAndFreeBuffers(chain, ZPAPI_PROCESS_MEMORY::kExecuteRealTime, true);
    ResetAllClip();
    ResetAllPeak();
}

int EqwnAlg::LoadFromPresetSelf(const Preset::CPresetInfo& info, int) {
    if (info.presetData.empty() || kSelectedBand >= GetNumParams()) return 0;
    Preset::sPresetData& data = *info.presetData.front();
    // One selectable state per band of this variant, whatever the shared scale offers.
    const int toggles = GetParamNumStates(kSelectedBand);
    // The smaller of the scale's states and the band count applies: 10 states on a four-band
    // variant give 4, and 3 states give 3. A scale reporting 0 states falls back to the band
    // count.
    const double states = toggles > 0 && toggles < fBands ? toggles : fBands;
    if (data.dataType == Preset::sPresetData::eRealWorld && data.realWorldValues.size() >= kBandRequest &&
        data.realWorldValues[kSelectedBand] >= states)
        data.realWorldValues[kSelectedBand] = 0;
    // Presets stored as control states are converted for the comparison only; the correction is
    // written as a state.
    if (data.dataType == Preset::sPresetData::eStates && data.stateValues.size() >= kBandRequest &&
        StateToRealWorld(kSelectedBand, data.stateValues[kSelectedBand]) >= states)
        data.stateValues[kSelectedBand] = 0;
    return 0;
}

namespace {
// Gives all variants one function signature, so they fit in the table below. A failed allocation
// yields null, while an exception from the constructor still passes through.
template <int N, int C> cALGORITHM* make(const QuarviComponentInfo& component, ZTResContainerType*& container) {
    return new (std::nothrow) cEqwn_ALG<N, C>(component, container);
}
} // namespace

// Finds the variant by the component's four-character sub-type and creates it. Null stands for an
// unknown sub-type as well as for a failed creation.
cALGORITHM* CreateAlg(const QuarviComponentInfo& component, ZTResContainerType*& container) {
    using Maker = cALGORITHM* (*)(const QuarviComponentInfo&, ZTResContainerType*&);
    // Pairs a sub-type code with the function that creates its variant.
    struct Variant {
        const char* code;
        Maker maker;
    };
    // The third character is the band count, with A for 10, and the last is M for one channel or S
    // for two: EQ4S has four bands and two channels.
    static constexpr Variant kVariants[] = {
        {"EQ1M", make<1, 1>}, {"EQ1S", make<1, 2>}, {"EQ2M", make<2, 1>}, {"EQ2S", make<2, 2>},
        {"EQ3M", make<3, 1>}, {"EQ3S", make<3, 2>}, {"EQ4M", make<4, 1>}, {"EQ4S", make<4, 2>},
        {"EQ6M", make<6, 1>}, {"EQ6S", make<6, 2>}, {"EQ8M", make<8, 1>}, {"EQ8S", make<8, 2>},
        {"EQAM", make<10, 1>}, {"EQAS", make<10, 2>}};
    for (const Variant& variant : kVariants)
        if (component.componentSubType == ZCFourCC(variant.code)) {
            // No exception leaves this function; what a constructor throws becomes null for the
            // caller.
            try {
                return variant.maker(component, container);
            } catch (...) {
                return nullptr;
            }
        }
    return nullptr;
}

} // namespace qrQuarviV12_6_0_140
