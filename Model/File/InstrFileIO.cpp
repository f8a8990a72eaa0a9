/*
 * Loads and saves instruments in two forms, a chunked binary file and an ini text with WAV files
 * beside it, and connects sounds to sample data inside binary files. Loading picks the form by the
 * path's ending and passes the content to a chunk or line reader. Saving sorts the samples first,
 * writes to temporary files and renames them into place once they are complete. Linking scans a
 * binary file for a sample's name and gives the sound the position and size of its data. Key names
 * in the text form are converted with the object's first key and first octave, so both directions
 * must use the same settings.
 */
#include "Model/File/InstrFileIO.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "Model/File/ChunkFile.h"
#include "Model/File/FileManager.h"
#include "Model/File/InstrChunkReader.h"
#include "Model/File/InstrChunkWriter.h"
#include "Model/File/InstrFileBytes.h"
#include "Model/File/InstrIniReader.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Project/FormatText.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/Bundle.h"
#include "platform/FileSystem.h"
#include "platform/NamedException.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace tonaro {

namespace stdfs = std::filesystem;
using namespace instrfile;

namespace {

// A text form holds at most kMaxSampleCount samples of a few hundred bytes each.
constexpr size_t kMaxIniFileSize = 64 * 1024 * 1024;
constexpr const char* kProgressNotification = "popupProgressUpdate";
// Written names use sharps only; getKeyFromString also takes "h" for the same note as "b".
constexpr const char* kNoteLetters[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

std::optional<std::u16string> toUtf16(const std::string& text) {
    // The first call only measures, and its result counts the terminating zero: "C4" gives 3. So 1
    // means empty text and 0 a failed conversion; both return none, and callers that care must
    // tell them apart.
    const int units = platform::toWide(nullptr, text.c_str(), 0, platform::kCodePageUtf8);
    if (units <= 1) return std::nullopt;
    std::u16string wide(size_t(units), u'\0');
    platform::toWide(wide.data(), text.c_str(), units - 1, platform::kCodePageUtf8);
    wide.resize(size_t(units - 1));
    return wide;
}

std::string toUtf8(const std::u16string& wide) {
    const int bytes = platform::toMultiByte(nullptr, wide.c_str(), 0, platform::kCodePageUtf8);
    std::string text(size_t(bytes) + 1, '\0');
    const int written = platform::toMultiByte(text.data(), wide.c_str(), bytes, platform::kCodePageUtf8);
    // The count includes the terminating zero, which is cut off here; a failed conversion leaves
    // an empty string.
    text.resize(written > 0 ? size_t(written - 1) : 0);
    return text;
}

/** The file name of another instrument file that holds the sample's data, or empty. */
std::string linkedFileOf(const Sample& sample, const Instrument& instr) {
    const auto& sound = sample.sound();
    if (!sound || !endsWith(sound->path(), ".tqi")) return {};
    const std::string file = lastComponent(sound->path());
    // Data lying in the instrument's own file doesn't count as linked. It is copied into the new
    // file, which may be about to replace that one.
    return file == instr.sourceFileName() ? std::string() : file;
}

void postProgress(size_t done, size_t count) {
    platform::NotificationCenter::defaultCenter().post(kProgressNotification, nullptr,
                                                       {{"progress", double(float(done) / float(count))}});
}

/** The instrument's chunks and every sample's info and data, in the list's order. */
void writeChunks(InstrChunkWriter& out, const Instrument& instr,
                 const std::vector<std::shared_ptr<Sample>>& samples) {
    out.writeInstrument(instr, uint32_t(samples.size()));
    // Stops at the first failure, since the caller throws the whole file away then.
    for (size_t i = 0; i < samples.size() && out.ok(); ++i) {
        const std::shared_ptr<SNSound> sound = samples[i]->sound();
        if (!sound) {
            // A missing sound fails the save: the sample count in the head is already written and
            // would no longer match the chunks that follow.
            out.fail();
            return;
        }
        const std::string linkedFile = linkedFileOf(*samples[i], instr);
        out.writeSampleInfo(*samples[i], *sound, linkedFile);
        // A linked sample keeps only its info chunk, which names the other file; its data is not
        // duplicated and no progress is posted for it.
        if (!linkedFile.empty()) continue;
        {
            // The writer may load the sound for its data and unload it after: not while the
            // library loads or unloads the instrument.
            std::lock_guard<std::mutex> loading(instr.soundLoadingLock());
            out.writeSampleData(*sound);
        }
        if (sound->bufferByteSize() != 0) postProgress(i + 1, samples.size());
    }
}

/** The shortest decimal text that reads back as the same float. */
std::string floatText(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating zero, so the end has to come from result.ptr.
    return std::string(text, result.ptr);
}

std::string iniHeader(const InstrFileIO& io, const Instrument& instr) {
    std::string text = formatText("[HEADER]\nversion=%i\n", int(InstrFileIO::kVersion));
    text += formatText("type=%i\nid=%u\ncategory=%i\nsort=%i\n", int(instr.type()), instr.instrId(),
                       int(instr.category()), int(instr.sort()));
    text += "name=" + instr.name().value_or(std::string()) + "\n";
    for (const auto& [code, name] : instr.localizedNames())
        text += "name_" + code + "=" + name + "\n";
    text += "gain=" + floatText(instr.gain()) + "\n";
    text += "attack=" + floatText(instr.defaultAttack()) + "\n";
    text += "release=" + floatText(instr.defaultRelease()) + "\n";
    if (instr.defaultOffset() > 0) text += "offset=" + floatText(instr.defaultOffset()) + "\n";
    text += "lowestKey=" + io.getStringForKey(instr.lowestKey()) + "\n";
    text += "highestKey=" + io.getStringForKey(instr.highestKey()) + "\n";
    if (instr.volumeGradingEnabled()) {
        text += "volumeGradingKey=" + io.getStringForKey(instr.volumeGradingKey()) + "\n";
        text += "volumeGradingFactor=" + floatText(instr.volumeGradingFactor()) + "\n";
    }
    text += formatText("multitimbral=%i\n", instr.multitimbral() ? 1 : 0);
    if (!instr.midiEquivalents().empty()) {
        std::string list;
        for (int program : instr.midiEquivalents())
            list += formatText("%i,", program);
        // Drops the comma after the last entry, so programs 1 and 5 give "1,5". This is valid only
        // because the list is known not to be empty.
        list.pop_back();
        text += "midiEquivalent=" + list + "\n";
    }
    if (!instr.iconName().empty()) text += "icon=" + instr.iconName() + "\n";
    return text;
}

std::string iniSample(const InstrFileIO& io, const Instrument& instr, const Sample& sample,
                      const SNSound& sound) {
    // The name of the WAV file as written: only the last component of the sound's name.
    std::string text = "\n[SAMPLE]\nfilename=" + FileManager::getSafeFileName(sound.wavName()).value_or(std::string()) + "\n";
    const std::string linkedFile = linkedFileOf(sample, instr);
    if (!linkedFile.empty()) text += "linkedInstrFile=" + linkedFile + "\n";
    if (!sample.name().empty()) text += "name=" + sample.name() + "\n";
    text += "key=" + io.getStringForKey(sample.baseKey()) + "\n";
    if (sample.gain() != 1.0f) text += "gain=" + floatText(sample.gain()) + "\n";
    if (sample.offset() > 0) text += "offset=" + floatText(sample.offset()) + "\n";
    const Sample::KeyRange range = sample.keyRange();
    const auto low = uint8_t(range.location);
    const auto high = uint8_t(range.location + range.length - 1);
    if (sample.baseKey() != low && sample.baseKey() != high) {
        text += "lowestKey=" + io.getStringForKey(low) + "\n";
        text += "highestKey=" + io.getStringForKey(high) + "\n";
    }
    if (sound.sustainEnabled()) {
        text += "sustain=1\nsustainFade=" + floatText(sound.sustainFadeDuration()) + "\n";
        text += formatText("sustainInPoint=%lli\n", (long long)sound.sustainInPoint());
        // The triggers are written only along with a fade; without one, the in point alone
        // describes the sustain.
        if (sound.sustainFadeDuration() > 0) {
            text += formatText("sustainInTrigger=%lli\n", (long long)sound.sustainInTrigger());
            text += formatText("sustainOutTrigger=%lli\n", (long long)sound.sustainOutTrigger());
        }
    }
    return text;
}

/** The sound as a WAV file in a new temporary file beside its place `wav`; that path, or
    none when it cannot be written. The sound reads its data before anything is replaced,
    so that saving onto its own file keeps the data. */
std::optional<stdfs::path> writeWavBeside(SNSound& sound, const stdfs::path& wav) {
    platform::fs::removeStaleTempFiles(wav);
    stdfs::path temp;
    // Creating the file reserves a free name. It is closed again because the sound opens the file
    // by its path.
    std::FILE* reserved = FileManager::createTempFileBeside(wav, temp);
    if (!reserved) return std::nullopt;
    std::fclose(reserved);
    bool written = false;
    try {
        // The data is synced before the path is handed out, so that the later rename doesn't put a
        // file in place whose content has not reached the disk.
        written = sound.writeWavFile(temp.string()) && platform::fs::syncFile(temp);
    } catch (const platform::NamedException&) {
    }
    if (written) return temp;
    // Both a false result and an exception end here, so no temporary file stays behind after a
    // failure.
    FileManager::deletePath(temp);
    return std::nullopt;
}

/** A temporary file and the place it is renamed to. */
struct PendingFile {
    stdfs::path temp;
    stdfs::path target;
};

/** Renames every file into place; false when one fails (the rest are still placed). */
bool placeFiles(const std::vector<PendingFile>& files) {
    bool placed = true;
    for (const PendingFile& file : files) {
        if (FileManager::movePath(file.temp, file.target, true)) continue;
        // The target keeps its old content when its rename fails; only the temporary file is
        // dropped.
        FileManager::deletePath(file.temp);
        placed = false;
    }
    return placed;
}

} // namespace

// ---- Note names ----

int InstrFileIO::getKeyFromString(const std::string& text) const {
    // Surrounding white space is ignored. What remains is a letter, an optional sharp, an optional
    // minus and one octave digit, as in "C4", "C#4", "C-1" or "C#-1". Text that is refused gives
    // -1.
    const size_t first = text.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos) return -1;
    const std::string name = text.substr(first, text.find_last_not_of(" \t\r\n\v\f") - first + 1);
    const size_t n = name.size();
    if (n < 2 || n > 4) return -1;
    if (n == 3 && name[1] != '#' && name[1] != '-') return -1;
    if (n == 4 && name[1] != '#' && name[2] != '-') return -1;
    static constexpr const char* kLetters = "cdefgabh";
    static constexpr int kSemitones[] = {0, 2, 4, 5, 7, 9, 11, 11};
    const char* letter = std::strchr(kLetters, std::tolower(static_cast<unsigned char>(name[0])));
    // strchr also finds the string's terminating zero, so a zero character in the text would pass
    // the null test and index past the semitones.
    if (!letter || *letter == '\0') return -1;
    const int sharp = name.find('#') != std::string::npos ? 1 : 0;
    const char digit = name[n - 1];
    if (digit < '0' || digit > '9') return -1;
    const int octave = name[n - 2] == '-' ? -(digit - '0') : digit - '0';
    // With firstOctaveNumber_ -1 and firstMidiKey_ 0, "C#4" gives 0 + 1 + 5 * 12 + 0 = 61. The sum
    // can leave the MIDI range at either end, which the next line turns into -1.
    const int key =
        kSemitones[letter - kLetters] + sharp + (octave - firstOctaveNumber_) * 12 + firstMidiKey_;
    return key >= 0 && key <= kMaxKey ? key : -1;
}

