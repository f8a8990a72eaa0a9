#pragma once
// The reverb's accessor: normalized entries, its meters, its record and text states.

#include <vector>

#include "brimvale/effects/dsp/AlgoAccessorVu.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

class Chambra;

/** Owns a Chambra. Its entries hold normalized values (0..1), as the algorithm takes them. The
    tail is infinite. Besides the record state it reads the older text states of programs and
    banks. */
class ChambraAcc final : public BRIMVALE_DSP_NAMESPACE::AlgoAccessorVu {
public:
    /** readState's length for the text state. */
    static constexpr int32_t kTextState = -1;
    /** A record state of this length holds the 26 records of 3744 bytes. */
    static constexpr int32_t kShortStateLength = 3640;
    static constexpr int32_t kFullStateLength = 3744;
    /** The app build's accessor reads a record state of 3640 bytes as 26 records; the synth
        build's as the 25 whole records of 144 bytes (its edition aligns the count first). */
    static constexpr bool kTakesShortLengthAsFull = Kmx::kAppSide;
    /** The synth build matches each record to an entry no earlier record matched, so a repeated
        id is skipped; the app build lets the last record of an id win. */
    static constexpr bool kSkipsRepeatedRecordIds = !Kmx::kAppSide;

    /** Without an algorithm when its buffers cannot be allocated (see hasAlgorithm). */
    ChambraAcc(int32_t blockSize, float sampleRate);

    bool hasAlgorithm() const { return algo != nullptr; }
    Chambra* chambra() const { return reverb; }

    /** The table's defaults as normalized values. */
    void setupParameters(const Descriptor* table) override;
    /** The bypass value; channel levels (ids 29..40, reset when read); the peak (41); else 0. */
    double getParameter(int32_t id) override;
    /** Audio thread. Runs the algorithm and measures the output levels. */
    void processAlgo(float** inputs, float** outputs, int32_t frames) override;
    /** kTextState reads the text state; otherwise records, each clamped to 0..1 and matched by
        id, when the table has that many rows. Stops at the first short read; a record whose value
        is not a number is skipped. */
    void readState(Brimvale::IBStream* stream, int32_t byteLength) override;

    /** An old program text of `size` bytes: flag, name line, values in table order. */
    void applyProgramText(const char* data, int32_t size);
    /** An old bank text of `size` bytes: the current program's values. */
    void applyBankText(const char* data, int32_t size);

private:
    void readRecords(Brimvale::IBStream* stream, int32_t records);
    void storeTextValue(int32_t index, float value);
    /** Values for rows 0, 1, 2, ..., then every value to the algorithm. */
    void storeTextValues(const std::vector<float>& values);

    Chambra* reverb = nullptr; // owned by algo
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
