/*
 * Converts sample rates with a windowed sinc filter whose values are tabulated in advance and
 * interpolated for each output frame. Setting up chooses the filter length, builds the tables and
 * clears the ring; after that ReadSample appends input frames and OutSample computes one output
 * frame and reports how many input frames it moved past. The caller feeds that many frames before
 * asking for the next output, as Convert does for one channel. Read position, fill and phase carry
 * the stream between calls, so one object serves one stream at a time.
 */
#include "quarvilib/runtime/src/ZCOnTheFlySRC.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/runtime/src/Bessel0.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDefaultKaiserBeta = 13.5;
constexpr double kShortTableBeta = 8.555504641634386;
constexpr double kShortTableCutoff = 0.85;
constexpr int32_t kLongOversampling = 1000;
constexpr int32_t kShortOversampling = 512;
/** Frames between the end of the filter window and the newest input frame. */
constexpr int32_t kLeadExtra = 16;
// Masking replaces the modulo on ring frames, which works only while kRingFrames is a power of
// two.
constexpr uint32_t kRingFrameMask = ZCOnTheFlySRC::kRingFrames - 1;
constexpr int32_t kSlotsPerFrame = ZCOnTheFlySRC::kMaxChannels;

/** The half of a Kaiser window of beta 20 in 5000 samples, the outermost first. */
constexpr int kKaiser20Samples = 5000;
constexpr double kKaiser20Beta = 20.0;

const std::array<float, kKaiser20Samples>& Kaiser20HalfWindow() {
    // Built once on first use, at the cost of 5000 Bessel evaluations; C++ makes the
    // initialisation of a local static thread-safe.
    static const std::array<float, kKaiser20Samples> samples = [] {
        std::array<float, kKaiser20Samples> values{};
        const double norm = Bessel0(kKaiser20Beta);
        for (int j = 0; j < kKaiser20Samples; ++j) {
            // x runs from 1 at the edge down to just above 0, so the centre itself is not in the
            // table and CalcWindow sets it separately.
            const double x = 1.0 - static_cast<double>(j) / kKaiser20Samples;
            values[j] = static_cast<float>(Bessel0(kKaiser20Beta * std::sqrt(1.0 - x * x)) / norm);
        }
        return values;
    }();
    return samples;
}

/** The taps factor of the flags table. */
double TapsFactor(int32_t inputRate, int32_t outputRate, int32_t flags) {
    // The flags win over the rates. After them, an output of 44100 or less gets the longest filter
    // whatever the input rate is.
    if (flags == eSRCShortFilter) return 33.0;
    if (flags == eSRCShortTable) return 32.0;
    if (outputRate <= 44100) return 201.0;
    const int32_t lower = std::min(inputRate, outputRate);
    if (lower < 48001) return 101.0;
    if (lower < 90001) return 47.0;
    return 33.0;
}

void KaiserWindow(double beta, double* values, int32_t halfLength) {
    const double norm = std::fabs(Bessel0(beta));
    // A single point has no width to divide by.
    if (halfLength == 0) {
        values[0] = 1.0;
        return;
    }
    for (int32_t i = 0; i <= halfLength; ++i) {
        const double r = static_cast<double>(i) / halfLength;
        // Filled from the centre outwards into descending indices, so values[halfLength] is 1 and
        // values[0] is the edge, the same order as the type 0 table.
        values[halfLength - i] = std::fabs(Bessel0(beta * std::sqrt(1.0 - r * r))) / norm;
    }
}

} // namespace

ZCOnTheFlySRC::ZCOnTheFlySRC()
    : m_Status(eSomeThingNotInitailzed), m_OutSample(&ZCOnTheFlySRC::OutSampleN), m_InRate(0), m_OutRate(0),
      m_Channels(0), m_HalfLength(0), m_Lead(0), m_FilterLength(0), m_TableSize(0), m_WindowType(0),
      m_KaiserBeta(kDefaultKaiserBeta), m_Cutoff(0.0), m_Table(nullptr), m_Window(nullptr), m_Ring(nullptr),
      m_BuiltInRing{}, m_TableStep(0), m_TableStepD(0.0), m_Gain(0.0), m_Step(0.0), m_ReadPosition(0), m_Fill(0),
      m_Phase(0.0), m_Flags(-1) {}