std::string InstrFileIO::getStringForKey(uint8_t key) const {
    const int relative = int(key) - int(firstMidiKey_);
    // Rounds down for keys below the first one, where plain division would round towards zero.
    // With firstMidiKey_ 24 and firstOctaveNumber_ 1, key 23 has relative -1, so the octave is -1
    // + 1 = 0 and the name "B0" instead of "B1".
    const int octave = (relative >= 0 ? relative / 12 : -((-relative + 11) / 12)) + firstOctaveNumber_;
    return std::string(kNoteLetters[key % 12]) + std::to_string(octave);
}

// ---- File primitives ----

std::unique_ptr<ChunkFile> InstrFileIO::openInstrFile(const std::string& path) {
    return ChunkFile::openFile(path);
}

std::optional<std::string> InstrFileIO::readNextChunkId(ChunkFile& file) {
    char id[4];
    if (!file.readBytes(id, sizeof id)) return std::nullopt;
    std::string text;
    for (char c : id) {
        if (static_cast<unsigned char>(c) > 127) return std::nullopt;
        // A zero byte ends the id early although all four bytes are consumed, so the result may be
        // shorter than four characters. Callers that need a full id must check its length.
        if (c == '\0') break;
        text.push_back(c);
    }
    return text;
}

std::optional<std::string> InstrFileIO::readStringFromFile(ChunkFile& file) {
    const std::optional<std::u16string> units = file.readStringUnits();
    if (!units) return std::nullopt;
    return toUtf8(*units);
}

