/*
 * Builds the factory content from a table of recipes, each pairing an archive name with a function
 * that fills a folder. writeArchive() fills a fresh folder in scratch, zips it and deletes it
 * again. writeAll() does this for the whole table into a "finished" folder, next to the instrument
 * files, and only then moves the results into the bundle. Failures travel upwards as false, and
 * the first one stops the remaining work.
 */
#include "App/FactoryArchives.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <system_error>

#include "App/FactoryAudio.h"
#include "App/FactoryDrumPattern.h"
#include "App/FactoryInstruments.h"
#include "App/FactoryProjects.h"
#include "App/FactorySynthPresets.h"
#include "Model/File/FileManager.h"
#include "platform/FileSystem.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

// Added to a recipe's name both when an archive is written and when it is listed for installing,
// so the two agree.
constexpr const char* kArchiveExtension = ".dat";
constexpr uint32_t kLoopBars = 2;
constexpr uint32_t kPreviewBars = 2;
/** Unpacking skips names that begin with ".": an archive with nothing to install yet
    holds only this note, so that it still unpacks. */
constexpr const char* kNoteName = ".about";

using Filler = std::function<bool(const fs::path& folder, const fs::path& scratch)>;

bool writeNote(const fs::path& folder, const std::string& text) {
    return platform::fs::writeFileAtomically(folder / kNoteName, text + "\n");
}

// Keeps the pointer, not a copy of the text, so the text must live as long as the recipe table;
// string literals do.
Filler noteOnly(const char* text) {
    return [text](const fs::path& folder, const fs::path&) { return writeNote(folder, text); };
}

// Takes the function that returns the patterns, not the patterns, so they are asked for only when
// the archive is made. The scratch folder is used for FLAC alone, which is encoded from a
// temporary WAV file; MIDI files are written directly.
Filler patternFiles(const std::vector<FactoryDrumPattern>& (*patterns)(), bool midi) {
    return [patterns, midi](const fs::path& folder, const fs::path& scratch) {
        for (const FactoryDrumPattern& pattern : patterns()) {
            const bool written =
                midi ? pattern.writeMidiFile(folder / (pattern.name() + ".mid"), kLoopBars)
                     : pattern.render(kLoopBars).writeFlac(folder / (pattern.name() + ".flac"), scratch);
            if (!written) return false;
        }
        return true;
    };
}

/** The clip the media browser plays for a factory file: its name with extension "aac". */
Filler patternPreviews(const std::vector<FactoryDrumPattern>& (*patterns)()) {
    // Uses the same pattern names as patternFiles(), so "X.flac" or "X.mid" in one archive has its
    // clip "X.aac" in the other. Both must get the same pattern list for the names to match.
    return [patterns](const fs::path& folder, const fs::path&) {
        for (const FactoryDrumPattern& pattern : patterns())
            if (!pattern.render(kPreviewBars).writeAac(folder / (pattern.name() + ".aac"))) return false;
        return true;
    };
}

// The index picks the demo that FactoryProjects writes; the table uses 0, 1 and 2, one for each
// demo archive.
Filler demo(size_t index) {
    return [index](const fs::path& folder, const fs::path& scratch) {
        return FactoryProjects::writeDemo(index, folder, scratch);
    };
}

bool writeHelp(const fs::path& folder, const fs::path&) {
    // The help view opens "View.html"; "index.html" stays for browsers of the folder.
    const std::string start =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Tonaro Help</title></head><body>\n"
        "<h1>Tonaro</h1>\n<p><a href=\"#setup\">Setup</a></p>\n"
        "<p>Add audio and MIDI tracks with the + button of the track list, record or drop files from the "
        "media browser onto them, and play them with the transport.</p>\n"
        "<h2 id=\"setup\">Setup</h2>\n<p>The setup button of the top bar opens the settings on seven pages. "
        "The WiFi Server tile shares the Documents folder with browsers of the local network: open the "
        "address it shows and enter its access code.</p>\n</body></html>\n";
    if (!platform::fs::writeFileAtomically(folder / "View.html", start)) return false;
    return platform::fs::writeFileAtomically(
        folder / "index.html",
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Tonaro Help</title></head><body>\n"
        "<h1>Tonaro</h1>\n"
        "<p>Add audio and MIDI tracks with the + button of the track list, record or drop files from the "
        "media browser onto them, and play them with the transport.</p>\n"
        "<p>Factory drum loops and MIDI patterns are in the media browser's \"Factory Drums\" folders; the "
        "demo songs and templates are among the projects.</p>\n"
        "</body></html>\n");
}

// The name serves as the lookup key, as the folder name in scratch and as the archive's file name,
// so it must be unique and valid as a file name.
struct ArchiveRecipe {
    const char* name;
    Filler fill;
};