ZCOnTheFlySRC::ZCOnTheFlySRC(int32_t inputRate, int32_t outputRate, int32_t flags, int32_t channels)
    : ZCOnTheFlySRC() {
    // The result of Init is kept in m_Status, where GetStatus finds it.
    Init(inputRate, outputRate, flags, channels);
}

// Sets only rates and filter lengths, enough for the length calculations. There are no tables and
// no ring, so the status is eNoErr although the object cannot convert; m_Ring tells the two cases
// apart.
ZCOnTheFlySRC::ZCOnTheFlySRC(int32_t inputRate, int32_t outputRate, int32_t flags) : ZCOnTheFlySRC() {
    m_InRate = inputRate;
    m_OutRate = outputRate;
    if (inputRate <= 0 || outputRate <= 0) {
        m_Status = eOutOfRangeNumber;
        return;
    }
    SetFilter(inputRate, outputRate, m_HalfLength, flags);
    m_Lead = m_HalfLength + kLeadExtra;
    m_FilterLength = 2 * m_HalfLength + 1;
    m_Status = eNoErr;
}

ZCOnTheFlySRC::~ZCOnTheFlySRC() {
    Dispose();
}

// Leaves the window type and the Kaiser beta alone, because SetUp calls this first and a window
// chosen beforehand has to survive it.
void ZCOnTheFlySRC::SetUnconfigured() {
    m_Status = eSomeThingNotInitailzed;
    m_OutSample = &ZCOnTheFlySRC::OutSampleN;
    m_InRate = m_OutRate = m_Channels = 0;
    m_HalfLength = m_Lead = m_FilterLength = m_TableSize = 0;
    m_Cutoff = 0.0;
    m_Table = m_Window = nullptr;
    m_Ring = nullptr;
    m_TableStep = 0;
    m_TableStepD = m_Gain = m_Step = m_Phase = 0.0;
    m_ReadPosition = 0;
    m_Fill = 0;
    m_Flags = -1;
}

// Unlike SetUnconfigured this also restores the default window. Buffers handed in by a caller are
// only forgotten, never freed.
void ZCOnTheFlySRC::Dispose() {
    SetUnconfigured();
    m_WindowType = 0;
    m_KaiserBeta = kDefaultKaiserBeta;
}

bool ZCOnTheFlySRC::IsSameSetUp(int32_t inputRate, int32_t outputRate, int32_t flags, int32_t channels) const {
    // The ring is tested because the constructor that only computes lengths also leaves eNoErr.
    return m_Status == eNoErr && m_Ring != nullptr && inputRate == m_InRate && outputRate == m_OutRate &&
           flags == m_Flags && channels == m_Channels;
}

bool ZCOnTheFlySRC::IsAcceptedSetUp(int32_t inputRate, int32_t outputRate, int32_t flags, int32_t channels) {
    if (channels < 1 || channels > kMaxChannels) return false;
    if (flags < eSRCLongFilter || flags > eSRCShortTable) return false;
    // Has to come before the cutoff calculation, which divides by half the lower rate.
    if (inputRate <= 0 || outputRate <= 0) return false;
    // A lower rate of 2000 or less leaves no passband, as the 1000 Hz transition uses up all of
    // it; the short table has a fixed cutoff and skips this test.
    return flags == eSRCShortTable || CalcCutoffCorrection(inputRate, outputRate) > 0.0;
}

int32_t ZCOnTheFlySRC::Oversampling(int32_t flags) {
    return flags == eSRCShortTable ? kShortOversampling : kLongOversampling;
}

