#pragma once
// A streaming sample-rate converter: a windowed-sinc interpolator that converts one sample frame
// at a time, for up to 8 channels. Its kernel is the tabulated sinc with the window applied at each
// table position, laid out by phase and read between two phases by the exact phase.
// Made and reset off the audio thread; converts on the audio thread.

#include <cstdint>
#include <vector>

namespace qrQuarviV12_6_0_140 {

/** The converter's quality setting. */
enum E_SRC_Flags : int32_t {
    eSRCLongFilter = 1,  // filter length by the rates, rate-dependent cut-off
    eSRCShortFilter = 2, // 33 taps per rate ratio, rate-dependent cut-off
    eSRCShortTable = 3,  // 32 taps per rate ratio, cut-off 0.85, 512 table entries per sample
};

/** Converts frames of `channels` floats from the input rate to the output rate: ReadSample
    writes an input frame into the ring, the output routine makes one output frame and says how
    many input frames it consumed. Init allocates the tables; after it nothing allocates. */
class ZCOnTheFlySRC {
public:
    /** Frames in the ring and slots per frame: at most 8 channels. */
    static constexpr int32_t kRingFrames = 512;
    static constexpr int32_t kMaxChannels = 8;
    static constexpr int32_t kRingFloats = kRingFrames * kMaxChannels;

    // Creation.

    ZCOnTheFlySRC();
    ZCOnTheFlySRC(int32_t inputRate, int32_t outputRate, int32_t flags, int32_t channels);
    /** Only the lengths (H, c, L) for the length arithmetic: status 0, no tables, no ring. */
    ZCOnTheFlySRC(int32_t inputRate, int32_t outputRate, int32_t flags);
    ZCOnTheFlySRC(const ZCOnTheFlySRC&) = delete;
    ZCOnTheFlySRC& operator=(const ZCOnTheFlySRC&) = delete;
    virtual ~ZCOnTheFlySRC();

    /** Full set-up when any argument differs from the last set-up, else only InitFilter.
        Refuses with eOutOfRangeNumber (status too) channel counts outside 1..8, rates not above
        0 or too low for a cut-off, flags other than 1..3 and filters whose 2H + 19 frames
        exceed the ring. Returns the status. */
    int32_t Init(int32_t inputRate, int32_t outputRate, int32_t flags, int32_t channels);
    /** The same set-up into caller buffers: a table of GetTableSize() doubles, a window of H + 1
        doubles, a ring of kRingFloats floats; a null one sets status eMemNullPointer and changes
        nothing else. The kernel stays in the converter's own storage. Returns the status. */
    int32_t InitPreallocated(int32_t inputRate, int32_t outputRate, int32_t flags, int32_t channels, double* table,
                             double* window, float* ring);
    /** Stores the flags and computes the half length H from the rates; returns 0. */
    int32_t SetFilter(int32_t inputRate, int32_t outputRate, int32_t& halfLength, int32_t flags);
    /** The cut-off as a fraction of the lower rate's Nyquist frequency. */
    static double CalcCutoffCorrection(int32_t inputRate, int32_t outputRate);
    /** Fills count (= H + 1) window values by the window type; values[H] is the centre. */
    void CalcWindow(double* values, int32_t count) const;
    /** values[0] = 1, values[k] = sin(k·a)/(k·a) with a = cut-off·π/oversampling. */
    void CalcTable(double* values, int32_t count, int32_t oversampling) const;
    /** Resets the running state: ring cleared, phase 0, table step and gain by the rates. */
    void InitFilter(bool shortTable);
    /** The window of the type at a distance from the centre, in taps (0 beyond the half length). */
    double WindowAt(double distance) const;
    /** Back to the unconfigured values; the storage stays allocated for reuse. */
    void Dispose();
    virtual bool IsConverterReady() const { return true; }

    // Audio thread: no allocation, no lock.

    /** Writes one input frame (channel count floats) into the ring; nothing without a ring. */
    void ReadSample(const float* frame);
    /** Writes one single-channel input sample. */
    void ReadSample(float value);
    /** One output frame by the routine chosen for the channel count. */
    void OutSample(int32_t& consumed, float* frame) { (this->*m_OutSample)(consumed, frame); }
    void OutSample1(int32_t& consumed, float* frame);
    void OutSample2(int32_t& consumed, float* frame);
    void OutSample3(int32_t& consumed, float* frame);
    void OutSample4(int32_t& consumed, float* frame);
    void OutSampleN(int32_t& consumed, float* frame);
    /** Converts a whole single-channel buffer into RateConvertLength(count) outputs; the latency
        (may be null) receives the output samples before the first input's position. Returns the
        outputs written (0 when not configured for one channel). */
    int32_t Convert(const float* input, float* output, int32_t count, int32_t* latency);
    /** Aligns the phase to input sample n; returns the whole input samples it skips. */
    virtual int32_t InitGridState(int32_t n);