bool InstrFileIO::writeString(const std::string& text, ChunkFile& file) {
    const std::u16string units = toUtf16(text).value_or(std::u16string());
    // toUtf16 returns none for empty text as well, so only text that had content counts as failed.
    // An empty string is valid and is written with no units.
    if (!text.empty() && units.empty()) return false; // not UTF-8
    // Refused before anything is written, so a string that is too long leaves no partial field.
    if (units.size() > UINT16_MAX) return false;
    file.writeStringUnits(units);
    return !file.error();
}

// ---- Reading ----

std::shared_ptr<Instrument> InstrFileIO::loadInstrFromFile(const std::string& path) {
    if (path.empty() || !FileManager::pathExists(path)) return nullptr;
    auto instr = std::make_shared<Instrument>();
    const std::string fileName = lastComponent(path);
    if (endsWith(path, "tqi")) {
        const std::unique_ptr<ChunkFile> file = openInstrFile(path);
        // loadInstrFile returns the error text, so a value here means failure.
        if (!file || loadInstrFile(file.get(), instr.get(), path)) return nullptr;
        instr->setSourceFileName(fileName);
    } else if (endsWith(path, "ini")) {
        if (!loadIniFile(path, instr.get())) return nullptr;
        // The source name is that of the binary form, "piano.tqi" for "piano.ini", so that
        // linkedFileOf recognises data in that file as the instrument's own.
        instr->setSourceFileName(stdfs::path(fileName).replace_extension("tqi").string());
    } else {
        return nullptr;
    }
    return instr;
}