// An unchanged set-up only clears the ring and the phase and keeps the tables. It also keeps the
// buffers in use, so after InitPreallocated with the same values the caller's memory is still
// needed.
int32_t ZCOnTheFlySRC::Init(int32_t inputRate, int32_t outputRate, int32_t flags, int32_t channels) {
    if (IsSameSetUp(inputRate, outputRate, flags, channels)) {
        InitFilter(flags == eSRCShortTable);
        return m_Status;
    }
    return SetUp(inputRate, outputRate, flags, channels, nullptr, nullptr, nullptr);
}

// The buffers stay the caller's and must outlive their use here. The table needs the oversampling
// times H + 1 doubles, the window H + 1 doubles and the ring kRingFloats floats, with H the half
// length; 44100 to 48000 with the long filter has H = 55, so 56000 and 56 doubles.
int32_t ZCOnTheFlySRC::InitPreallocated(int32_t inputRate, int32_t outputRate, int32_t flags, int32_t channels,
                                        double* table, double* window, float* ring) {
    if (table == nullptr || window == nullptr || ring == nullptr) {
        m_Status = eMemNullPointer;
        return m_Status;
    }
    return SetUp(inputRate, outputRate, flags, channels, table, window, ring);
}

// The order matters: SetFilter gives the lengths, the cutoff and table size follow from them,
// CalcTable uses the cutoff, and InitFilter sets the table step that CalcKernel reads.
int32_t ZCOnTheFlySRC::SetUp(int32_t inputRate, int32_t outputRate, int32_t flags, int32_t channels, double* table,
                             double* window, float* ring) {
    SetUnconfigured();
    m_InRate = inputRate;
    m_OutRate = outputRate;
    m_Channels = channels;
    // Chosen before the checks, so that a refused set-up still has a function to call, which gives
    // silence while there is no ring.
    ChooseOutSampleFunc();
    if (!IsAcceptedSetUp(inputRate, outputRate, flags, channels)) {
        m_Status = eOutOfRangeNumber;
        return m_Status;
    }
    SetFilter(inputRate, outputRate, m_HalfLength, flags);
    // The window's 2H + 1 frames, the lead and the newest frame must be distinct ring frames.
    if (2 * m_HalfLength + kLeadExtra + 3 > kRingFrames) {
        m_Status = eOutOfRangeNumber;
        return m_Status;
    }
    m_Status = eNoErr;
    m_Lead = m_HalfLength + kLeadExtra;
    m_FilterLength = 2 * m_HalfLength + 1;
    const int32_t oversampling = Oversampling(flags);
    m_Cutoff = flags == eSRCShortTable ? kShortTableCutoff : CalcCutoffCorrection(inputRate, outputRate);
    m_TableSize = oversampling * m_HalfLength + oversampling;
    if (table == nullptr) {
        // One block holds both arrays: the table first, then the H + 1 window values.
        m_Storage.resize(static_cast<size_t>(m_HalfLength) + m_TableSize + 1);
        m_Table = m_Storage.data();
        m_Window = m_Table + m_TableSize;
        m_Ring = m_BuiltInRing;
    } else {
        m_Table = table;
        m_Window = window;
        m_Ring = ring;
    }
    CalcWindow(m_Window, m_HalfLength + 1);
    CalcTable(m_Table, m_TableSize, oversampling);
    InitFilter(flags == eSRCShortTable);
    CalcKernel();
    return m_Status;
}

int32_t ZCOnTheFlySRC::SetFilter(int32_t inputRate, int32_t outputRate, int32_t& halfLength, int32_t flags) {
    m_Flags = flags;
    // The longer filter for a larger ratio keeps the stretched kernel covered when the rate goes
    // down. For 44100 to 48000 the ratio 1.088 times 101 rounds to 110 taps.
    const double ratio = static_cast<double>(std::max(inputRate, outputRate)) / std::min(inputRate, outputRate);
    int32_t taps = static_cast<int32_t>(ratio * TapsFactor(inputRate, outputRate, flags) + 0.5);
    // An odd count gives the filter a centre tap: 110 becomes 111, and the half length is 55.
    if (taps % 2 == 0) ++taps;
    halfLength = taps / 2;
    return eNoErr;
}

