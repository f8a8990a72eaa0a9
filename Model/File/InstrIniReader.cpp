/*
 * Fills an Instrument from its text form, one line at a time. readLine() sends each key to the
 * header or to the current sample, and a [SAMPLE] line first completes the sample before it. Key
 * range, audio data and percent offsets wait for finishSample(), because they depend on several
 * keys or on the attached sound. finish() must follow the last line, as no later [SAMPLE] line
 * completes the last sample. Feeding must stop at the first false, after which the current sample
 * may be gone.
 */
#include "Model/File/InstrIniReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>

#include "Model/File/FileManager.h"
#include "Model/File/InstrFileBytes.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/FileSystem.h"

namespace tonaro {

using namespace instrfile;

namespace {

namespace stdfs = std::filesystem;

constexpr int kOldGradingVersion = 4;
constexpr float kMaxOldGradingValue = 1;

std::string lowerCased(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Drops leading white space and then one plus sign, which std::from_chars does not accept: "  +5"
// gives "5".
std::string_view trimmedLeft(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return text;
}

// Reads the number at the start and ignores what follows it, so "12 dB" gives 12. Text without a
// number, or a value outside the range of T, gives none.
template <typename T> std::optional<T> parseNumber(std::string_view text) {
    text = trimmedLeft(text);
    T value{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc()) return std::nullopt;
    return value;
}

// True for a first letter y or t in either case, or for a non-zero number: "Yes" and "2" are true,
// "on" and "0" are false.
bool parseBool(std::string_view text) {
    text = trimmedLeft(text);
    if (!text.empty() && std::strchr("yYtT", text.front())) return true;
    return parseNumber<long long>(text).value_or(0) != 0;
}

} // namespace

bool InstrIniReader::readLine(const std::string& line) {
    if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '/') return true;
    if (line.starts_with("[HEADER]")) {
        inSample_ = false;
        return true;
    }
    if (line.starts_with("[SAMPLE]")) {
        // The order matters: finishSample() must complete the previous sample before sample_ is
        // replaced below, and the count grows only once that worked.
        if (!instr_.name() || !finishSample() || ++sampleCount_ > kMaxSampleCount) return false;
        sample_ = instr_.addSample();
        sample_->createSound();
        inSample_ = true;
        return true;
    }
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return true;
    // Only the case is evened out; spaces stay, so "gain =1" yields the unknown key "gain " and is
    // ignored.
    const std::string key = lowerCased(line.substr(0, equals));
    std::string value = line.substr(equals + 1);
    value = value.substr(0, value.find('='));
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n'))
        value.pop_back();
    while (!value.empty() && (value.front() == '\r' || value.front() == '\n'))
        value.erase(0, 1);
    return inSample_ ? readSampleKey(key, value) : readHeaderKey(key, value);
}

void InstrIniReader::setKey(const std::string& value, void (Instrument::*setter)(uint8_t)) {
    const int key = io_.getKeyFromString(value);
    if (key >= 0) (instr_.*setter)(uint8_t(key));
}

// Unknown keys are skipped with true. The limit checks read the field back after the assignment,
// so an unreadable number leaves the old value and that one is judged.
bool InstrIniReader::readHeaderKey(const std::string& key, const std::string& value) {
    if (key == "version") {
        version_ = parseNumber<int>(value).value_or(version_);
    } else if (key == "type") {
        if (auto v = parseNumber<int32_t>(value)) instr_.setType(*v);
    } else if (key == "id") {
        if (auto v = parseNumber<long long>(value)) instr_.setInstrId(*v < 0 ? 0 : uint32_t(*v));
    } else if (key == "category") {
        if (auto v = parseNumber<long long>(value)) instr_.setCategory(uint16_t(*v));
        if (instr_.category() >= kCategoryLimit) return false;
    } else if (key == "sort") {
        if (auto v = parseNumber<long long>(value)) instr_.setSort(uint16_t(*v));
        if (instr_.sort() >= kSortLimit) return false;
    } else if (key == "name") {
        instr_.setName(value);
    } else if (key.starts_with("name_")) {
        // The suffix comes from the lower-cased key, so "Name_DE" is stored under "de".
        if (!localizedNames_) localizedNames_.emplace();
        (*localizedNames_)[key.substr(5)] = value;
    } else if (key == "linkedinstrfile") {
        linkedFile_ = value;
    } else if (key == "gain") {
        if (auto v = parseNumber<float>(value)) instr_.setGain(*v);
        return inRange(instr_.gain(), 0, kMaxGain);
    } else if (key == "attack") {
        if (auto v = parseNumber<float>(value)) instr_.setDefaultAttack(*v);
        return inRange(instr_.defaultAttack(), 0, kMaxDefaultTime);
    } else if (key == "release") {
        if (auto v = parseNumber<float>(value)) instr_.setDefaultRelease(*v);
        return inRange(instr_.defaultRelease(), 0, kMaxDefaultTime);
    } else if (key == "offset") {
        if (auto v = parseNumber<float>(value)) instr_.setDefaultOffset(*v);
        return instr_.defaultOffset() >= 0 && instr_.defaultOffset() < kDefaultOffsetLimit;
    } else if (key == "lowestkey") {
        setKey(value, &Instrument::setLowestKey);
    } else if (key == "highestkey") {
        setKey(value, &Instrument::setHighestKey);
    } else if (key == "volumegradingkey") {
        setKey(value, &Instrument::setVolumeGradingKey);
    } else if (key == "volumegradingfactor") {
        if (auto v = parseNumber<float>(value)) {
            // Relies on a version line read earlier; without one the current version counts. Texts
            // up to version 4 hold the factor inverted: there 0.25 becomes 0.75, and 0 becomes 1,
            // which switches the grading off below.
            const float factor = version_ <= kOldGradingVersion
                                     ? 1 - std::clamp(*v, 0.0f, kMaxOldGradingValue)
                                     : std::clamp(*v, 0.0f, kMaxGradingFactor);
            instr_.setVolumeGradingFactor(factor);
            instr_.setVolumeGradingEnabled(factor != 1.0f);
        }
    } else if (key == "multitimbral") {
        instr_.setMultitimbral(parseBool(value));
    } else if (key == "midiequivalent") {
        std::vector<int> programs;
        for (size_t start = 0; start <= value.size();) {
            const size_t comma = std::min(value.find(',', start), value.size());
            if (auto v = parseNumber<long long>(std::string_view(value).substr(start, comma - start))) {
                // Wraps into 0..255, for negative numbers too, and then keeps 1..128: 300 becomes
                // 44 and is kept, -1 becomes 255 and is dropped.
                const int program = int(((*v % 256) + 256) % 256);
                if (program >= 1 && program <= 128) programs.push_back(program);
            }
            start = comma + 1;
        }
        instr_.setMidiEquivalents(std::move(programs));
    } else if (key == "icon") {
        instr_.setIconName(value);
    }
    return true;
}

bool InstrIniReader::readSampleKey(const std::string& key, const std::string& value) {
    Sample& sample = *sample_;
    SNSound& sound = *sample.sound();
    if (key == "filename") {
        sound.setWavName(value);
        // attachSound() tests later whether this path exists. A name for which getSafeFileName()
        // gives nothing sets no path, which leaves the search by WAV name.
        if (auto safe = FileManager::getSafeFileName(value)) sound.setPath((folder_ / *safe).string());
        if (sample.name().empty()) sample.setName(stdfs::path(value).stem().string());
    } else if (key == "linkedinstrfile") {
        linkedFile_ = value;
    } else if (key == "name") {
        sample.setName(value);
    } else if (key == "key") {
        const int baseKey = io_.getKeyFromString(value);
        if (baseKey >= 0) sample.setBaseKey(uint8_t(baseKey));
    } else if (key == "gain") {
        if (auto v = parseNumber<float>(value)) sample.setGain(*v);
        return inRange(sample.gain(), 0, kMaxGain);
    } else if (key == "offset") {
        std::string number = value;
        // The sign asks for a conversion in finishSample(), as the sound is not attached yet. The
        // mark is not cleared between samples, so it holds for the later ones too.
        if (number.ends_with("%")) {
            number.pop_back();
            percentOffsets_ = true;
        }
        if (auto v = parseNumber<float>(number)) sample.setOffset(*v);
    } else if (key == "lowestkey" || key == "highestkey") {
        const int parsed = io_.getKeyFromString(value);
        // Put aside because setKeyRange() needs both ends; finishSample() joins them, whichever
        // came first in the text.
        if (parsed >= 0) (key == "lowestkey" ? pendingLow_ : pendingHigh_) = uint8_t(parsed);
    } else if (key == "sustain") {
        sound.setSustainEnabled(parseBool(value));
    } else if (key == "sustainfade") {
        // The loop fields never refuse the file: out of range they become 0, as in the chunked form.
        if (auto v = parseNumber<float>(value)) sound.setSustainFadeDuration(inRange(*v, 0, kMaxSustainFade) ? *v : 0);
    } else if (key == "sustaininpoint" || key == "sustainintrigger" || key == "sustainouttrigger") {
        const auto v = parseNumber<long long>(value);
        if (!v) return true;
        const uint64_t frame = *v >= 0 && *v <= kMaxSustainFrame ? uint64_t(*v) : 0;
        if (key == "sustaininpoint")
            sound.setSustainInPoint(frame);
        else if (key == "sustainintrigger")
            sound.setSustainInTrigger(frame);
        else
            sound.setSustainOutTrigger(frame);
    }
    return true;
}

// A linked instrument file takes precedence, then the WAV file beside the text, then the search by
// name. linkedFile_ stays set for the following samples until another such key replaces it.
void InstrIniReader::attachSound(SNSound& sound) {
    if (!linkedFile_.empty()) {
        io_.linkSound(&sound, linkedFile_);
    } else if (!sound.path().empty() && platform::fs::exists(sound.path())) {
        sound.setAudioFile(sound.path());
    } else if (!sound.wavName().empty()) {
        if (auto found = io_.seekFile(sound.wavName())) sound.setAudioFile(*found);
    }
}

bool InstrIniReader::finishSample() {
    if (!sample_) return true;
    // A missing end is 255, which is -1 as int8_t and fails the test, so a range needs both ends.
    // Keys 60 and 71 give start 60 and length 12.
    if (pendingHigh_ >= pendingLow_ && int8_t(pendingLow_) >= 0 && int8_t(pendingHigh_) >= 0)
        sample_->setKeyRange({pendingLow_, uint64_t(pendingHigh_ - pendingLow_ + 1)});
    SNSound& sound = *sample_->sound();
    attachSound(sound);
    // Must follow attachSound(), since length and rate are those of the attached sound. An offset
    // of 25 with length 88200 and rate 44100 becomes 25 * 88200 / 100 / 44100 = 0.5.
    if (sample_->offset() > 0 && percentOffsets_ && sound.sampleRate() > 0)
        sample_->setOffset(
            float(double(sample_->offset()) * double(sound.bufferLength()) / 100 / sound.sampleRate()));
    // Cleared so that the next sample does not inherit this one's range.
    pendingLow_ = pendingHigh_ = kNoPendingKey;
    // Both answers are taken before the reset, which may free the sample that the sound reference
    // was reached through. The offset is judged after its conversion.
    const bool named = !sound.wavName().empty();
    const bool offsetInRange = inRange(sample_->offset(), 0, kMaxSampleOffset);
    sample_.reset();
    return named && offsetInRange;
}

bool InstrIniReader::finish() {
    if (!finishSample()) return false;
    if (localizedNames_) instr_.setLocalizedNames(*localizedNames_);
    instr_.autoMapSamples(false);
    instr_.setIsSamplerInstr(true);
    return true;
}

} // namespace tonaro