// Built on the first call and kept, so iterators taken from separate calls belong to the same
// vector; writeArchive() relies on this. The order here is the order in which the archives are
// made and installed.
const std::vector<ArchiveRecipe>& recipes() {
    static const std::vector<ArchiveRecipe> all = {
        {"factoryTemplates", [](const fs::path& folder, const fs::path&) { return FactoryProjects::writeTemplates(folder); }},
        {"factoryAudioDrums", patternFiles(FactoryDrumPattern::audioLoops, false)},
        {"factoryAudioDrumsPreviews", patternPreviews(FactoryDrumPattern::audioLoops)},
        {"factoryMidiDrums", patternFiles(FactoryDrumPattern::midiDrums, true)},
        {"factoryMidiDrumPreviews", patternPreviews(FactoryDrumPattern::midiDrums)},
        {"factoryDeruRidarevPreviews", noteOnly("No factory sampler instruments yet, so no previews of them.")},
        {"factoryTolvaneLoops", patternFiles(FactoryDrumPattern::loopLibrary, true)},
        {"factoryTolvaneLoopPreviews", patternPreviews(FactoryDrumPattern::loopLibrary)},
        {"factoryInstrPreviews", [](const fs::path& folder, const fs::path&) { return FactoryInstruments::writePreviews(folder); }},
        {"factoryDemos", demo(0)},
        {"factoryDemos150", demo(1)},
        {"factoryDemos195", demo(2)},
        {"synthellePresets", [](const fs::path& folder, const fs::path&) { return FactorySynthPresets::writeAll(folder); }},
        {"synthellePreviews", noteOnly("Previews of the synth's factory presets come with the presets.")},
        {"effectPresets", noteOnly("No factory effect presets yet.")},
        {"help_en", writeHelp},
    };
    return all;
}

// Leaves an empty folder, whatever was there before.
bool makeFreshFolder(const fs::path& folder) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    // create_directories() returns false for a folder that already exists, so old content that
    // could not be removed counts as a failure instead of ending up in an archive.
    return fs::create_directories(folder, ec) && !ec;
}

/** Moves the file into the folder under its own name, replacing what is there. */
bool install(const fs::path& file, const fs::path& folder) {
    std::error_code ec;
    // A rename replaces the target in one step, but only within one file system: scratch and
    // bundle must be on the same one, or each install fails.
    fs::rename(file, folder / file.filename(), ec);
    if (ec) std::fprintf(stderr, "factory content not installed: %s: %s\n", file.c_str(), ec.message().c_str());
    return !ec;
}

} // namespace

std::vector<std::string> FactoryArchives::names() {
    std::vector<std::string> names;
    for (const ArchiveRecipe& recipe : recipes())
        names.push_back(recipe.name);
    return names;
}

// writeAll() installs exactly these files, so each must have been made in its "finished" folder
// under the same name.
std::vector<std::string> FactoryArchives::bundleFileNames() {
    std::vector<std::string> files = FactoryInstruments::fileNames();
    for (const std::string& name : names())
        files.push_back(name + kArchiveExtension);
    return files;
}

// Packs only the regular files directly in the folder; subfolders are left out. A folder without
// files gives false, which is why even a recipe with no content writes its note.
bool FactoryArchives::zipFolder(const Path& contents, const Path& archive) {
    std::vector<Path> files;
    std::error_code ec;
    for (fs::directory_iterator it(contents, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // Directory order is not specified; sorting gives the archive the same order of entries each
    // time.
    std::sort(files.begin(), files.end());
    FileManager& manager = FileManager::sharedInstance();
    for (size_t i = 0; i < files.size(); ++i)
        if (manager.zipFile(files[i], archive, true, i > 0) != FileManager::kZipOK) {
            std::fprintf(stderr, "factory archive not written: %s: %s could not be added\n", archive.c_str(),
                         files[i].c_str());
            return false;
        }
    return !files.empty();
}

bool FactoryArchives::writeArchive(const std::string& name, const Path& folder, const Path& scratch) {
    const auto recipe = std::find_if(recipes().begin(), recipes().end(),
                                     [&](const ArchiveRecipe& r) { return name == r.name; });
    // An unknown name is refused before anything is created.
    if (recipe == recipes().end()) return false;
    const Path contents = scratch / name;
    // Kept beside the contents and not inside, so temporary files are not zipped. For "help_en",
    // scratch/help_en is packed into help_en.dat and scratch/help_en.work is only for the filler.
    const Path work = scratch / (name + ".work");
    bool made = makeFreshFolder(contents) && makeFreshFolder(work) && recipe->fill(contents, work);
    if (!made) std::fprintf(stderr, "factory archive not made: %s\n", name.c_str());
    made = made && zipFolder(contents, folder / (name + kArchiveExtension));
    std::error_code ec;
    // Both folders go after a failure too, so scratch does not grow from one archive to the next.
    fs::remove_all(contents, ec);
    fs::remove_all(work, ec);
    return made;
}

bool FactoryArchives::writeAll(const Path& bundle, const Path& scratch) {
    // These two folders share scratch with the ones writeArchive() makes and deletes by archive
    // name, so no recipe may be called "finished" or "samples".
    const Path finished = scratch / "finished";
    const Path samples = scratch / "samples";
    if (!makeFreshFolder(finished) || !makeFreshFolder(samples)) return false;
    bool made = FactoryInstruments::writeAll(finished, samples);
    for (const std::string& name : names())
        made = made && writeArchive(name, finished, scratch);
    // Begins only when everything has been made: a failure before this point leaves the bundle as
    // it was, while one in here leaves the files moved so far in place.
    for (const std::string& file : bundleFileNames())
        made = made && install(finished / file, bundle);
    std::error_code ec;
    // Removes scratch itself with all it holds, so the caller must pass a folder used for nothing
    // else.
    fs::remove_all(scratch, ec);
    return made;
}

} // namespace tonaro
