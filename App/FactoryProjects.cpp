#include "App/FactoryProjects.h"

#include <cstdio>
#include <system_error>

#include "App/FactoryAudio.h"
#include "App/FactoryDrumPattern.h"
#include "App/FactoryInstruments.h"
#include "Model/File/FileManager.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTemplateExtension = ".tqt";
constexpr float kTemplateTempo = 120;
constexpr uint32_t kTicksPerBar = FactoryDrumPattern::kTicksPerBar;
constexpr uint32_t kEighth = kTicksPerBar / 8;

/** A factory template: its name and the tracks a new project of it starts with. */
struct TemplateLayout {
    const char* name;
    bool midiTrack;
    std::vector<const char*> audioTracks;
};

const std::vector<TemplateLayout>& templateLayouts() {
    static const std::vector<TemplateLayout> layouts = {
        {"Create New Project [Template]", false, {}},
        {"Create Project with MIDI and Audio Track [Template]", true, {nullptr}},
        {"Podcaster and Friend [Template]", false, {"Podcaster", "Friend", "Jingle"}},
        {"Podcaster Female [Template]", false, {"Female Voice", "Jingle"}},
        {"Podcaster Male [Template]", false, {"Male Voice", "Jingle"}},
    };
    return layouts;
}

/** The parts a demo song is made of. */
enum DemoPart : unsigned { kAudioLoop = 1, kKit = 2, kBass = 4, kKeys = 8, kPad = 16, kLead = 32 };

struct Chord {
    uint8_t root; // in the octave above middle C's lower neighbour (48..59)
    bool minor;
};

struct DemoSong {
    const char* name;
    float tempo;
    uint32_t bars;
    unsigned parts;
    size_t audioLoop; // index into the audio loops
    size_t kitPattern; // index into the MIDI drum patterns
    std::vector<Chord> chords; // one per bar, repeated
};

const std::vector<DemoSong>& demoSongs() {
    static const std::vector<DemoSong> demos = {
        {"Zudev Avavu [Demo]", 120, 8, kAudioLoop | kBass | kKeys | kPad, 0, 0,
         {{57, true}, {53, false}, {48, false}, {55, false}}},
        {"Vi vov Ar [Demo]", 100, 8, kKit | kBass | kPad | kLead, 2, 2, {{50, true}, {58, false}, {53, false}, {57, false}}},
        {"Zezar [Demo]", 124, 8, kAudioLoop | kKit | kBass | kLead | kKeys, 1, 1,
         {{52, true}, {48, false}, {55, false}, {50, false}}},
    };
    return demos;
}

std::string stemOf(const std::string& name) {
    const size_t bracket = name.find(" [");
    return bracket == std::string::npos ? name : name.substr(0, bracket);
}

std::shared_ptr<MidiNote> makeNote(uint32_t pos, uint32_t length, int key, uint8_t velocity) {
    auto note = std::make_shared<MidiNote>();
    note->setPos(pos);
    note->setLength(length);
    note->setKey(uint8_t(key));
    note->setVelocity(velocity);
    return note;
}

std::vector<int> triad(const Chord& chord) {
    return {chord.root, chord.root + (chord.minor ? 3 : 4), chord.root + 7};
}

/** The notes a part plays over one bar of the chord. */
void addPartNotes(MidiRegion& region, DemoPart part, const Chord& chord, uint32_t bar) {
    const uint32_t start = bar * kTicksPerBar;
    const std::vector<int> tones = triad(chord);
    switch (part) {
    case kBass:
        for (uint32_t i = 0; i < 8; ++i)
            region.addNote(makeNote(start + i * kEighth, kEighth - 4, chord.root - 24 + (i == 6 ? 7 : 0), i % 2 ? 90 : 110));
        break;
    case kKeys:
        for (uint32_t half = 0; half < 2; ++half)
            for (int key : tones)
                region.addNote(makeNote(start + half * kTicksPerBar / 2, kTicksPerBar / 2 - 6, key + 12, 90));
        break;
    case kPad:
        for (int key : tones)
            region.addNote(makeNote(start, kTicksPerBar - 4, key, 80));
        break;
    case kLead: {
        constexpr int kContour[] = {0, 1, 2, 3, 2, 1, 2, 0};
        const int line[] = {tones[0] + 12, tones[1] + 12, tones[2] + 12, tones[0] + 24};
        for (uint32_t i = 0; i < 8; ++i)
            region.addNote(makeNote(start + i * kEighth, kEighth - 6, line[kContour[(i + bar) % 8]], 100));
        break;
    }
    default:
        break;
    }
}

const FactoryInstruments::Definition& instrumentOf(DemoPart part) {
    const auto& tonal = FactoryInstruments::tonal();
    switch (part) {
    case kBass:
        return tonal[1];
    case kPad:
        return tonal[2];
    case kLead:
        return tonal[3];
    default:
        return tonal[0];
    }
}

