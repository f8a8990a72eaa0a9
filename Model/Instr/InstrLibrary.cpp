/*
 * Holds the instruments read from bundle and user files, creates synthesizer, audio unit and
 * inter-app instruments on request, and mirrors the choices in a tree of items. Reading the files
 * ends in a rebuild that makes a fresh tree and swaps it in; later changes to user presets or
 * connected units refill single folders in place. Items are found again by type plus id or path,
 * so the code that adds an item and the code that looks it up must derive the same key. List, tree
 * and byte count share lock_, which nested calls take again on the same thread, so it has to be
 * recursive.
 */
#include "Model/Instr/InstrLibrary.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "Model/Audio/Metronome.h"
#include "Model/File/FileManager.h"
#include "Model/File/InstrFileIO.h"
#include "Model/Instr/InstrTreeItem.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Project/MidiTrack.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Input/SNInterAppAudio.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {

namespace stdfs = std::filesystem;

namespace {

constexpr uint8_t kFirstMidiKey = 24; // the instrument files' first key
constexpr uint8_t kFirstOctaveNumber = 0;
// With kFirstMidiKey this is the range given to new user, synthesizer, inter-app and audio unit
// instruments: 24 to 108 inclusive, which is 85 keys.
constexpr uint8_t kLastMidiKey = 108;
constexpr const char* kInstrExtension = "tqi";
constexpr const char* kSynthPresetExtension = "kmxpreset";
// Audio unit items carry the instrument type as their item type, so the code that builds the
// branch and the code that searches it both use this constant.
constexpr int32_t kAuItemType = Instrument::kAudioUnit;
constexpr int kInterAppInstrumentNodeType = 1;
constexpr int kInstrumentUnitType = 0;
constexpr int kMidiProcessorUnitType = 3;
constexpr const char* kUserPresetFolder = "User";
constexpr const char* kMetronomeResource = "metronome";
constexpr const char* kInitPresetName = "Init Preset";
constexpr const char* kArpPresetSuffix = " Arp";
constexpr float kStopVoicesWaitSeconds = 0.2f;
constexpr uint32_t kSynthParamPolyphony = 8;
constexpr double kSmallDevicePolyphony = 1.0 / 63.0; // four voices
constexpr int32_t kSmallDeviceTypes[] = {20, 27};

// Ids of the drum kits that take muteGroupAltKits_ instead of muteGroupKits_: the run from 160 to
// 175, both ends included, plus 16 single ids. The test is by id alone, so a kit that was
// renumbered while loading is judged by its new id.
std::set<uint32_t> altMuteGroupKitIds() {
    std::set<uint32_t> ids;
    for (uint32_t id = 160; id <= 175; ++id) ids.insert(id);
    for (uint32_t id : {1432663097u, 1432663243u, 1432663276u, 1432663299u, 1432663317u, 1432663334u, 1432663355u,
                        1432663369u, 1432663397u, 1432663414u, 1432663512u, 1432663530u, 1432663549u, 1432663569u,
                        1432663588u, 1432663607u})
        ids.insert(id);
    return ids;
}

/** Items of the tree: a branch node is sorting unless said otherwise. */
std::shared_ptr<InstrTreeItem> addItem(const std::shared_ptr<InstrTreeItem>& parent, const std::string& name,
                                       int32_t type, uint32_t identifier, const std::string& icon,
                                       bool iconSorting = true) {
    auto item = InstrTreeItem::itemWithParent(parent);
    item->setName(name);
    item->setType(type);
    item->setIdentifier(identifier);
    item->setIcon(icon);
    item->setIconSorting(iconSorting);
    return item;
}

bool startsWithDot(const stdfs::path& relative) {
    const std::string text = relative.generic_string();
    return !text.empty() && text.front() == '.';
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

/** The preset files below `dir` in enumeration order, hidden ones left out. */
std::vector<stdfs::path> synthPresetFilesBelow(const stdfs::path& dir) {
    std::vector<stdfs::path> files;
    std::error_code ec;
    if (!stdfs::is_directory(dir, ec)) return files;
    // The error_code overloads keep an unreadable folder from throwing. An error while advancing
    // ends the walk, and the files found up to then are returned.
    for (auto it = stdfs::recursive_directory_iterator(dir, ec); !ec && it != stdfs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (startsWithDot(stdfs::relative(it->path(), dir, ec))) continue;
        if (FileManager::getTypeOfPath(it->path()) == FileManager::kSynthPreset) files.push_back(it->path());
    }
    return files;
}

// Uses the engine only if it already exists; browsing or creating instruments must cope with a
// null root.
Sonnery* engineRoot() { return Sonnery::instanceIfCreated(); }

/** Stops the instrument's voices in the current engine root, which cannot be destroyed
    meanwhile; false when some still play after the wait. */
bool stopVoicesOfInstr(const Instrument& instr) {
    // Starts as true so that an instrument counts as silent when the callback does not run.
    // loadInstruments() relies on this answer before it unloads sample data.
    bool stopped = true;
    Sonnery::withCurrentRoot([&](Sonnery& root) {
        stopped = root.player().stopSourcesWithInstrId(int32_t(instr.instrId()), kStopVoicesWaitSeconds);
    });
    return stopped;
}

SNAudioUnitExt* audioUnitHost() {
    Sonnery* root = engineRoot();
    return root ? root->audioUnitExt() : nullptr;
}

SNInterAppAudio* interAppHost() {
    Sonnery* root = engineRoot();
    return root && root->isInterAppAudioAvailable() ? root->interAppAudio() : nullptr;
}

/** Sorts by a case-insensitive comparison of the names. */
template <typename Node> void sortByFoldedName(std::vector<std::shared_ptr<Node>>& nodes) {
    const auto folded = [](std::string text) {
        // The unsigned char parameter matters: std::tolower is undefined for negative values,
        // which bytes above 127 would be where char is signed.
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    // Folding puts "alto" before "Bass", where a plain byte comparison would put the capital
    // first. Names that differ only in case compare equal and keep the order in which the host
    // listed them.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [&](const auto& a, const auto& b) { return folded(a->name()) < folded(b->name()); });
}

} // namespace

InstrLibrary& InstrLibrary::sharedInstance() {
    static InstrLibrary* instance = new InstrLibrary(); // lives for the process
    return *instance;
}

InstrLibrary::InstrLibrary()
    : instrFileIO_(std::make_unique<InstrFileIO>()),
      categories_{"Piano",    "Bass",    "Guitar", "Keyboard", "Organ", "Drums",
                  "Percussion", "Choir", "Woodwind", "Strings",  "Brass", "Chromatic Percussion",
                  "Synthesizer"},
      metronome_(std::make_unique<Metronome>()),
      altMuteGroupKitIds_(altMuteGroupKitIds()),
      iconSortOrderInstr_{"instr_icon_piano",   "instr_icon_keys",     "instr_icon_organ",   "instr_icon_synth",
                          "instr_icon_guitar",  "instr_icon_bass",     "instr_icon_strings", "instr_icon_brass",
                          "instr_icon_woodwind", "instr_icon_choirs",  "instr_icon_chromperc", "instr_icon_perc",
                          "instr_icon_drums",   "instr_icon_retrorigs"} {
    // The file reader is configured before anything can be loaded through it; bundle, user and
    // metronome files all go through this one object.
    instrFileIO_->setFirstMidiKey(kFirstMidiKey);
    instrFileIO_->setFirstOctaveNumber(kFirstOctaveNumber);
    // Both observers capture this library, and their tokens are members, so they are tied to its
    // lifetime. The first rebuilds the whole tree, the second adds factory presets for one
    // connected unit.
    rebuildObserver_ = platform::NotificationCenter::defaultCenter().observe(
        "rebuildInstrTree", nullptr, [this](const platform::Notification&) { rebuildInstrTree(); });
    connectedObserver_ = platform::NotificationCenter::defaultCenter().observe(
        "SNAudioUnitExtConnected", nullptr, [this](const platform::Notification& note) {
            fillTreeWithConnectedAuxFactoryPresets(uint32_t(note.userInfo.intValue("uniqueId")));
        });
}

InstrLibrary::~InstrLibrary() {
    // The queued closures capture a raw pointer to this library, so it must outlive the last of
    // them. The thread that destroys it must not hold lock_, because a pending load needs that
    // lock to finish.
    waitForBackgroundLoads(); // a queued load holds this library
}

// Reading and adding

void InstrLibrary::createAllInstruments() {
    // Bundle files are read before user files. An id clash is settled by renumbering the later
    // arrival, so a user file never takes the id of a bundled instrument already in the list.
    for (const auto& file : platform::Bundle::main().pathsForResources(kInstrExtension)) {
        // The metronome's instrument is kept out of the list and the tree;
        // createMetronomeWithBus() reads it separately.
        if (file.stem() == kMetronomeResource) continue;
        auto instr = addInstrumentFromFile(file.string());
        if (!instr) continue;
        instr->autoMapSamples(false);
        // Ids above the factory range mark sampler presets. Those from the bundle are read-only,
        // which later places them under "Factory Presets" and makes getPathOfInstr() look in the
        // bundle.
        if (instr->instrId() > Instrument::kLastFactoryInstrId) {
            instr->setIsSamplerInstr(true);
            instr->setIsEditable(false);
        }
    }
    const stdfs::path userDir = FileManager::sharedInstance().deruRidarevUserDir();
    std::error_code ec;
    std::vector<stdfs::path> userFiles;
    for (const auto& entry : stdfs::directory_iterator(userDir, ec))
        if (endsWith(entry.path().filename().string(), kInstrExtension)) userFiles.push_back(entry.path());
    // Directory enumeration has no specified order. Sorting makes the loading order repeatable,
    // and with it which of two user files sharing an id keeps it.
    std::sort(userFiles.begin(), userFiles.end());
    for (const auto& file : userFiles) {
        auto instr = addInstrumentFromFile(file.string());
        if (!instr) continue;
        if (instr->instrId() > Instrument::kLastFactoryInstrId) {
            instr->setIsSamplerInstr(true);
            instr->setIsEditable(true);
        }
        // Only user files are checked here; the bundle loop above does without it.
        removeSamplesOutsideFile(*instr, file.string());
    }
    // Done once after both loops, since adding an instrument does not touch the tree.
    rebuildInstrTree();
}

bool InstrLibrary::removeSamplesOutsideFile(Instrument& instr, const std::string& path) const {
    // A sample whose data does not lie inside the file (a cut-short write) cannot be played.
    std::error_code ec;
    const uint64_t fileBytes = stdfs::file_size(path, ec);
    // When the size cannot be read nothing is judged, and the instrument keeps its samples.
    if (ec) return false;
    bool removed = false;
    for (const auto& sample : instr.getSamples()) {
        const auto& sound = sample->sound();
        // Start position and byte size describe a place in the instrument file only for sounds
        // read from it; other sounds are left alone.
        if (!sound || !sound->sourceIsInstrFile()) continue;
        // The data may end exactly at the end of the file. With a start of 1000 and 500 bytes, a
        // file of 1500 bytes keeps the sample and one of 1499 bytes loses it.
        if (sound->instrFileStartPos() + sound->bufferByteSize() <= fileBytes) continue;
        std::fprintf(stderr, "instrument file %s: sample %s lies beyond the file's end, dropped\n", path.c_str(),
                     sample->name().c_str());
        instr.removeSample(sample);
        removed = true;
    }
    return removed;
}

// Reads a file, settles the instrument's flags and id, and appends it to the list; null when the
// file cannot be read. The tree is left as it was, so callers update it themselves.
std::shared_ptr<Instrument> InstrLibrary::addInstrumentFromFile(const std::string& path) {
    auto instr = instrFileIO_->loadInstrFromFile(path);
    if (!instr) return nullptr;
    const stdfs::path file(path);
    // A name stored in the file wins; otherwise the file's own name is used, because
    // getPathOfInstr() and getInstrWithFilename() both depend on it.
    if (instr->sourceFileName().empty()) instr->setSourceFileName(file.filename().string());
    if (file.parent_path() == FileManager::sharedInstance().deruRidarevUserDir()) instr->setIsEditable(true);
    // A taken id is replaced in memory, not in the file. The synthesizer's id counts as taken at
    // all times, because getInstrWithId() answers it with a new instrument.
    if (getInstrWithId(instr->instrId())) instr->setInstrId(Instrument::getNewInstrId());
    // Tested after the renumbering so that the flag follows the final id. The mute groups below
    // are chosen by that id as well.
    if (instr->instrId() > Instrument::kLastFactoryInstrId) instr->setIsSamplerInstr(true);
    Lock lock(lock_);
    setMuteGroupsForInstr(*instr);
    instruments_.push_back(instr);
    return instr;
}

// Unlike loading from a file, which renumbers the newcomer, this replaces the listed instrument
// that has the same id. A null instrument is ignored, and the tree is not updated.
void InstrLibrary::addInstr(std::shared_ptr<Instrument> instr) {
    if (!instr) return;
    Lock lock(lock_);
    std::erase_if(instruments_, [&](const auto& i) { return i->instrId() == instr->instrId(); });
    instruments_.push_back(std::move(instr));
}

// Matches the object itself, not its id, so a copy with the same id removes nothing. The file on
// disk and the tree stay as they are.
bool InstrLibrary::removeInstr(const std::shared_ptr<Instrument>& instr) {
    if (!instr) return false;
    Lock lock(lock_);
    return std::erase(instruments_, instr) > 0;
}

void InstrLibrary::setMuteGroupsForInstr(Instrument& instr) const {
    // Samplers that are not drum kits keep whatever mute groups they have.
    if (instr.type() != Instrument::kDrumSampler) return;
    instr.setMuteGroups({altMuteGroupKitIds_.count(instr.instrId()) ? muteGroupAltKits_ : muteGroupKits_});
}

std::vector<std::shared_ptr<Instrument>> InstrLibrary::instruments() const {
    Lock lock(lock_);
    // Returns a copy of the list, so callers can walk it without the lock, but the instruments in
    // it are shared with the library.
    return instruments_;
}

// Lookups

std::shared_ptr<Instrument> InstrLibrary::getInstrWithId(uint32_t instrId) const {
    // The synthesizer is not looked up in the list: each call builds a new instrument with its own
    // synth. Two calls therefore never return the same object, and a caller that wants to keep its
    // settings must hold on to the result.
    if (instrId == Instrument::kSynthInstrId) return createSynthelleInstr();
    Lock lock(lock_);
    for (const auto& instr : instruments_)
        if (instr->instrId() == instrId) return instr;
    return nullptr;
}

std::shared_ptr<Instrument> InstrLibrary::getDefaultKit() const {
    return getInstrWithId(Instrument::kDefaultKitId);
}

// Finds the instrument that names the program earliest in its list of equivalents. With A listing
// {0, 5} and B listing {5}, program 5 gives B, because round 0 compares first entries only and A's
// 5 would come up in round 1. Within a round the order of the list decides. Negative entries match
// nothing.
std::shared_ptr<Instrument> InstrLibrary::getInstrForMidiProgram(uint32_t program) const {
    {
        Lock lock(lock_);
        size_t rounds = 1;
        for (const auto& instr : instruments_) rounds = std::max(rounds, instr->midiEquivalents().size() % 256);
        for (size_t round = 0; round < rounds; ++round)
            for (const auto& instr : instruments_) {
                const auto& programs = instr->midiEquivalents();
                if (round < programs.size() && programs[round] >= 0 && uint32_t(programs[round]) == program)
                    return instr;
            }
    }
    // Reached after the lock's scope ends. A program that no instrument claims gets the fallback
    // instrument, so the result is null only if that one is not in the list.
    return getInstrWithId(Instrument::kFallbackInstrId);
}

std::shared_ptr<Instrument> InstrLibrary::getInstrWithName(const std::optional<std::string>& name) const {
    // The localized name is compared, so the synthesizer answers to the name shown in the current
    // language. It comes first and hides a listed instrument of the same name.
    if (name && *name == platform::L("Synthelle")) return createSynthelleInstr();
    Lock lock(lock_);
    // Both sides are optional, so an absent name matches the first instrument that has no name
    // either.
    for (const auto& instr : instruments_)
        if (instr->name() == name) return instr;
    return nullptr;
}

std::shared_ptr<Instrument> InstrLibrary::getInstrWithFilename(const std::optional<std::string>& fileName,
                                                              bool user) const {
    if (!fileName) return nullptr;
    Lock lock(lock_);
    // The editable flag separates user files from bundled ones, so the same file name may exist in
    // both places without being confused.
    for (const auto& instr : instruments_)
        if (instr->isEditable() == user && instr->sourceFileName() == *fileName) return instr;
    return nullptr;
}

// Builds a stand-alone instrument with the same id and description but without samples, key range
// or source file. It is not added to the library.
std::shared_ptr<Instrument> InstrLibrary::copyOfFields(const Instrument& instr) {
    auto copy = std::make_shared<Instrument>(instr.type());
    copy->setInstrId(instr.instrId());
    copy->setCategory(instr.category());
    copy->setName(instr.name());
    copy->setIconName(instr.iconName());
    copy->setDefaultAttack(instr.defaultAttack());
    copy->setDefaultRelease(instr.defaultRelease());
    copy->setIsSamplerInstr(instr.isSamplerInstr());
    return copy;
}

// Gives a track an instrument equivalent to another. Samplers are shared from the library by id,
// synthesizers are duplicated with their current sound, and audio units get a node of their own
// where one can be connected. Inter-app instruments, and audio units without a track or node,
// become the fallback instrument; an unknown type gives null.
std::shared_ptr<Instrument> InstrLibrary::getCopyOfInstr(const Instrument& instr, MidiTrack* track) const {
    switch (instr.type()) {
    case Instrument::kSampler:
    case Instrument::kDrumSampler:
        if (auto shared = getInstrWithId(instr.instrId())) return shared;
        // The instrument is no longer in the library, so the copy keeps its identity but has no
        // samples to play.
        return copyOfFields(instr);
    case Instrument::kSynth: {
        const auto* synth = dynamic_cast<const Synthelle*>(instr.synth().get());
        if (!synth) return nullptr;
        auto copy = createSynthelleInstr();
        auto* copySynth = static_cast<Synthelle*>(copy->synth().get());
        // The sound travels as preset data, so edits not saved to a preset file come along. Path,
        // name and tempo are set separately afterwards.
        if (auto data = synth->savePresetToData()) copySynth->loadPresetFromData(std::move(*data));
        copySynth->setPresetPath(synth->presetPath());
        copySynth->setPresetName(synth->presetName());
        copy->setName(synth->presetName());
        copySynth->setTempo(synth->tempo());
        return copy;
    }
    case Instrument::kAudioUnit: {
        if (!track || !instr.auNode()) break;
        auto copy = createInstrFromAudioUnitNode(instr.auNode(), track);
        // An initialized node is handed back unchanged by the creation, so source and copy can be
        // the same node; the comparison avoids copying a state onto itself. The copy has no node
        // when connecting failed.
        if (copy && copy->auNode() && copy->auNode() != instr.auNode()) instr.auNode()->copyStateToNode(*copy->auNode());
        return copy;
    }
    case Instrument::kInterApp:
        break;
    default:
        return nullptr;
    }
    return getInstrWithId(Instrument::kFallbackInstrId);
}

// "User" is searched before "Factory", so a user preset hides a factory preset of the same name.
// Only files directly in these two folders are found, whereas the tree also lists presets in
// subfolders.
std::optional<std::string> InstrLibrary::findSynthellePresetFileNamed(const std::string& name) const {
    const stdfs::path dir = FileManager::sharedInstance().synthelleDir();
    const std::string file = name + "." + kSynthPresetExtension;
    for (const char* sub : {"User", "Factory"}) {
        const stdfs::path candidate = dir / sub / file;
        std::error_code ec;
        if (stdfs::exists(candidate, ec)) return candidate.string();
    }
    return std::nullopt;
}

// The path is also a tree key: makeInstrItem() stores this result and getInstrTreeItemForInstr()
// searches for it. A change to how it is formed must therefore hold for both, or the current
// instrument is no longer found in the tree.
std::optional<std::string> InstrLibrary::getPathOfInstr(const Instrument* instr) const {
    if (!instr) return std::nullopt;
    if (instr->type() == Instrument::kSynth) {
        const auto* synth = dynamic_cast<const Synthelle*>(instr->synth().get());
        if (!synth) return std::nullopt;
        // A known path wins over a search by name, which could pick a preset of the same name from
        // the other folder.
        if (synth->presetPath()) return synth->presetPath();
        return synth->presetName() ? findSynthellePresetFileNamed(*synth->presetName()) : std::nullopt;
    }
    if (instr->sourceFileName().empty()) return std::nullopt;
    // Only editable sampler instruments live in the user folder. Everything else is resolved as a
    // bundle resource by the stem of its file name, so "a.tqi" is asked for as "a" with the
    // extension "tqi".
    if (instr->isSamplerInstr() && instr->isEditable())
        return (FileManager::sharedInstance().deruRidarevUserDir() / instr->sourceFileName()).string();
    const std::string stem = stdfs::path(instr->sourceFileName()).stem().string();
    const auto resource = platform::Bundle::main().resourcePath(stem, kInstrExtension);
    return resource ? std::optional<std::string>(resource->string()) : std::nullopt;
}

std::shared_ptr<PWTexture> InstrLibrary::getIconOfInstr(const Instrument* /*instr*/) const {
    return nullptr; // textures are looked up by the views from getIconNameOfInstr()
}

std::string InstrLibrary::getIconNameOfInstr(const Instrument* instr) const {
    if (!instr || instr->iconName().empty()) return "instr_icon_none";
    return instr->iconName();
}

std::optional<std::string> InstrLibrary::getCategoryNameForId(uint32_t categoryId) const {
    // Category ids start at 1: 1 is "Piano" and 13 "Synthesizer", while 0 and 14 have no name.
    if (categoryId < 1 || categoryId > categories_.size()) return std::nullopt;
    return std::string(categories_[categoryId - 1]);
}

// Creation

std::shared_ptr<Instrument> InstrLibrary::createNewUserInstr() const {
    // The instrument gets a new id but is not registered; it appears in lookups only after
    // addInstr().
    auto instr = std::make_shared<Instrument>(Instrument::kSampler);
    instr->setIsSamplerInstr(true);
    instr->setIsEditable(true);
    instr->setInstrId(Instrument::getNewInstrId());
    instr->setName(std::string("New instr"));
    instr->setIconName("instr_icon_sampler");
    instr->setHighestKey(kLastMidiKey);
    instr->setLowestKey(kFirstMidiKey);
    return instr;
}

std::shared_ptr<Instrument> InstrLibrary::createSynthelleInstr() const {
    // Without an engine the synth is prepared for 44100 Hz, so instruments can be created and
    // inspected before audio is set up.
    const float rate = engineRoot() ? Sonnery::currentEngineSampleRate() : 44100.0f;
    auto synth = std::make_shared<Synthelle>();
    synth->setSampleRate(rate);
    synth->setEnabled(true);
    const int32_t device = Settings::sharedInstance().deviceType();
    // The listed device types start with reduced polyphony. The parameter is set on this instance,
    // before any preset is loaded into it.
    if (std::find(std::begin(kSmallDeviceTypes), std::end(kSmallDeviceTypes), device) != std::end(kSmallDeviceTypes))
        synth->setParameter(kSynthParamPolyphony, kSmallDevicePolyphony);
    auto instr = std::make_shared<Instrument>(Instrument::kSynth);
    instr->setInstrId(Instrument::kSynthInstrId);
    instr->setSynth(std::move(synth));
    instr->setName(platform::L("Synthelle"));
    instr->setIconName("instr_icon_keys");
    instr->setHighestKey(kLastMidiKey);
    instr->setLowestKey(kFirstMidiKey);
    return instr;
}

std::shared_ptr<Instrument>
InstrLibrary::createInstrFromInterAppNode(const std::shared_ptr<SNInterAppNode>& node) const {
    if (!node) return nullptr;
    auto instr = std::make_shared<Instrument>(Instrument::kInterApp);
    // The node's id doubles as the instrument id. Tree items for inter-app nodes carry the same
    // id, so the item can be found even when the instrument has lost its node.
    instr->setInstrId(node->nodeId());
    instr->setInterAppNode(node);
    instr->setHighestKey(kLastMidiKey);
    instr->setLowestKey(kFirstMidiKey);
    return instr;
}

// Describes an audio unit as an instrument and, if a track is given, attaches a running node.
// Without a track the result carries name, icon and id only, and nothing is connected. If
// connecting fails the instrument is still returned, without a node, so callers must check
// auNode().
std::shared_ptr<Instrument> InstrLibrary::createInstrFromAudioUnitNode(const std::shared_ptr<SNAudioUnitExtNode>& node,
                                                                     MidiTrack* track) const {
    if (!node) return nullptr;
    auto instr = std::make_shared<Instrument>(Instrument::kAudioUnit);
    instr->setInstrId(node->blueprintId());
    // Takes the first name that is not empty: the short one, then the full one, then a fixed text.
    instr->setName(!node->shortName().empty() ? node->shortName()
                   : !node->name().empty()    ? node->name()
                                              : std::string("Audio Unit"));
    instr->setIconName(node->image() ? node->getTextureFileName() : std::string("instr_icon_none"));
    instr->setHighestKey(kLastMidiKey);
    instr->setLowestKey(kFirstMidiKey);
    if (!track) return instr;
    // A node that is already initialized is used as it is; the others serve as a blueprint from
    // which the host connects a new node.
    if (node->isInitialized()) {
        instr->setAuNode(node);
        return instr;
    }
    Sonnery* root = Sonnery::instanceIfCreated();
    SNAudioUnitExt* host = root ? root->audioUnitExt() : nullptr;
    auto connected = host ? host->connectNode(node) : nullptr;
    if (!connected) return instr;
    instr->setAuNode(connected);
    // The track's MIDI output block is registered before the unit's creation is started, because
    // creation runs asynchronously and this function returns without waiting for it.
    track->setMidiOutputEventBlockFor(connected, true, -1);
    connected->createAudioUnitAsync();
    return instr;
}


// Sample memory

void InstrLibrary::loadInstruments(const std::set<std::shared_ptr<Instrument>>& instruments) {
    // The lock is held through the whole change, including the waits for voices and the reading of
    // samples, so lookups from other threads block until it is done.
    Lock lock(lock_);
    // Unloading comes first so that the memory of the old set is released before the new one is
    // read. An instrument whose voices still sound after the 0.2 second wait stays loaded, and the
    // next call tries it again.
    for (const auto& instr : instruments_) {
        if (instruments.count(instr) || !stopVoicesOfInstr(*instr)) continue;
        sampleMemoryByteCount_ += instr->unload();
    }
    // Walks the library's list, not the requested set, so an instrument in the set that is not
    // registered here is not loaded.
    for (const auto& instr : instruments_) {
        if (!instruments.count(instr)) continue;
        try {
            // Both loops add the returned number to the total, so the total relies on unload()
            // reporting freed bytes as a negative change. An instrument that throws adds nothing,
            // and the loop goes on with the rest.
            sampleMemoryByteCount_ += instr->load();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "instrument load failed: %s: %s\n", instr->name().value_or("?").c_str(), e.what());
        }
    }
}

// Queues a change of the loaded set and returns at once. The set is moved into the closure, which
// keeps its instruments alive until the job has run.
void InstrLibrary::loadInstrumentsInBackground(std::set<std::shared_ptr<Instrument>> instruments) {
    uint64_t number;
    {
        std::lock_guard<std::mutex> guard(backgroundLoadsLock_);
        // Counted before the job is queued, so a waiter that comes right after this call cannot
        // see zero. The number records the order of the requests, which the global queue does not
        // promise to keep.
        ++backgroundLoads_;
        number = ++askedLoads_;
    }
    platform::DispatchQueue::global(platform::QueuePriority::Default)
        .async([this, number, instruments = std::move(instruments)] {
            {
                // An older set run after a newer one would unload an instrument the song plays.
                Lock lock(lock_);
                // If request 2 runs before request 1, the recorded number is 2 when job 1 arrives,
                // and job 1 skips its load. The check and the load happen under one hold of lock_,
                // so no other request can slip between them.
                if (number > loadedSetNumber_) {
                    loadedSetNumber_ = number;
                    loadInstruments(instruments);
                }
            }
            // A skipped job is counted down too, or the waiter would never return. Notifying under
            // the guard keeps a waiting destructor from destroying the condition variable while
            // notify_all() is still using it.
            std::lock_guard<std::mutex> guard(backgroundLoadsLock_);
            if (--backgroundLoads_ == 0) backgroundLoadsDone_.notify_all();
        });
}

// Must not be called with lock_ held, since the pending jobs take that lock before they count
// down.
void InstrLibrary::waitForBackgroundLoads() {
    std::unique_lock<std::mutex> lock(backgroundLoadsLock_);
    backgroundLoadsDone_.wait(lock, [this] { return backgroundLoads_ == 0; });
}

int64_t InstrLibrary::sampleMemoryByteCount() const {
    Lock lock(lock_);
    return sampleMemoryByteCount_;
}

// Moves a user instrument's file to a new name and loads it again from there. The library then
// holds a new object, which is returned; anyone who still holds the old one keeps the old one.
// Null when the instrument is unknown or not a sampler, when the name is unusable or taken, or
// when moving or reading fails.
std::shared_ptr<Instrument> InstrLibrary::renameInstrumentAtPath(const std::string& path, const std::string& newName) {
    FileManager& files = FileManager::sharedInstance();
    // Only the last part of the path is used, and only among editable instruments, so a bundled
    // instrument cannot be renamed this way.
    auto old = getInstrWithFilename(stdfs::path(path).filename().string(), true);
    if (!old || !old->isSamplerInstr()) return nullptr;
    // Folders and extension are stripped from the given name, so "a/Bass.tqi" becomes "Bass"
    // before it is checked for characters a file name cannot have.
    const auto name = files.getValidFileName(stdfs::path(newName).filename().stem().string());
    if (!name || name->empty()) return nullptr;
    const stdfs::path dir = files.deruRidarevUserDir();
    const stdfs::path target = dir / (*name + "." + kInstrExtension);
    std::error_code ec;
    // An existing file is refused up front because a rename may otherwise replace it.
    if (stdfs::exists(target, ec)) return nullptr;
    stdfs::rename(dir / old->sourceFileName(), target, ec);
    if (ec) return nullptr;
    // The old instrument leaves the list before the file is read again; otherwise its id would
    // still be taken and the reloaded instrument would be given a new one.
    removeInstr(old);
    auto instr = addInstrumentFromFile(target.string());
    if (!instr) return nullptr;
    instr->setIsSamplerInstr(true);
    instr->setIsEditable(true);
    instr->setName(*name);
    instr->setSourceFileName(target.filename().string());
    // The file's contents still hold the old name, so the instrument is written once more. Its
    // samples are linked to the file only after a successful write.
    if (instrFileIO_->writeInstr(instr.get(), target.string(), false))
        instrFileIO_->linkInstrSamples(instr.get(), target.string());
    updateDeruRidarevUserTreeAndNotify(true);
    platform::NotificationCenter::defaultCenter().post("instrFolderChanged");
    return instr;
}

// Metronome

Metronome& InstrLibrary::metronome() { return *metronome_; }

void InstrLibrary::createMetronomeWithBus(std::shared_ptr<SNBus> bus) {
    const auto file = platform::Bundle::main().resourcePath(kMetronomeResource, kInstrExtension);
    // Loaded straight from the file reader, without registering it, so it never shows up in
    // lookups or in the tree. When the resource is absent, the metronome keeps the instrument it
    // had.
    if (file) metronome_->setInstr(instrFileIO_->loadInstrFromFile(file->string()));
    metronome_->load();
    metronome_->addBus(std::move(bus));
}

// Instrument tree

std::shared_ptr<InstrTreeItem> InstrLibrary::makeInstrItem(const Instrument& instr,
                                                           const std::shared_ptr<InstrTreeItem>& parent) const {
    auto item = addItem(parent, instr.name().value_or(""), 0, 0, getIconNameOfInstr(&instr), false);
    // This path is what later finds the item for a given instrument.
    item->setPath(getPathOfInstr(&instr));
    return item;
}

// Builds a complete new tree beside the current one and swaps the root at the end, so anyone
// holding the old root keeps an intact tree. Units and nodes are read from the engine as it is
// now, so the tree has to be rebuilt when they change.
void InstrLibrary::rebuildInstrTree() {
    {
        Lock lock(lock_);
        // Before any instrument is loaded the current tree, possibly none, stays in place and no
        // notification is posted.
        if (instruments_.empty()) return;
        auto root = std::make_shared<InstrTreeItem>();
        root->setName(platform::L("Instruments"));
        root->setIconSorting(true);
        // This item shares type 0 and id 0 with the RetroRigs and Sonimo branches, and the lookup
        // for "no instrument" asks for exactly that pair. It is added ahead of them.
        const auto none = addItem(root, platform::L("No Instrument"), 0, 0, "instr_icon_none");
        buildAudioUnitBranch(root);
        buildInterAppBranch(root);
        const auto retroRigs = addItem(root, platform::L("RetroRigs"), 0, 0, "instr_icon_retrorigs");
        const auto sonimo = addItem(root, platform::L("Sonimo"), 0, 0, "instr_icon_piano");
        retroRigs->setIsFolder(true);
        sonimo->setIsFolder(true);
        buildSynthelleBranch(root, none->icon());

        const std::string samplerIcon = "instr_icon_sampler";
        const auto sampler = addItem(root, platform::L("DeruRidarev"), 0, kSamplerNodeId, samplerIcon);
        // The order of these three children matters: samplerFolder() takes the factory folder by
        // its index 1, after "New Instrument".
        addItem(sampler, platform::L("New Instrument"), 0, kSamplerNodeId, "instr_icon_new");
        const auto factory = addItem(sampler, platform::L("Factory Presets"), 0, 0, samplerIcon);
        const auto user = addItem(sampler, platform::L("My Presets"), 0, 0, samplerIcon);
        factory->setIsFolder(true);
        user->setIsFolder(true);
        // The folder's path is its key; samplerFolder() finds the user folder by it.
        user->setPath(FileManager::sharedInstance().deruRidarevUserDir().string());

        for (const auto& instr : instruments_) {
            // The sampler flag is tested before the category, so a sampler preset goes to the
            // sampler branch whatever its category is.
            if (instr->isSamplerInstr())
                makeInstrItem(*instr, instr->isEditable() ? user : factory);
            else if (instr->category() == kRetroRigsCategory)
                makeInstrItem(*instr, retroRigs);
            else
                makeInstrItem(*instr, sonimo)->setIconSorting(true);
        }
        retroRigs->sortChildrenByName();
        factory->sortChildrenByName();
        user->sortChildrenByName();
        sortByIconOrder(*sonimo);
        instrTree_ = root;
    }
    // The synthesizer's user folder is still empty at this point and is filled here. It works on
    // instrTree_, so the new root has to be in place first; no folder notification is needed
    // because the one below covers the whole tree.
    updateSynthelleUserTreeAndNotify(false);
    platform::NotificationCenter::defaultCenter().post("instrTreeChanged");
}

void InstrLibrary::buildSynthelleBranch(const std::shared_ptr<InstrTreeItem>& root,
                                        const std::string& noneIcon) const {
    constexpr int32_t kSynthType = Instrument::kSynth;
    const std::string icon = "instr_icon_keys";
    const stdfs::path dir = FileManager::sharedInstance().synthelleDir();
    const auto synth = addItem(root, platform::L("Synthelle"), kSynthType, Instrument::kSynthInstrId, icon);
    const auto init = addItem(synth, kInitPresetName, kSynthType, 0, noneIcon);
    // The init preset gets an item of its own with a fixed path, and the factory folder is told to
    // skip it, so it does not appear twice.
    init->setPath((dir / "Factory" / (std::string(kInitPresetName) + "." + kSynthPresetExtension)).string());
    const auto factory = addItem(synth, platform::L("Factory Presets"), kSynthType, 0, icon);
    const auto arp = addItem(synth, "Arp Presets", kSynthType, 0, icon);
    const auto user = addItem(synth, platform::L("My Presets"), kSynthType, 0, icon);
    factory->setIsFolder(true);
    arp->setIsFolder(true);
    user->setIsFolder(true);
    user->setPath((dir / "User").string());
    fillWithSynthPresets(factory, (dir / "Factory").string(), icon, true);
    // Runs after the factory folder is filled. A preset such as "Night Arp" is listed in both
    // folders with the same path; one named "Arpeggio" stays in the factory folder only.
    for (const auto& preset : factory->children())
        if (endsWith(preset->name(), kArpPresetSuffix)) {
            auto copy = addItem(arp, preset->name(), kSynthType, 0, icon, false);
            copy->setPath(preset->path());
        }
}

void InstrLibrary::fillWithSynthPresets(const std::shared_ptr<InstrTreeItem>& folder, const std::string& dir,
                                        const std::string& icon, bool skipInitPreset) const {
    for (const auto& file : synthPresetFilesBelow(dir)) {
        const std::string name = file.stem().string();
        if (skipInitPreset && name == kInitPresetName) continue;
        auto item = addItem(folder, name, Instrument::kSynth, 0, icon, false);
        item->setPath(file.string());
    }
}

void InstrLibrary::sortByIconOrder(InstrTreeItem& folder) const {
    const auto rank = [this](const InstrTreeItem& item) -> std::ptrdiff_t {
        const auto found = std::find(iconSortOrderInstr_.begin(), iconSortOrderInstr_.end(),
                                     stdfs::path(item.icon()).filename().stem().string());
        return found == iconSortOrderInstr_.end() ? -1 : found - iconSortOrderInstr_.begin();
    };
    folder.sortChildrenUsingComparator([&](const InstrTreeItem& a, const InstrTreeItem& b) {
        const auto ra = rank(a), rb = rank(b);
        if (ra >= 0 && rb >= 0 && ra != rb) return ra < rb;
        return a.name() < b.name();
    });
}

std::shared_ptr<InstrTreeItem> InstrLibrary::samplerFolder(bool user) const {
    // Reads the tree without taking the lock, so the caller must hold lock_, as
    // updateDeruRidarevUserTreeAndNotify() does.
    if (!instrTree_) return nullptr;
    auto sampler = instrTree_->getChildWithType(0, kSamplerNodeId, true, false);
    if (!sampler) return nullptr;
    if (user) return sampler->getChildWithType(0, FileManager::sharedInstance().deruRidarevUserDir().string(), true,
                                               false);
    return sampler->getChildAtIndex(1);
}

// Refills the existing folder item instead of replacing it, so views that hold the item stay
// connected to the tree. The entries come from the instrument list, not from the disk; a file that
// was not loaded does not appear.
void InstrLibrary::updateDeruRidarevUserTreeAndNotify(bool notify) {
    {
        Lock lock(lock_);
        if (auto user = samplerFolder(true)) {
            user->deleteChildren();
            for (const auto& instr : instruments_)
                if (instr->isSamplerInstr() && instr->isEditable()) makeInstrItem(*instr, user);
            user->sortChildrenByName();
        }
    }
    // Posted after the lock's scope, so observers are not run under the hold taken here.
    if (notify) platform::NotificationCenter::defaultCenter().post("instrTreeFolderChanged");
}

// In contrast to the sampler folder, the entries come from the disk: the "User" folder is scanned
// again each time, so saved or deleted presets show up without being registered anywhere.
void InstrLibrary::updateSynthelleUserTreeAndNotify(bool notify) {
    {
        Lock lock(lock_);
        auto synth = instrTree_ ? instrTree_->getChildWithType(Instrument::kSynth, Instrument::kSynthInstrId, true,
                                                               false)
                                : nullptr;
        const std::string dir = (FileManager::sharedInstance().synthelleDir() / "User").string();
        if (auto user = synth ? synth->getChildWithType(Instrument::kSynth, dir, true, false) : nullptr) {
            user->deleteChildren();
            user->setIsFolder(true);
            fillWithSynthPresets(user, dir, synth->icon(), false);
        }
    }
    if (notify) platform::NotificationCenter::defaultCenter().post("instrTreeFolderChanged");
}

void InstrLibrary::buildAudioUnitBranch(const std::shared_ptr<InstrTreeItem>& root) const {
    SNAudioUnitExt* host = audioUnitHost();
    if (!host || !host->availability()) return;
    // With no units the branch is left out, and getAuxFolderForNodeId() then returns null.
    auto units = host->getBlueprintNodesOfType(kInstrumentUnitType, true, false);
    if (units.empty()) return;
    sortByFoldedName(units);
    const auto branch = addItem(root, platform::L("Audio Units"), kAuItemType, 0, "instr_icon_aux");
    for (const auto& unit : units) {
        const std::string icon = unit->getTextureFileName();
        const auto item = addItem(branch, unit->name(), kAuItemType, unit->blueprintId(), icon, false);
        // The unit's item and both of its folders share type and id; the path tells them apart.
        // The factory folder has none, which is how it is found later, and the user folder has its
        // directory. Factory presets can be read only from a connected unit, so that folder starts
        // empty.
        const auto factory = addItem(item, platform::L("Factory Presets"), kAuItemType, unit->blueprintId(), icon, false);
        const auto user = addItem(item, platform::L("My Presets"), kAuItemType, unit->blueprintId(), icon, false);
        factory->setIsFolder(true);
        user->setIsFolder(true);
        user->setPath(getUserDirForNodeName(unit->name()));
        fillWithUnitPresets(user, *user->path(), unit->blueprintId(), icon);
    }
}

void InstrLibrary::buildInterAppBranch(const std::shared_ptr<InstrTreeItem>& root) const {
    SNInterAppAudio* host = interAppHost();
    if (!host) return;
    auto nodes = host->getNodesOfType(kInterAppInstrumentNodeType);
    if (nodes.empty()) return;
    sortByFoldedName(nodes);
    const auto branch = addItem(root, platform::L("Inter-App"), Instrument::kInterApp, 0, "instr_icon_iaa");
    // The node id is the key that getInstrTreeItemForInstr() searches for.
    for (const auto& node : nodes)
        addItem(branch, node->name(), Instrument::kInterApp, node->nodeId(), node->getTextureFileName(), false);
}

void InstrLibrary::fillWithUnitPresets(const std::shared_ptr<InstrTreeItem>& folder, const std::string& dir,
                                       uint32_t blueprintId, const std::string& icon) const {
    std::error_code ec;
    std::vector<stdfs::path> files;
    // A directory that does not exist yields an empty range instead of an exception, so a unit
    // without saved presets gets an empty folder.
    for (const auto& entry : stdfs::directory_iterator(dir, ec))
        if (FileManager::getTypeOfPath(entry.path()) == FileManager::kPreset && !entry.path().stem().empty())
            files.push_back(entry.path());
    // Sorted by path, since the directory is enumerated in no fixed order and the folder is not
    // sorted afterwards.
    std::sort(files.begin(), files.end());
    for (const auto& file : files)
        addItem(folder, file.stem().string(), kAuItemType, blueprintId, icon, false)->setPath(file.string());
}

// The result is both the place on disk and the tree key of a unit's user folder, so building,
// refreshing and looking up must all obtain it here. A name that leaves no valid folder name falls
// back to "Audio Unit".
std::string InstrLibrary::getUserDirForNodeName(const std::string& name) const {
    FileManager& files = FileManager::sharedInstance();
    const std::string folder = files.getValidFileName(name).value_or("");
    return (files.instrDir() / (folder.empty() ? "Audio Unit" : folder) / kUserPresetFolder).string();
}

std::shared_ptr<InstrTreeItem> InstrLibrary::getAuxFolderForNodeId(uint32_t blueprintId) const {
    Lock lock(lock_);
    // The branch itself has id 0, and below it each unit is found by its blueprint id, not by the
    // unique id of a connected node.
    auto units = instrTree_ ? instrTree_->getChildWithType(kAuItemType, 0u, true, false) : nullptr;
    return units ? units->getChildWithType(kAuItemType, blueprintId, true, false) : nullptr;
}

// Runs when a unit reports that it is connected, since its preset names can be asked for only
// then. The unique id leads to the connected node, and that node's blueprint id to the item in the
// tree.
void InstrLibrary::fillTreeWithConnectedAuxFactoryPresets(uint32_t uniqueId) {
    SNAudioUnitExt* host = audioUnitHost();
    auto node = host ? host->getConnectedNodeWithUniqueId(uniqueId) : nullptr;
    if (!node || (node->type() != kInstrumentUnitType && node->type() != kMidiProcessorUnitType)) return;
    auto unit = getAuxFolderForNodeId(node->blueprintId());
    if (!unit) return;
    auto factory = unit->getChildWithType(kAuItemType, std::optional<std::string>(), true, false);
    // Filled once: a second connected instance of the same unit finds children already there and
    // adds no duplicates.
    if (factory && factory->childCount() == 0)
        for (const auto& name : node->getFactoryPresetNames())
            addItem(factory, name, kAuItemType, node->blueprintId(), factory->icon(), false)->setPath(name);
    platform::NotificationCenter::defaultCenter().post("instrTreeFolderChanged");
}

void InstrLibrary::updateAuxUserPresets(const SNAudioUnitExtNode& node, bool notify) {
    if (node.type() != kInstrumentUnitType && node.type() != kMidiProcessorUnitType) return;
    auto unit = getAuxFolderForNodeId(node.blueprintId());
    if (!unit) return;
    const std::string dir = getUserDirForNodeName(node.name());
    // Only the user folder matches this path, so the factory presets beside it are kept. Its
    // children are dropped and read again from the disk.
    if (auto user = unit->getChildWithType(kAuItemType, dir, true, false)) {
        user->deleteChildren();
        fillWithUnitPresets(user, dir, node.blueprintId(), user->icon());
    }
    if (notify) platform::NotificationCenter::defaultCenter().post("instrTreeFolderChanged");
}

std::shared_ptr<InstrTreeItem> InstrLibrary::getInstrTreeItemForAuxNode(const SNAudioUnitExtNode* node) const {
    // This does not loop back: with a null instrument the other method returns before it reaches
    // the audio unit case.
    if (!node) return getInstrTreeItemForInstr(nullptr);
    auto unit = getAuxFolderForNodeId(node->blueprintId());
    if (!unit) return nullptr;
    const std::string preset = node->presetName();
    // Rebuilds the key under which the preset was added: the bare name for a factory preset, or
    // the full file path such as ".../User/Lead.tqpreset" for a user preset.
    const std::string path = node->isFactoryPreset()
                                 ? preset
                                 : (stdfs::path(getUserDirForNodeName(node->name())) / (preset + ".tqpreset")).string();
    auto item = unit->getChildWithType(kAuItemType, path, false, true);
    // A preset that is not in the tree, for instance because the factory folder is still empty,
    // selects the unit's own item.
    return item ? item : unit;
}

std::shared_ptr<InstrTreeItem> InstrLibrary::getTreeRootFolder() const {
    Lock lock(lock_);
    return instrTree_;
}

// Finds the item to show as selected for an instrument. The folder narrows the search for samplers
// and the synthesizer only; the other types have a branch of their own and ignore it.
std::shared_ptr<InstrTreeItem> InstrLibrary::getInstrTreeItemForInstr(const Instrument* instr,
                                                                      const std::shared_ptr<InstrTreeItem>& folder) const {
    Lock lock(lock_);
    if (!instrTree_) return nullptr;
    if (!instr) return instrTree_->getChildWithType(0, 0u, false, false);
    switch (instr->type()) {
    case Instrument::kSampler:
    case Instrument::kDrumSampler:
    case Instrument::kSynth: {
        const InstrTreeItem& from = folder ? *folder : *instrTree_;
        // Sampler and drum items were added with type 0, so the instrument's own type must not be
        // used for them; only the synthesizer keeps its type.
        const int32_t type = instr->type() == Instrument::kSynth ? Instrument::kSynth : 0;
        return from.getChildWithType(type, getPathOfInstr(instr), false, true);
    }
    case Instrument::kInterApp: {
        auto interApp = instrTree_->getChildWithType(Instrument::kInterApp, 0u, true, false);
        // Without a node the instrument's id is used, which createInstrFromInterAppNode() set to
        // the same value.
        const uint32_t nodeId = instr->interAppNode() ? instr->interAppNode()->nodeId() : instr->instrId();
        return interApp ? interApp->getChildWithType(Instrument::kInterApp, nodeId, false, false) : nullptr;
    }
    case Instrument::kAudioUnit:
        // Takes lock_ again further down while it is held here. An instrument without a node ends
        // at the "No Instrument" lookup.
        return getInstrTreeItemForAuxNode(instr->auNode().get());
    default:
        return nullptr;
    }
}

} // namespace tonaro