std::optional<std::string> InstrFileIO::loadInstrFile(ChunkFile* file, Instrument* instr,
                                                      const std::string& path) {
    if (!file || !instr || path.empty()) return std::string("wrong parameters");
    // A freshly opened file is moved past the 8 signature bytes to the first chunk. A file already
    // positioned further on is read from there.
    if (file->position() == 0) file->seek(sizeof kSignature);
    // Nothing left to read counts as success and leaves the instrument as it was.
    if (file->reachedEnd()) return std::nullopt;
    return InstrChunkReader(*this, *file, *instr, path).run();
}

bool InstrFileIO::loadIniFile(const std::string& path, Instrument* instr) {
    if (path.empty() || !instr) return false;
    // A FIFO, a device or a huge file is refused at once: the tap that chose it waits for this read.
    const platform::fs::SmallFile file = platform::fs::readSmallFileThroughLinks(path, kMaxIniFileSize);
    if (file.state != platform::fs::SmallFile::State::Read) {
        if (!file.refusal.empty())
            std::fprintf(stderr, "instrument %s refused: %s\n", path.c_str(), file.refusal.c_str());
        return false;
    }
    const std::string& text = file.bytes;
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return false; // no instrument in it
    // A measured length of 0 means the text could not be converted from UTF-8. Checking it whole
    // here keeps such bytes away from the line reader.
    if (!text.empty() && platform::toWide(nullptr, text.c_str(), 0, platform::kCodePageUtf8) == 0)
        return false;
    InstrIniReader reader(*this, *instr, stdfs::path(path).parent_path());
    // The condition includes text.size() so that the end of the text closes the last line too. For
    // "a\nb" the lines start at 0 and 2, then start becomes 4 and the loop ends; text ending in a
    // newline yields one more, empty line.
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        if (!reader.readLine(text.substr(start, end - start))) return false;
        start = end + 1;
    }
    // The last section has no following line to close it, so the result is known only after this
    // call.
    return reader.finish();
}

