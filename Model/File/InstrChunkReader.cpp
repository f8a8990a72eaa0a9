/*
 * Reads an instrument file into an Instrument, one chunk at a time: a four-character ID, a 32-bit
 * size, then the body. run() fetches the IDs and readChunk() picks the reader for each. HEAD has
 * to come first, since it supplies the version that key() depends on and the sample count checked
 * at the end. Each SINF adds a sample and, unless its sound is linked to another file, takes the
 * SDAT chunk right behind it too. A returned text is an error and ends the reading; nullopt means
 * success.
 */
#include "Model/File/InstrChunkReader.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "Model/File/ChunkFile.h"
#include "Model/File/InstrFileBytes.h"
#include "Model/File/InstrFileIO.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Project/FormatText.h"
#include "Sonnery/Sound/SNSound.h"

namespace tonaro {

using namespace instrfile;

namespace {

// Also the one version whose keys are stored relative to the first MIDI key; see key().
constexpr uint16_t kOldestVersion = 5;
constexpr uint32_t kMinNameSize = 3;
constexpr uint32_t kMinIconSize = 7;
constexpr uint32_t kMinSinfSize = 41;
// 2^24, so an accepted color fits in three bytes.
constexpr uint32_t kIconColorLimit = 16777216;

} // namespace

// Usable only once readHead() has read the version. In version 5, with a first MIDI key of 21, a
// stored 39 becomes 60; later versions store the key itself. The sum wraps at 256, so callers
// still check or limit the result.
uint8_t InstrChunkReader::key(uint8_t stored) const {
    return version_ == kOldestVersion ? uint8_t(stored + io_.firstMidiKey()) : stored;
}

// Moves only forward. Fields behind the known ones are passed over, while a position already past
// the body stays where it is.
void InstrChunkReader::skipRestOfBody() {
    if (file_.position() < bodyEnd_) file_.seek(bodyEnd_);
}

std::optional<std::string> InstrChunkReader::run() {
    // A missing ID before the end of the file returns to this test, which ends the loop on a
    // stream error. Either way the checks after the loop decide whether enough was read.
    while (!file_.error()) {
        const std::optional<std::string> id = io_.readNextChunkId(file_);
        if (!id) {
            if (file_.reachedEnd()) break;
            continue;
        }
        if (!headRead_ && *id != "HEAD") return std::string("HEAD chunk not found");
        if (auto failure = readChunk(*id)) return failure;
        if (file_.reachedEnd()) break;
    }
    if (!headRead_) return std::string("HEAD chunk not found");
    // Too few SINF chunks are an error, for example 2 where HEAD announced 3; additional ones are
    // accepted.
    if (sinfCount_ < sampleCount_)
        return formatText("too few samples (%u/%u)", unsigned(sinfCount_), unsigned(sampleCount_));
    return std::nullopt;
}

std::optional<std::string> InstrChunkReader::readChunk(const std::string& id) {
    if (id.size() != 4) return formatText("cannot read chunk ID %s", id.c_str());
    uint32_t size = 0;
    const bool sized = file_.read(size);
    // Taken right after the size field, so it marks the first byte behind the body: a body of 30
    // bytes starting at offset 12 ends at 42.
    bodyEnd_ = file_.position() + size;
    std::optional<std::string> failure;
    if (id == "HEAD")
        failure = sized ? readHead(size) : formatText("header chunk size %u too short", 0u);
    else if (id == "NAME")
        failure = sized ? readName(size) : formatText("NAME chunk size %u too short", 0u);
    else if (id == "GMID")
        failure = sized ? readGmid(size) : formatText("GMID chunk size %u too short", 0u);
    else if (id == "VOLG")
        failure = sized ? readVolg(size) : formatText("VOLG chunk size %u too short", 0u);
    else if (id == "ICON")
        failure = sized ? readIcon(size) : formatText("ICON chunk size %u too short", 0u);
    else if (id == "SINF")
        return readSinf(sized ? size : 0);
    else if (!sized)
        return formatText("InstrFileIO.loadInstrFile: unknown chunk ID %s", id.c_str());
    // An unknown ID with a readable size leaves `failure` empty, so its whole body is skipped and
    // reading continues. SINF has returned before this point, because readSinf() skips its own
    // body and may read on into the next chunk.
    if (!failure) skipRestOfBody();
    return failure;
}

// The fields have no tags, so the order of the reads is the file format; moving one shifts all
// that follow.
std::optional<std::string> InstrChunkReader::readHead(uint32_t size) {
    if (size < kHeadSize) return formatText("header chunk size %u too short", size);
    if (size > file_.bytesLeft()) return formatText("header chunk size %u beyond the end of the file", size);
    if (!file_.read(version_) || version_ < kOldestVersion)
        return formatText("cannot read version %u", unsigned(version_));
    // Read as signed so that counts above 32767 are refused: stored FF FF is -1 here and is
    // reported as 65535.
    int16_t count = 0;
    if (!file_.read(count) || count < 0)
        return formatText("cannot read sampleCount %u", unsigned(uint16_t(count)));
    sampleCount_ = uint16_t(count);
    // Set as soon as version and count are known. A later failure in this method still ends the
    // reading through its returned text.
    headRead_ = true;
    uint32_t id = 0;
    if (!file_.read(id)) return std::string("cannot read instr ID");
    instr_.setInstrId(id);
    uint8_t type = 0;
    if (!file_.read(type)) return std::string("cannot read type");
    // An unknown type falls back to 0, whereas a category or sort out of range below refuses the
    // file.
    instr_.setType(type >= 4 ? 0 : type);
    uint16_t category = 0;
    if (!file_.read(category) || category >= kCategoryLimit)
        return formatText("cannot read category %u", unsigned(category));
    instr_.setCategory(category);
    uint16_t sort = 0;
    if (!file_.read(sort) || sort >= kSortLimit) return formatText("cannot read sort %u", unsigned(sort));
    instr_.setSort(sort);
    float value = 0;
    if (!file_.read(value) || !inRange(value, 0, kMaxGain))
        return formatText("cannot read gain %f", double(value));
    instr_.setGain(value);
    if (!file_.read(value) || !inRange(value, 0, kMaxDefaultTime))
        return formatText("cannot read defaultAttack %f", double(value));
    instr_.setDefaultAttack(value);
    if (!file_.read(value) || !inRange(value, 0, kMaxDefaultTime))
        return formatText("cannot read defaultRelease %f", double(value));
    instr_.setDefaultRelease(value);
    // The upper limit itself is excluded here. Writing the test as a negated range also refuses
    // NaN, for which both comparisons are false.
    if (!file_.read(value) || !(value >= 0 && value < kDefaultOffsetLimit))
        return formatText("cannot read defaultOffset %f", double(value));
    instr_.setDefaultOffset(value);
    uint8_t lowest = 0, highest = 0, multitimbral = 0;
    if (!file_.read(lowest)) return std::string("cannot read lowestKey");
    if (!file_.read(highest)) return std::string("cannot read highestKey");
    // Highest first: each key setter keeps the range ordered against the other key.
    instr_.setHighestKey(key(highest));
    instr_.setLowestKey(key(lowest));
    if (!file_.read(multitimbral) || multitimbral >= 2)
        return formatText("cannot read multitimbral %u", unsigned(multitimbral));
    instr_.setMultitimbral(multitimbral == 1);
    return std::nullopt;
}

std::optional<std::string> InstrChunkReader::readName(uint32_t size) {
    if (size < kMinNameSize) return formatText("NAME chunk size %u too short", size);
    const std::optional<std::string> name = InstrFileIO::readStringFromFile(file_);
    if (!name) return std::string("cannot read instrument name");
    instr_.setName(name);
    uint8_t count = 0;
    if (!file_.read(count)) return std::string("cannot read number of localized names");
    std::map<std::string, std::string> names;
    for (unsigned i = 1; i <= count; ++i) {
        const std::optional<std::string> code = InstrFileIO::readStringFromFile(file_);
        // Without a language code the second string is not read, and the one check below reports
        // either failure.
        const std::optional<std::string> localized =
            code ? InstrFileIO::readStringFromFile(file_) : std::nullopt;
        if (!localized) return formatText("cannot read localized name %u/%u", i, unsigned(count));
        // When a code occurs twice, the later name replaces the earlier one.
        names[*code] = *localized;
    }
    // Handed over only after all pairs were read, so a failure midway leaves the instrument's
    // previous names in place.
    instr_.setLocalizedNames(std::move(names));
    return std::nullopt;
}

std::optional<std::string> InstrChunkReader::readGmid(uint32_t size) {
    if (size == 0) return formatText("GMID chunk size %u too short", size);
    uint8_t count = 0;
    if (!file_.read(count)) return std::string("cannot read number of GM equivalents");
    // Leaves the instrument's equivalents as they are instead of setting an empty list.
    if (count == 0) return std::nullopt;
    std::vector<int> programs;
    for (unsigned i = 1; i <= count; ++i) {
        uint8_t program = 0;
        if (!file_.read(program))
            return formatText("cannot read GM equivalent (%u/%u)", i, unsigned(count));
        // Numbers outside 1 to 128 are dropped without an error: stored 0, 1 and 200 leave just 1.
        if (program >= 1 && program <= 128) programs.push_back(program);
    }
    instr_.setMidiEquivalents(std::move(programs));
    return std::nullopt;
}

std::optional<std::string> InstrChunkReader::readVolg(uint32_t size) {
    if (size < kMinVolgSize) return formatText("VOLG chunk size %u too short", size);
    float factor = 0;
    if (!file_.read(factor) || !inRange(factor, 0, kMaxGradingFactor))
        return formatText("wrong volumeGradingFactor %f", double(factor));
    uint8_t gradingKey = 0;
    if (!file_.read(gradingKey)) return std::string("wrong volumeGradingKey");
    // The setters wait until both fields have been read. A factor of exactly 1 is stored but
    // switches the grading off, and a key above kMaxKey is lowered to it.
    instr_.setVolumeGradingFactor(factor);
    instr_.setVolumeGradingEnabled(factor != 1.0f);
    instr_.setVolumeGradingKey(std::min(gradingKey, kMaxKey));
    return std::nullopt;
}

std::optional<std::string> InstrChunkReader::readIcon(uint32_t size) {
    if (size < kMinIconSize) return formatText("ICON chunk size %u too short", size);
    // The color is checked but not kept; reading it moves the file on to the icon name. A name
    // that cannot be read becomes an empty string, not an error.
    uint32_t color = 0;
    if (!file_.read(color) || color >= kIconColorLimit)
        return formatText("cannot read icon color %u", color);
    instr_.setIconName(InstrFileIO::readStringFromFile(file_).value_or(std::string()));
    return std::nullopt;
}

std::optional<std::string> InstrChunkReader::readSinf(uint32_t size) {
    // Counted before any check, so that error texts number the samples from 1 and run() can
    // compare the total with HEAD.
    ++sinfCount_;
    const int number = sinfCount_;
    if (size < kMinSinfSize) return formatText("SINF chunk size %u too short (sample #%i)", size, number);
    // The sample joins the instrument before its fields are read, so a failure further down leaves
    // it there partly filled.
    const std::shared_ptr<Sample> sample = instr_.addSample();
    sample->createSound();
    SNSound& sound = *sample->sound();
    const std::optional<std::string> wavName = InstrFileIO::readStringFromFile(file_);
    if (!wavName) return formatText("cannot read wav file name (sample #%i)", number);
    sound.setWavName(*wavName);
    // A sample without a name of its own takes the name of its wav file.
    sample->setName(InstrFileIO::readStringFromFile(file_).value_or(*wavName));
    // Having no string here is not an error: it means that the sound data follows in an SDAT chunk
    // of this file.
    const std::optional<std::string> linkedFile = InstrFileIO::readStringFromFile(file_);
    const char* wav = wavName->c_str();
    uint8_t format = 0, bits = 0, channels = 0;
    uint32_t rate = 0;
    if (!file_.read(format)) return formatText("cannot read sample format (sample %s)", wav);
    sound.setSampleFormat(format >= 2 ? 0 : format);
    // Rate and bits are read only to reach the fields behind them; neither value is passed to the
    // sound.
    if (!file_.read(rate)) return formatText("cannot read sample rate (sample %s)", wav);
    if (!file_.read(bits)) return formatText("cannot read bit rate (sample %s)", wav);
    if (!file_.read(channels)) return formatText("cannot read channel count (sample %s)", wav);
    // Any count other than 2 is treated as mono.
    sound.setChannels(channels == 2 ? 2 : 1);
    if (auto failure = readSampleKeys(*sample, *wavName)) return failure;
    float value = 0;
    if (!file_.read(value) || !inRange(value, 0, kMaxGain))
        return formatText("cannot read gain %f (sample %s)", double(value), wav);
    sample->setGain(value);
    if (!file_.read(value) || !inRange(value, 0, kMaxSampleOffset))
        return formatText("cannot read offset %f (sample %s)", double(value), wav);
    sample->setOffset(value);
    readSustain(sound);
    // Has to happen before readSdat(), which expects the ID of the next chunk at the current
    // position.
    skipRestOfBody();
    if (linkedFile) {
        // A linked sound gets its data through io_, so no SDAT is looked for and the next chunk ID
        // is left to run().
        io_.linkSound(&sound, *linkedFile);
        return std::nullopt;
    }
    return readSdat(sound, *wavName);
}

std::optional<std::string> InstrChunkReader::readSampleKeys(Sample& sample, const std::string& wavName) {
    uint8_t base = 0, low = 0, high = 0;
    if (!file_.read(base)) return formatText("cannot read base key (sample %s)", wavName.c_str());
    sample.setBaseKey(key(base));
    if (!file_.read(low)) return formatText("cannot read low key (sample %s)", wavName.c_str());
    if (!file_.read(high)) return formatText("cannot read high key (sample %s)", wavName.c_str());
    // Both ends are converted before they are compared, because in version 5 the addition can wrap
    // or exceed kMaxKey.
    low = key(low);
    high = key(high);
    // The second value is a length that includes both ends: 60 to 71 gives 12 keys. A reversed or
    // too high range is ignored without an error, and the sample keeps the range it had.
    if (low <= high && high <= kMaxKey) sample.setKeyRange({low, uint64_t(high - low + 1)});
    return std::nullopt;
}

// The loop fields never fail: what cannot be read or lies out of range becomes 0.
void InstrChunkReader::readSustain(SNSound& sound) {
    uint8_t enabled = 0;
    float fade = 0;
    uint32_t points[3] = {0, 0, 0};
    if (!file_.read(enabled)) enabled = 0;
    if (!file_.read(fade) || !inRange(fade, 0, kMaxSustainFade)) fade = 0;
    // The loop goes on after a bad point, so one out of range becomes 0 while the others keep
    // their values.
    for (uint32_t& point : points)
        if (!file_.read(point) || point > kMaxSustainFrame) point = 0;
    // Only a stored 1 enables the loop; other values count as off.
    sound.setSustainEnabled(enabled == 1);
    sound.setSustainFadeDuration(fade);
    sound.setSustainInPoint(points[0]);
    sound.setSustainInTrigger(points[1]);
    sound.setSustainOutTrigger(points[2]);
}

// Records where the sound data lies without reading it. A missing ID compares unequal to "SDAT" as
// well, so the end of the file gives the same error as a different chunk.
std::optional<std::string> InstrChunkReader::readSdat(SNSound& sound, const std::string& wavName) {
    if (io_.readNextChunkId(file_) != std::optional<std::string>("SDAT"))
        return formatText("no SDAT chunk found (sample %s)", wavName.c_str());
    uint32_t size = 0;
    const bool sized = file_.read(size);
    const uint64_t start = file_.position();
    // The size is trusted only as far as the file holds it: sounds allocate it on loading.
    if (!sized || size > kMaxSdatSize || size > file_.bytesLeft() || start > UINT32_MAX)
        return formatText("SDAT bad chunk size %u (sample %s)", size, wavName.c_str());
    // The offset is handed over in 32 bits, hence the check of `start` above.
    sound.setInstrFile(path_, uint32_t(start), size);
    // Steps over the data to the next chunk ID: data at 4096 with a size of 1000 continues at
    // 5096.
    file_.seek(start + size);
    return std::nullopt;
}

} // namespace tonaro
