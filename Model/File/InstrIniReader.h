#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Model/File/InstrFileIO.h"

namespace tonaro {

class Instrument;
class Sample;
class SNSound;

/** One pass of the text-form reader: the state that lives across the lines and samples of
    one text file (text version, localized names, linked instrument file, percent offsets,
    the current sample and its pending key range). */
class InstrIniReader final {
public:
    /** `folder`: the text file's folder, where its WAV files lie. */
    InstrIniReader(InstrFileIO& io, Instrument& instr, const std::filesystem::path& folder)
        : io_(io), instr_(instr), folder_(folder) {}

    /** false when a sample starts before the instrument has a name, or a value lies
        outside the limits the chunked form refuses. */
    bool readLine(const std::string& line);
    /** Finishes the last sample, sets the names and maps unmapped samples; false when a
        value was refused, a sample has no file name or there are too many samples. */
    bool finish();

private:
    // Each answers false for a value that the chunked form refuses.
    bool readHeaderKey(const std::string& key, const std::string& value);
    bool readSampleKey(const std::string& key, const std::string& value);
    void setKey(const std::string& value, void (Instrument::*setter)(uint8_t));
    /** false for a sample without a file name or with an offset beyond the limit. */
    bool finishSample();
    void attachSound(SNSound& sound);

    static constexpr uint8_t kNoPendingKey = 255;

    InstrFileIO& io_;
    Instrument& instr_;
    std::filesystem::path folder_;
    bool inSample_ = false;
    int version_ = InstrFileIO::kVersion;
    std::optional<std::map<std::string, std::string>> localizedNames_;
    std::string linkedFile_;
    bool percentOffsets_ = false;
    std::shared_ptr<Sample> sample_;
    uint8_t pendingLow_ = kNoPendingKey;
    uint8_t pendingHigh_ = kNoPendingKey;
    int sampleCount_ = 0;
};

} // namespace tonaro