// ---- Writing ----

bool InstrFileIO::writeInstr(Instrument* instr, const std::string& path, bool /*includeIcon*/) {
    if (!instr || path.empty()) return false;
    instr->sortSamples();
    const std::vector<std::shared_ptr<Sample>> samples = instr->getSamples();
    // The head stores the count as a signed 16-bit number, so more samples are refused before any
    // file is created.
    if (samples.size() > size_t(kMaxSampleCount)) return false;
    // The new file goes beside the target, so that the rename stays in one filesystem and
    // the user's file is replaced only by a complete one.
    const stdfs::path target(path);
    platform::fs::removeStaleTempFiles(target);
    const std::unique_ptr<ChunkFile> file =
        ChunkFile::createUniqueFile(target.parent_path(), target.filename().string());
    if (!file) return false;
    const stdfs::path temp = file->path();
    InstrChunkWriter out(*file);
    writeChunks(out, *instr, samples);
    bool written = out.ok() && file->flushToDisk();
    // close() stands left of && so that the file is closed even after a failed write, and before
    // it is renamed or deleted. Its own failure counts too.
    written = file->close() && written;
    if (written && FileManager::movePath(temp, path, true)) return true;
    FileManager::deletePath(temp);
    return false;
}

bool InstrFileIO::writeInstr(Instrument* instr, const std::string& path) {
    if (!instr || path.empty()) return false;
    instr->sortSamples();
    const stdfs::path folder = stdfs::path(path).parent_path();
    std::string text = iniHeader(*this, *instr);
    // Every file is written beside its place first and renamed into it after, so that a
    // file is whole at every moment and no sound's own data is removed before it is read.
    std::vector<PendingFile> files;
    bool written = true;
    for (const auto& sample : instr->getSamples()) {
        // Unlike the binary form, a sample without a sound is left out here and doesn't fail the
        // save.
        if (!sample->sound()) continue;
        text += iniSample(*this, *instr, *sample, *sample->sound());
        // The WAV file gets the same cleaned name that iniSample puts into the text, so the entry
        // and the file agree. No usable name counts as a failed sound.
        const std::optional<std::string> name = FileManager::getSafeFileName(sample->sound()->wavName());
        const std::optional<stdfs::path> temp = name ? writeWavBeside(*sample->sound(), folder / *name) : std::nullopt;
        if (temp)
            files.push_back({*temp, folder / *name});
        else
            written = false;
    }
    // placeFiles comes first so that the finished sounds are placed even when another one failed.
    // The text follows them, and the result is true only if all steps worked.
    written = placeFiles(files) && written;
    platform::fs::removeStaleTempFiles(path);
    return platform::fs::writeFileAtomically(path, text) && written;
}

// ---- Linking sounds to their data ----

bool InstrFileIO::linkSound(SNSound* sound, const std::string& fileName) {
    if (!sound || sound->wavName().empty() || fileName.empty()) return false;
    std::string name = fileName;
    // Another ending is replaced and a missing one added: "piano.ini" and "piano" both become
    // "piano.tqi".
    if (!endsWith(name, ".tqi")) name = stdfs::path(name).replace_extension("tqi").string();
    const std::optional<std::string> found = seekFile(name);
    if (!found) return false;
    std::unique_ptr<ChunkFile> file = openInstrFile(*found);
    if (!file) return false;
    const ByteRange range = getByteRangeOfSampleNamed(sound->wavName(), file.get());
    // Closes the file before the sound is told to use it; only the range is still needed.
    file.reset();
    // A size of 0 means the sample was not found. The sound takes a 32-bit position, so data
    // starting beyond that can't be linked.
    if (range.second == 0 || range.first > UINT32_MAX) return false;
    return sound->setInstrFile(*found, uint32_t(range.first), range.second);
}