bool addMidiPart(Song& song, const DemoSong& demo, DemoPart part) {
    const std::shared_ptr<MidiTrack> track =
        SongTrackList(song).addMidiTrackWithInstr(FactoryInstruments::describe(instrumentOf(part)), true);
    if (!track) return false;
    auto region = std::make_shared<MidiRegion>();
    region->setPos(0);
    region->setLength(demo.bars * kTicksPerBar);
    for (uint32_t bar = 0; bar < demo.bars; ++bar)
        addPartNotes(*region, part, demo.chords[bar % demo.chords.size()], bar);
    track->addRegion(region);
    return true;
}

bool addKitPart(Song& song, const DemoSong& demo) {
    const std::shared_ptr<MidiTrack> track =
        SongTrackList(song).addMidiTrackWithInstr(FactoryInstruments::describeDrumKit(), true);
    if (!track) return false;
    track->addRegion(FactoryDrumPattern::midiDrums()[demo.kitPattern].region(0, demo.bars));
    return true;
}

/** The demo's loop, rendered at its tempo, on an audio track of its own, once per bar. */
bool addLoopPart(Project& project, const DemoSong& demo, const fs::path& scratch) {
    const FactoryDrumPattern loop = FactoryDrumPattern::audioLoops()[demo.audioLoop].atTempo(demo.tempo);
    const fs::path file = scratch / (stemOf(demo.name) + " Drums.wav");
    if (!loop.render(1).writeWav(file)) return false;
    const std::shared_ptr<TrackTemplate> track = project.addAudioFile(file.string(), 0, 0, false, false);
    if (!track) return false;
    track->setName(std::string("Drums"));
    // The repeats name the project's copy, which is then not copied again.
    const fs::path copy = FileManager::sharedInstance().getProjectAudioPath(project.projectFileName()) / file.filename();
    for (uint32_t bar = 1; bar < demo.bars; ++bar)
        project.addAudioFile(copy.string(), bar * kTicksPerBar, track->trackNumber(), true, false);
    return true;
}

bool copyInto(const fs::path& file, const fs::path& folder) {
    std::error_code ec;
    fs::copy_file(file, folder / file.filename(), fs::copy_options::overwrite_existing, ec);
    if (ec) std::fprintf(stderr, "factory project not copied: %s: %s\n", file.c_str(), ec.message().c_str());
    return !ec;
}

} // namespace

std::vector<std::string> FactoryProjects::templateNames() {
    std::vector<std::string> names;
    for (const TemplateLayout& layout : templateLayouts())
        names.push_back(std::string(layout.name) + kTemplateExtension);
    return names;
}

std::vector<std::string> FactoryProjects::demoNames() {
    std::vector<std::string> names;
    for (const DemoSong& demo : demoSongs())
        names.push_back(std::string(demo.name) + kTemplateExtension);
    return names;
}

bool FactoryProjects::writeProject(const std::string& fileName, const Path& folder,
                                   const std::function<bool(Project&)>& build) {
    Project& project = Project::sharedInstance();
    FileManager& files = FileManager::sharedInstance();
    project.clearAllButUndos();
    files.deletePath(files.getProjectFilePath(fileName).parent_path());
    files.createProjectFolderStructure(fileName);
    project.setProjectFileName(fileName);
    project.song().setTempo(kTemplateTempo);
    bool built = build(project);
    if (built) project.save();
    built = built && copyInto(files.getProjectFilePath(fileName), folder);
    std::error_code ec;
    for (fs::directory_iterator it(files.getProjectAudioPath(fileName), ec), end; built && !ec && it != end;
         it.increment(ec))
        if (it->path().extension() == ".wav") built = copyInto(it->path(), folder);
    // The working copy goes, so that the project's name is free for the sort that installs it.
    project.clear();
    files.deletePath(files.getProjectFilePath(fileName).parent_path());
    return built;
}

bool FactoryProjects::writeTemplates(const Path& folder) {
    for (const TemplateLayout& layout : templateLayouts()) {
        const bool written = writeProject(std::string(layout.name) + kTemplateExtension, folder, [&](Project& project) {
            SongTrackList tracks(project.song());
            if (layout.midiTrack &&
                !tracks.addMidiTrackWithInstr(FactoryInstruments::describe(FactoryInstruments::tonal().front()), true))
                return false;
            for (const char* name : layout.audioTracks) {
                const std::shared_ptr<SoundLane> lane = tracks.addSoundLaneWithEffects(true);
                if (!lane) return false;
                if (name) lane->setName(std::string(name));
            }
            return true;
        });
        if (!written) return false;
    }
    return true;
}

bool FactoryProjects::writeDemo(size_t index, const Path& folder, const Path& scratch) {
    if (index >= demoSongs().size()) return false;
    const DemoSong& demo = demoSongs()[index];
    std::error_code ec;
    fs::create_directories(scratch, ec);
    return writeProject(std::string(demo.name) + kTemplateExtension, folder, [&](Project& project) {
        Song& song = project.song();
        song.setTempo(demo.tempo);
        if ((demo.parts & kAudioLoop) && !addLoopPart(project, demo, scratch)) return false;
        if ((demo.parts & kKit) && !addKitPart(song, demo)) return false;
        for (DemoPart part : {kBass, kKeys, kPad, kLead})
            if ((demo.parts & part) && !addMidiPart(song, demo, part)) return false;
        song.setLength(demo.bars * kTicksPerBar);
        return true;
    });
}

} // namespace tonaro