double ZCOnTheFlySRC::CalcCutoffCorrection(int32_t inputRate, int32_t outputRate) {
    const int32_t lower = std::min(inputRate, outputRate);
    double transition = 16000.0;
    if (lower <= 47999)
        transition = 1000.0;
    else if (lower <= 63999)
        transition = 2000.0;
    else if (lower <= 89999)
        transition = 10000.0;
    const double nyquist = lower / 2.0;
    // The passband as a share of half the lower rate: 44100 gives 21050 / 22050, about 0.955, and
    // 48000 gives 22000 / 24000, about 0.917.
    return (nyquist - transition) / nyquist;
}

void ZCOnTheFlySRC::CalcWindow(double* values, int32_t count) const {
    const int32_t halfLength = count - 1;
    if (halfLength < 0) return;
    switch (m_WindowType) {
    case 0: {
        const auto& samples = Kaiser20HalfWindow();
        for (int32_t i = 0; i < halfLength; ++i) {
            // Picks the nearest of the 5000 samples: with a half length of 55, entry 1 reads
            // sample 91. The limit below keeps the rounded index inside the array for very long
            // filters.
            const auto j = static_cast<int32_t>(static_cast<double>(kKaiser20Samples) / halfLength * i + 0.5);
            values[i] = samples[std::min(j, kKaiser20Samples - 1)];
        }
        values[halfLength] = 1.0;
        break;
    }
    case 2: {
        // Only the outer half is tapered, by a squared sine that reaches 1 at entry k - 1; the
        // inner part stays flat.
        const int32_t k = halfLength / 2;
        for (int32_t i = 0; i < count; ++i) {
            const double s = i < k ? std::sin((i + 1) * kPi / (2.0 * k)) : 1.0;
            values[i] = s * s;
        }
        break;
    }
    default: KaiserWindow(m_KaiserBeta, values, halfLength); break;
    }
}

void ZCOnTheFlySRC::CalcTable(double* values, int32_t count, int32_t oversampling) const {
    if (count <= 0) return;
    const double a = m_Cutoff * kPi / oversampling;
    // At 0 the quotient would be 0 / 0, so its limit is written directly.
    values[0] = 1.0;
    for (int32_t k = 1; k < count; ++k) values[k] = std::sin(k * a) / (k * a);
}

// The same window shapes as CalcWindow, but as a function of the distance from the centre in input
// frames, because the kernel needs values between whole frames.
double ZCOnTheFlySRC::WindowAt(double distance) const {
    const int32_t h = m_HalfLength;
    if (h == 0) return distance == 0.0 ? 1.0 : 0.0;
    const double position = std::fabs(distance);
    // Besides ending the window, this keeps the square roots below from getting a negative
    // argument.
    if (position >= h) return 0.0;
    const double r = position / h;
    switch (m_WindowType) {
    case 0: return Bessel0(kKaiser20Beta * std::sqrt(1.0 - r * r)) / Bessel0(kKaiser20Beta);
    case 2: {
        const int32_t k = h / 2;
        const double i = h - position;
        if (i >= k) return 1.0;
        const double s = std::sin((i + 1) * kPi / (2.0 * k));
        return s * s;
    }
    default: return std::fabs(Bessel0(m_KaiserBeta * std::sqrt(1.0 - r * r))) / std::fabs(Bessel0(m_KaiserBeta));
    }
}

// Rearranges table times window so that the taps for one phase lie next to each other. Row r,
// column m holds the value at distance m + r / s, for s table steps per input frame. There are s +
// 1 rows, so interpolation from row s - 1 still has an upper neighbour; 1000 steps and 56 taps
// make 1001 rows, or 56056 values.
void ZCOnTheFlySRC::CalcKernel() {
    const int32_t s = m_TableStep;
    const int32_t taps = m_HalfLength + 1;
    m_Kernel.assign(static_cast<size_t>(s + 1) * taps, 0.0);
    for (int32_t row = 0; row <= s; ++row) {
        for (int32_t m = 0; m < taps; ++m) {
            const int32_t j = s * m + row;
            // The last row can reach just past the table, at s * (H + 1); that entry stays 0, as
            // the window is 0 out there anyway.
            if (j < m_TableSize) m_Kernel[row * taps + m] = m_Table[j] * WindowAt(static_cast<double>(j) / s);
        }
    }
}