    // Lengths.

    /** Outputs Convert makes for n inputs. */
    int32_t RateConvertLength(int32_t n) const;
    /** Inputs for n outputs: n with equal rates, else ceil(in/out·n) - 2c. */
    int32_t RateUnConvertLength(int32_t n) const;

    // Queries.

    int32_t GetStatus() const { return m_Status; }
    int32_t GetNumOfChannels() const { return m_Channels; }
    int32_t GetHalfLength() const { return m_HalfLength; }
    int32_t GetLead() const { return m_Lead; }
    int32_t GetFilterLength() const { return m_FilterLength; }
    int32_t GetTableSize() const { return m_TableSize; }
    int32_t GetTableStep() const { return m_TableStep; }
    int32_t GetWindowType() const { return m_WindowType; }
    double GetCutoff() const { return m_Cutoff; }
    double GetGain() const { return m_Gain; }
    double GetStep() const { return m_Step; }
    double GetPhase() const { return m_Phase; }
    const double* GetTable() const { return m_Table; }
    const double* GetWindow() const { return m_Window; }
    /** Table step + 1 rows of H + 1 entries: entry m of row r is the table's entry s·m + r times
        the window at m + r/s taps (s the table step), 0 past the table. */
    const double* GetKernel() const { return m_Kernel.empty() ? nullptr : m_Kernel.data(); }

protected:
    using OutSampleFunc = void (ZCOnTheFlySRC::*)(int32_t& consumed, float* frame);

    /** Selects the output routine by channel count. */
    virtual void ChooseOutSampleFunc();
    void SetWindowType(int32_t type);

    int32_t m_Status;
    OutSampleFunc m_OutSample;
    int32_t m_InRate;
    int32_t m_OutRate;
    int32_t m_Channels;
    int32_t m_HalfLength;
    int32_t m_Lead;
    int32_t m_FilterLength;
    int32_t m_TableSize;
    int32_t m_WindowType;
    double m_KaiserBeta;
    double m_Cutoff;
    double* m_Table;
    double* m_Window;
    std::vector<double> m_Storage;
    std::vector<double> m_Kernel;
    float* m_Ring;
    float m_BuiltInRing[kRingFloats];
    int32_t m_TableStep;
    double m_TableStepD;
    double m_Gain;
    double m_Step;
    uint32_t m_ReadPosition; // ring slot of the oldest frame in use, a multiple of 8
    int32_t m_Fill;          // frames written ahead of the read position
    double m_Phase;
    int32_t m_Flags;

private:
    void SetUnconfigured();
    bool IsSameSetUp(int32_t inputRate, int32_t outputRate, int32_t flags, int32_t channels) const;
    /** The set-up steps; null buffers mean the storage and the built-in ring. */
    int32_t SetUp(int32_t inputRate, int32_t outputRate, int32_t flags, int32_t channels, double* table,
                  double* window, float* ring);
    static bool IsAcceptedSetUp(int32_t inputRate, int32_t outputRate, int32_t flags, int32_t channels);
    static int32_t Oversampling(int32_t flags);
    /** The kernel from the table, the window type and the table step. */
    void CalcKernel();
    /** Channels is the compile-time count, 0 for the run-time one. */
    template <int Channels> void MakeFrame(int32_t& consumed, float* frame);

protected:
    /** The output of a converter without a ring (not configured or refused): zeros, one input
        consumed. */
    void SilentFrame(int32_t& consumed, float* frame) const;
};

/** RateConvertLength(n) of a converter made with the three-argument constructor. */
int32_t SampleRateConvertLength(int32_t n, int32_t inputRate, int32_t outputRate, int32_t flags);

/** Converts a single-channel buffer in one call (window type 0): with a non-null table into the
    caller's table, window and ring, else into its own storage. The output must hold
    SampleRateConvertLength(count, ...) samples. Returns the converter's status. */
int32_t RateConvertFIR(const float* input, float* output, int32_t count, int32_t inputRate, int32_t outputRate,
                       int32_t flags, int32_t* latency, double* table, double* window, float* ring);

} // namespace qrQuarviV12_6_0_140