bool InstrFileIO::linkInstrSamples(Instrument* instr, const std::string& path) {
    if (!instr || !endsWith(path, ".tqi")) return false;
    const std::unique_ptr<ChunkFile> file = openInstrFile(path);
    if (!file) return false;
    bool all = true;
    for (const auto& sample : instr->getSamples()) {
        const std::shared_ptr<SNSound> sound = sample->sound();
        const ByteRange range =
            sound ? getByteRangeOfSampleNamed(sound->wavName(), file.get()) : ByteRange{0, 0};
        if (range.second == 0 || range.first > UINT32_MAX) {
            // One sample without data doesn't stop the others from being linked; it only makes the
            // result false.
            all = false;
            continue;
        }
        sound->setInstrFile(path, uint32_t(range.first), range.second);
    }
    return all;
}

InstrFileIO::ByteRange InstrFileIO::getByteRangeOfSampleNamed(const std::string& wavName, ChunkFile* file) {
    const ByteRange none{0, 0};
    if (wavName.empty() || !file) return none;
    // linkInstrSamples searches the same open file once per sample, and a search that ran to the
    // end leaves the end-of-file state set. It is cleared, and the scan starts again behind the
    // signature.
    std::clearerr(file->stream());
    if (!file->seek(sizeof kSignature)) return none;
    auto readSize = [file](uint32_t& size) {
        // The bounds apply to each chunk passed, not just the data, so a size of 0 or an absurd
        // one ends the scan with none.
        return file->read(size) && size >= 1 && size <= kMaxSdatSize;
    };
    for (;;) {
        const std::optional<std::string> id = readNextChunkId(*file);
        uint32_t size = 0;
        if (!id || id->size() != 4 || !readSize(size)) return none;
        // Skipping is counted from the start of the body, so it makes no difference how much of it
        // the name took.
        const uint64_t body = file->position();
        if (*id == "SINF") {
            const std::optional<std::string> name = readStringFromFile(*file);
            if (!name) return none;
            if (*name == wavName) {
                if (!file->seek(body + size)) return none;
                const std::optional<std::string> next = readNextChunkId(*file);
                // The data must follow its info chunk directly and fit into the rest of the file.
                // With an info body at 100 of size 80, the id is read at 180, the size at 184, and
                // the data starts at 188. A linked sample has no data chunk here, so the search
                // ends with none.
                if (next != std::optional<std::string>("SDAT") || !readSize(size) || size > file->bytesLeft())
                    return none;
                return {file->position(), size};
            }
        }
        if (!file->seek(body + size)) return none;
    }
}

std::optional<std::string> InstrFileIO::seekFile(const std::string& name) {
    // Only the cleaned name is searched for, so folders given in the name play no part.
    const std::optional<std::string> safe = FileManager::getSafeFileName(name);
    if (!safe) return std::nullopt;
    // The order decides between files of the same name: the app's resources win over the library
    // folder, then the temporary folder, and the documents come last because they need a walk
    // through all subfolders.
    if (auto resource = platform::Bundle::main().resourcePath(*safe, "")) return resource->string();
    for (const stdfs::path& folder : {platform::libraryFolder(), platform::temporaryFolder()}) {
        const stdfs::path candidate = folder / *safe;
        if (FileManager::pathExists(candidate)) return candidate.string();
    }
    const stdfs::path documents = platform::documentsFolder();
    // With an error code the walk doesn't throw; a missing or unreadable folder ends it, and the
    // file counts as not found.
    std::error_code error;
    for (stdfs::recursive_directory_iterator it(documents, error), end; !error && it != end;
         it.increment(error))
        if (it->path().filename() == *safe)
            return (documents / stdfs::relative(it->path(), documents)).string();
    return std::nullopt;
}

} // namespace tonaro