// Starts the stream afresh. When the rate goes down, fewer table entries per input frame stretch
// the sinc and lower its cutoff to suit the output: 48000 to 44100 gives 918.75, rounded to 919 of
// 1000.
void ZCOnTheFlySRC::InitFilter(bool shortTable) {
    const int32_t oversampling = shortTable ? kShortOversampling : kLongOversampling;
    if (m_OutRate < m_InRate) {
        m_TableStep = static_cast<int32_t>(static_cast<double>(oversampling) * m_OutRate / m_InRate + 0.5);
        // The gain of the kernel the rounded step reads: with out/in itself a rounded step such as
        // 919 for 918.75 puts the level off by the rounding (-71 dB of error).
        m_Gain = m_Cutoff * m_TableStep / oversampling;
    } else {
        m_TableStep = oversampling;
        // The sinc samples add up to about 1 / cutoff, so this factor brings the level back to 1.
        m_Gain = m_Cutoff;
    }
    m_TableStepD = m_TableStep;
    if (m_Ring != nullptr) std::fill(m_Ring, m_Ring + kRingFloats, 0.0f);
    m_Step = m_OutRate > 0 ? static_cast<double>(m_InRate) / m_OutRate : 0.0;
    m_ReadPosition = 0;
    // The ring counts as filled with silence up to the lead, so output can be made at once. With a
    // half length of 55 the fill is 127 and the first input goes to frame 128, while the first
    // window covers frames 0 to 110.
    m_Fill = m_FilterLength + kLeadExtra;
    m_Phase = 0.0;
}

// Takes effect when the window and kernel are next built, which Init does not do for an unchanged
// set-up. Type 3 uses the Kaiser formula with its own beta, and that beta stays for later types
// until Dispose.
void ZCOnTheFlySRC::SetWindowType(int32_t type) {
    m_WindowType = type;
    if (type == 3) m_KaiserBeta = kShortTableBeta;
}

void ZCOnTheFlySRC::ChooseOutSampleFunc() {
    switch (m_Channels) {
    case 1: m_OutSample = &ZCOnTheFlySRC::OutSample1; break;
    case 2: m_OutSample = &ZCOnTheFlySRC::OutSample2; break;
    case 3: m_OutSample = &ZCOnTheFlySRC::OutSample3; break;
    case 4: m_OutSample = &ZCOnTheFlySRC::OutSample4; break;
    // Also covers a count of 0 and counts refused by the set-up.
    default: m_OutSample = &ZCOnTheFlySRC::OutSampleN; break;
    }
}

// Expects one value per channel in `frame`. The read position counts floats, so it is divided back
// to frames before the fill is added.
void ZCOnTheFlySRC::ReadSample(const float* frame) {
    if (m_Ring == nullptr) return;
    const uint32_t slot = ((m_ReadPosition / kSlotsPerFrame + m_Fill + 1) & kRingFrameMask) * kSlotsPerFrame;
    for (int32_t ch = 0; ch < m_Channels; ++ch) m_Ring[slot + ch] = frame[ch];
    ++m_Fill;
}

// Writes the first channel only, which makes it the form for one channel.
void ZCOnTheFlySRC::ReadSample(float value) {
    if (m_Ring == nullptr) return;
    const uint32_t slot = ((m_ReadPosition / kSlotsPerFrame + m_Fill + 1) & kRingFrameMask) * kSlotsPerFrame;
    m_Ring[slot] = value;
    ++m_Fill;
}

void ZCOnTheFlySRC::SilentFrame(int32_t& consumed, float* frame) const {
    // The count is clamped because a refused set-up keeps the channel number it was given.
    std::fill(frame, frame + std::clamp(m_Channels, 0, kMaxChannels), 0.0f);
    // Reporting one frame keeps a caller's feeding loop moving; 0 would have it ask for output
    // without end.
    consumed = 1;
}

// A positive `Channels` fixes the channel loops at compile time; 0 takes the count from
// m_Channels.
template <int Channels> void ZCOnTheFlySRC::MakeFrame(int32_t& consumed, float* frame) {
    if (m_Ring == nullptr) {
        SilentFrame(consumed, frame);
        return;
    }
    const int32_t channels = Channels > 0 ? Channels : m_Channels;
    const uint32_t first = m_ReadPosition / kSlotsPerFrame;
    const int32_t h = m_HalfLength;
    const int32_t s = m_TableStep;
    // The phase in table entries: whole part p, fraction f; every tap reads between two rows of the
    // kernel, which run contiguously over the taps.
    const double scaled = m_Phase * m_TableStepD;
    // The phase is below 1, so p is at most s - 1 and row p + 1 exists. With 1000 steps, a phase
    // of 0.91875 gives p = 918 and f = 0.75.
    const auto p = static_cast<int32_t>(scaled);
    const double f = scaled - p;
    const int32_t taps = h + 1;
    const double* leftLow = m_Kernel.data() + p * taps;
    const double* leftHigh = leftLow + taps;
    // A right tap at distance m - phase equals m - 1 plus (1 - phase), so it reads column m - 1 of
    // row s - p and moves towards the row below by f.
    const double* rightHigh = m_Kernel.data() + (s - p) * taps;
    const double* rightLow = rightHigh - taps;
    // Left taps k = 0..H on frames R + k at H - k + phase, right taps k = 0..H-1 on frames
    // R + 2H - k at H - k - phase, each side summed on its own so that the two chains of
    // additions run side by side.
    double left[kMaxChannels] = {};
    double right[kMaxChannels] = {};
    for (int32_t k = 0; k < h; ++k) {
        const int32_t m = h - k;
        const double cl = leftLow[m] + f * (leftHigh[m] - leftLow[m]);
        const double cr = rightHigh[m - 1] - f * (rightHigh[m - 1] - rightLow[m - 1]);
        const float* xl = m_Ring + ((first + k) & kRingFrameMask) * kSlotsPerFrame;
        const float* xr = m_Ring + ((first + 2 * h - k) & kRingFrameMask) * kSlotsPerFrame;
        for (int32_t ch = 0; ch < channels; ++ch) {
            left[ch] += cl * xl[ch];
            right[ch] += cr * xr[ch];
        }
    }
    // Distance 0 plus the phase belongs to the left side alone and is added once, outside the
    // loop, so the centre frame is not counted twice.
    const double centre = leftLow[0] + f * (leftHigh[0] - leftLow[0]);
    const float* xc = m_Ring + ((first + h) & kRingFrameMask) * kSlotsPerFrame;
    for (int32_t ch = 0; ch < channels; ++ch)
        frame[ch] = static_cast<float>(m_Gain * (left[ch] + centre * xc[ch] + right[ch]));
    // From phase 0, a step of 0.91875 first gives 0.91875 and no input frame used, then 1.8375, so
    // one frame is used and the phase becomes 0.8375.
    const double advanced = m_Phase + m_Step;
    const auto n = static_cast<int32_t>(std::floor(advanced));
    m_ReadPosition = ((first + n) & kRingFrameMask) * kSlotsPerFrame;
    // Position and fill change by the same n in opposite directions, so the next write position
    // does not move.
    m_Fill -= n;
    m_Phase = advanced - n;
    consumed = n;
}

void ZCOnTheFlySRC::OutSample1(int32_t& consumed, float* frame) {
    MakeFrame<1>(consumed, frame);
}
void ZCOnTheFlySRC::OutSample2(int32_t& consumed, float* frame) {
    MakeFrame<2>(consumed, frame);
}
void ZCOnTheFlySRC::OutSample3(int32_t& consumed, float* frame) {
    MakeFrame<3>(consumed, frame);
}
void ZCOnTheFlySRC::OutSample4(int32_t& consumed, float* frame) {
    MakeFrame<4>(consumed, frame);
}
void ZCOnTheFlySRC::OutSampleN(int32_t& consumed, float* frame) {
    MakeFrame<0>(consumed, frame);
}

// `output` must hold RateConvertLength(count) values. The ring and phase are not reset here, so an
// unrelated signal needs Init first. A converter that is not ready or has more than one channel
// gives 0 and leaves `latency` unset.
int32_t ZCOnTheFlySRC::Convert(const float* input, float* output, int32_t count, int32_t* latency) {
    if (m_Status != eNoErr || m_Ring == nullptr || m_Channels != 1) return 0;
    const int32_t end = RateConvertLength(count);
    int32_t produced = 0;
    int32_t pending = 0;
    const auto feed = [&](float value) {
        ReadSample(value);
        // One input can give several outputs when the rate goes up, or none while frames reported
        // as used are still owed.
        while (produced < end && pending == 0) {
            int32_t consumed = 0;
            OutSample(consumed, output + produced);
            ++produced;
            pending = consumed;
        }
        --pending;
    };
    for (int32_t i = 0; i < count; ++i) feed(input[i]);
    // Silence pushes the end of the signal through the filter; the limit on `produced` stops the
    // output at the promised length.
    for (int32_t i = 0; i < 2 * m_Lead; ++i) feed(0.0f);
    if (latency != nullptr)
        *latency = static_cast<int32_t>(std::round(static_cast<double>(m_OutRate) / m_InRate * (m_Lead + 2)));
    return produced;
}

// Moves the phase to the first output instant at or after input frame n and returns the whole
// input frames up to it. With a step of 0.91875 and n = 100, output 109 falls at 100.14375, so the
// phase is 0.14375 and the result 0. Since InitFilter clears the phase, it has to run before this.
int32_t ZCOnTheFlySRC::InitGridState(int32_t n) {
    if (!(m_Step > 0.0)) return 0;
    const double position = n / m_Step;
    const double u = std::ceil(position) - position;
    const double v = m_Step * u;
    m_Phase = v - std::floor(v);
    return static_cast<int32_t>(std::floor(v));
}

// Counts the lead on both sides of the signal: 1000 frames from 44100 to 48000 with a lead of 71
// give 1142 * 1.0884, rounded up to 1243. Equal rates keep the length.
int32_t ZCOnTheFlySRC::RateConvertLength(int32_t n) const {
    if (m_InRate == m_OutRate) return n;
    return static_cast<int32_t>(std::ceil(static_cast<double>(m_OutRate) / m_InRate * (n + 2.0 * m_Lead)));
}

// Only an approximate inverse, as both directions round up: 1243 comes back as 1001 in that
// example. A short length gives a negative result.
int32_t ZCOnTheFlySRC::RateUnConvertLength(int32_t n) const {
    if (m_InRate == m_OutRate) return n;
    return static_cast<int32_t>(std::ceil(static_cast<double>(m_InRate) / m_OutRate * n)) - 2 * m_Lead;
}

int32_t SampleRateConvertLength(int32_t n, int32_t inputRate, int32_t outputRate, int32_t flags) {
    return ZCOnTheFlySRC(inputRate, outputRate, flags).RateConvertLength(n);
}

int32_t RateConvertFIR(const float* input, float* output, int32_t count, int32_t inputRate, int32_t outputRate,
                       int32_t flags, int32_t* latency, double* table, double* window, float* ring) {
    // The built-in ring is a member, so this object takes the room for a whole ring on the stack.
    ZCOnTheFlySRC converter;
    // `table` alone decides the mode; if it is given without `window` or `ring`, the status is
    // eMemNullPointer and nothing is converted.
    if (table != nullptr)
        converter.InitPreallocated(inputRate, outputRate, flags, 1, table, window, ring);
    else
        converter.Init(inputRate, outputRate, flags, 1);
    if (converter.GetStatus() == eNoErr && converter.IsConverterReady())
        converter.Convert(input, output, count, latency);
    return converter.GetStatus();
}

} // namespace qrQuarviV12_6_0_140
