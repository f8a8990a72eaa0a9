/*
 * Runs the instrument library against real files in a temporary home and a resources folder of its
 * own. Instrument files are written from a small two-sample piano, then read back one by one with
 * addInstrumentFromFile() or all together with createAllInstruments(), which also builds the tree.
 * The cases cover ids and lookups, the order of the tree, copies for tracks, the count of loaded
 * sample bytes, renaming and the metronome. Environment variable, main bundle and published peers
 * are shared by the whole process, so the fixture resets them around every case.
 */
#include "Model/Instr/InstrLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "Model/Audio/Metronome.h"
#include "Model/File/FileManager.h"
#include "Model/File/InstrFileIO.h"
#include "Model/Instr/InstrTreeItem.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Libraries/Synthelle/Synthelle.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/Sync.h"
#include "tests/Model/Audio/TransportTestSupport.h"
#include "tests/Model/File/OwnFileManager.h"
#include "tests/Model/Instr/InstrTestSupport.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/Sonnery/Input/InterAppRig.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace stdfs = std::filesystem;

/** The app's resources folder of the cases, emptied for each. */
const stdfs::path& processResources() {
    // Made once per process. The process id in the name keeps test programs that run at the same
    // time out of each other's folder.
    static const stdfs::path folder =
        stdfs::temp_directory_path() / ("tonaro-instr-resources-" + std::to_string(getpid()));
    return folder;
}

/** A home with a factory resource folder, a user sampler folder and synth presets, and a file
    manager of its own. */
class InstrLibraryTest : public ::testing::Test {
protected:
    InstrLibraryTest() {
        stdfs::remove_all(resources);
        stdfs::create_directories(resources);
        setenv("TONARO_RESOURCES", resources.c_str(), 1);
        // Reopened only after the folder exists and the variable is set, so that the main bundle
        // is opened on this case's resources. The destructor keeps the same order: it clears the
        // variable first and then reopens.
        platform::Bundle::reopenMainForTesting();
        stdfs::create_directories(scratch);
        stdfs::create_directories(userDir());
        testing::unlistTestInterAppPeers(); // the tree holds no "Inter-App" branch of an earlier case
    }
    ~InstrLibraryTest() override {
        unsetenv("TONARO_RESOURCES");
        platform::Bundle::reopenMainForTesting(); // the app's own resources for the suites after this one
        // The overload taking an error code reports failure without throwing, which matters
        // because an exception leaving a destructor ends the program.
        std::error_code ignored;
        stdfs::remove_all(resources, ignored);
    }

    static stdfs::path userDir() { return FileManager::sharedInstance().deruRidarevUserDir(); }
    static stdfs::path synthDir() { return FileManager::sharedInstance().synthelleDir(); }

    /** Writes an instrument file with the piano's two samples under the id and name. */
    stdfs::path writeInstrFile(const stdfs::path& path, uint32_t id, const std::string& name, uint16_t category = 1) {
        // makePiano() gives a drum sampler with id 1700000000 and category 7, so the properties
        // the library files instruments by are overridden here. Its sounds are written with the
        // same content at each call, so every instrument file made here carries the same amount of
        // sample data.
        auto instr = testing::makePiano(scratch);
        instr->setInstrId(id);
        instr->setName(name);
        instr->setCategory(category);
        instr->setType(Instrument::kSampler);
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns a path.
        EXPECT_TRUE(InstrFileIO().writeInstr(instr.get(), path.string(), false));
        return path;
    }

    static std::vector<std::string> childNames(const InstrTreeItem& item) {
        std::vector<std::string> names;
        for (const auto& child : item.children()) names.push_back(child->name());
        return names;
    }

    // Members are built from top to bottom: scratch is derived from home, and the library comes
    // last. Destruction runs the other way, so the library is gone before the file manager and the
    // home.
    testing::TempHome home;
    testing::OwnFileManager files;
    stdfs::path resources = processResources();
    stdfs::path scratch = home.path() / "scratch";
    InstrLibrary library;
};

TEST_F(InstrLibraryTest, EveryInstrumentKeepsAnIdOfItsOwn) {
    auto first = library.addInstrumentFromFile(writeInstrFile(scratch / "a.tqi", 1500, "A").string());
    // Asks for 1500 again, which the first instrument holds by now, so the second one gets a new
    // id while the first keeps its own.
    auto second = library.addInstrumentFromFile(writeInstrFile(scratch / "b.tqi", 1500, "B").string());
    auto synthId = library.addInstrumentFromFile(writeInstrFile(scratch / "c.tqi", 99001, "C").string());
    ASSERT_TRUE(first && second && synthId);
    EXPECT_EQ(first->instrId(), 1500u);
    EXPECT_NE(second->instrId(), 1500u);
    // No stored instrument may hold the synth id: getInstrWithId() answers that one with a new
    // synth, so the stored instrument could not be found under it.
    EXPECT_NE(synthId->instrId(), Instrument::kSynthInstrId);
    EXPECT_NE(synthId->instrId(), second->instrId()); // made in the same second
    EXPECT_TRUE(second->isSamplerInstr());              // new ids lie above the factory range
    EXPECT_EQ(library.getInstrWithId(second->instrId()), second);
    // A file that cannot be read gives null and adds nothing, so the count below stays at three.
    EXPECT_EQ(library.addInstrumentFromFile((scratch / "missing.tqi").string()), nullptr);
    EXPECT_EQ(library.instruments().size(), 3u);
}

TEST_F(InstrLibraryTest, SynthIdAnswersANewSynthEveryTime) {
    auto a = library.getInstrWithId(Instrument::kSynthInstrId);
    auto b = library.getInstrWithId(Instrument::kSynthInstrId);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->type(), Instrument::kSynth);
    EXPECT_NE(dynamic_cast<Synthelle*>(a->synth().get()), nullptr);
    // The synths are handed out without being listed, so each lookup makes another and the
    // callers' pointers keep them alive.
    EXPECT_TRUE(library.instruments().empty());
    EXPECT_EQ(library.getInstrWithName(std::string("Synthelle"))->type(), Instrument::kSynth);
}

TEST_F(InstrLibraryTest, MidiProgramMatchesRoundByRound) {
    auto a = std::make_shared<Instrument>();
    a->setInstrId(10);
    a->setMidiEquivalents({0, 1});
    auto b = std::make_shared<Instrument>();
    b->setInstrId(11);
    b->setMidiEquivalents({1});
    auto fallback = std::make_shared<Instrument>();
    fallback->setInstrId(Instrument::kFallbackInstrId);
    for (const auto& i : {a, b, fallback}) library.addInstr(i);
    // The first round compares first equivalents only: a has 0 and b has 1, so b wins program 1,
    // although a was added earlier and lists 1 in second place. Program 5 is in no list and goes
    // to the fallback.
    EXPECT_EQ(library.getInstrForMidiProgram(1), b);
    EXPECT_EQ(library.getInstrForMidiProgram(0), a);
    EXPECT_EQ(library.getInstrForMidiProgram(5), fallback);
}

TEST_F(InstrLibraryTest, StartUpReadsFactoryAndUserFilesAndNeverKeepsDataBeyondAFile) {
    writeInstrFile(resources / "Keys.tqi", 30, "Keys");
    writeInstrFile(resources / "metronome.tqi", 31, "Click");
    writeInstrFile(userDir() / "Mine.tqi", 1600000000, "Mine");
    // A second user file cut inside the data of its last sample.
    const stdfs::path cut = writeInstrFile(userDir() / "Cut.tqi", 1600000001, "Cut");
    // The whole file is read once before the cut, to learn where its sample data ends.
    auto intact = InstrFileIO().loadInstrFromFile(cut.string());
    ASSERT_TRUE(intact);
    // The largest start plus size over all samples is the end of the data, whatever order they lie
    // in.
    uint64_t lastEnd = 0;
    for (const auto& s : intact->getSamples())
        lastEnd = std::max(lastEnd, s->sound()->instrFileStartPos() + s->sound()->bufferByteSize());
    ASSERT_GT(lastEnd, 0u);
    // One byte less is the smallest cut that leaves a sample reaching past the end of the file.
    stdfs::resize_file(cut, lastEnd - 1);

    library.createAllInstruments();
    for (const auto& instr : library.instruments())
        for (const auto& s : instr->getSamples()) {
            if (s->sound()->path() != cut.string()) continue;
            // Shortening the sample or dropping it would both do. The rule is that no sample kept
            // from the cut file may reach past its new end, where there is nothing to read.
            EXPECT_LE(s->sound()->instrFileStartPos() + s->sound()->bufferByteSize(), lastEnd - 1);
        }
    // The flag tells the two folders apart: true looks among the user's files, which are editable,
    // and false among the factory's. That is why "Keys.tqi" is found with false and not with true.
    auto mine = library.getInstrWithFilename(std::string("Mine.tqi"), true);
    ASSERT_TRUE(mine);
    EXPECT_TRUE(mine->isSamplerInstr() && mine->isEditable());
    EXPECT_EQ(mine->getSampleCount(), 2u); // whole data inside the file: nothing dropped
    auto keys = library.getInstrWithFilename(std::string("Keys.tqi"), false);
    ASSERT_TRUE(keys);
    EXPECT_FALSE(keys->isEditable());
    EXPECT_EQ(library.getInstrWithFilename(std::string("Keys.tqi"), true), nullptr);
    // The click lies in the resources folder with the other factory files but is kept out of the
    // list of instruments.
    EXPECT_EQ(library.getInstrWithFilename(std::string("metronome.tqi"), false), nullptr);
}

TEST_F(InstrLibraryTest, EmptyLibraryBuildsNoTreeAndPostsNothing) {
    int posts = 0;
    auto token = platform::NotificationCenter::defaultCenter().observe(
        "instrTreeChanged", nullptr, [&](const platform::Notification&) { ++posts; });
    // With no instruments the root stays null, so callers have to check it before they walk the
    // tree.
    library.rebuildInstrTree();
    EXPECT_EQ(library.getTreeRootFolder(), nullptr);
    EXPECT_EQ(posts, 0);
}

TEST_F(InstrLibraryTest, TreeHoldsItsBranchesInOrder) {
    const stdfs::path factory = synthDir() / "Factory";
    stdfs::create_directories(factory / "Leads");
    // Five files test the scan. "Init Preset" gets an entry of its own beside the folders, "Saw"
    // is found in a subfolder but listed flat, and "Bass Arp" appears under both the factory and
    // the arp presets. The hidden file and the text file must not appear.
    for (const auto& f : {factory / "Init Preset.kmxpreset", factory / "Bass Arp.kmxpreset",
                          factory / "Leads" / "Saw.kmxpreset", factory / ".hidden.kmxpreset", factory / "notes.txt"})
        testing::writeAll(f, {1});
    stdfs::create_directories(synthDir() / "User");
    testing::writeAll(synthDir() / "User" / "Mine.kmxpreset", {1});
    // Piano and Kit lie in the same folder and differ only in name and id, yet 30 goes to Sonimo
    // and 150000 to the sampler's factory presets, so the id decides. Rig has a low id as well,
    // but its category moves it to RetroRigs. The two user files go to "My Presets".
    writeInstrFile(resources / "Piano.tqi", 30, "Piano");
    writeInstrFile(resources / "Rig.tqi", 31, "Rig", InstrLibrary::kRetroRigsCategory);
    writeInstrFile(resources / "Kit.tqi", 150000, "Kit");
    writeInstrFile(userDir() / "Zed.tqi", 160000, "Zed");
    writeInstrFile(userDir() / "Abe.tqi", 170000, "Abe");
    int posts = 0;
    auto token = platform::NotificationCenter::defaultCenter().observe(
        "instrTreeChanged", nullptr, [&](const platform::Notification&) { ++posts; });
    // Observing starts before this call because it builds the tree itself. One post is expected
    // for the whole start-up, not one per instrument.
    library.createAllInstruments();
    auto root = library.getTreeRootFolder();
    ASSERT_TRUE(root);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(childNames(*root),
              (std::vector<std::string>{"No Instrument", "RetroRigs", "Sonimo", "Synthelle", "DeruRidarev"}));
    EXPECT_EQ(childNames(*root->getChildAtIndex(1)), std::vector<std::string>{"Rig"});
    EXPECT_EQ(childNames(*root->getChildAtIndex(2)), std::vector<std::string>{"Piano"});
    auto synth = root->getChildAtIndex(3);
    EXPECT_EQ(childNames(*synth),
              (std::vector<std::string>{"Init Preset", "Factory Presets", "Arp Presets", "My Presets"}));
    auto presets = childNames(*synth->getChildAtIndex(1));
    // Sorted here so that the check does not depend on the order in which the folders are read.
    std::sort(presets.begin(), presets.end());
    EXPECT_EQ(presets, (std::vector<std::string>{"Bass Arp", "Saw"}));
    EXPECT_EQ(childNames(*synth->getChildAtIndex(2)), std::vector<std::string>{"Bass Arp"});
    EXPECT_EQ(childNames(*synth->getChildAtIndex(3)), std::vector<std::string>{"Mine"});
    auto sampler = root->getChildAtIndex(4);
    EXPECT_EQ(sampler->identifier(), InstrLibrary::kSamplerNodeId);
    EXPECT_EQ(childNames(*sampler), (std::vector<std::string>{"New Instrument", "Factory Presets", "My Presets"}));
    EXPECT_EQ(childNames(*sampler->getChildAtIndex(1)), std::vector<std::string>{"Kit"});
    // Zed was written first and has the lower id, so Abe in front shows that user instruments are
    // sorted by name.
    EXPECT_EQ(childNames(*sampler->getChildAtIndex(2)), (std::vector<std::string>{"Abe", "Zed"}));

    EXPECT_EQ(library.getInstrTreeItemForInstr(nullptr), root->getChildAtIndex(0));
    auto abe = library.getInstrWithFilename(std::string("Abe.tqi"), true);
    EXPECT_EQ(library.getInstrTreeItemForInstr(abe.get()), sampler->getChildAtIndex(2)->getChildAtIndex(0));
    Instrument interApp(Instrument::kInterApp);
    // No listed node has this id, so the lookup gives null. That differs from passing no
    // instrument, which gives the "No Instrument" item.
    interApp.setInterAppNode(std::make_shared<SNInterAppNode>(77));
    EXPECT_EQ(library.getInstrTreeItemForInstr(&interApp), nullptr);
}

TEST_F(InstrLibraryTest, SonimoSortsByIconOrderThenName) {
    for (const auto& [id, name, icon] : {std::tuple{30u, "B", "instr_icon_drums"}, {31u, "A", "instr_icon_drums"},
                                        {32u, "Z", "instr_icon_piano"}}) {
        auto instr = std::make_shared<Instrument>();
        instr->setInstrId(id);
        instr->setName(std::string(name));
        instr->setIconName(icon);
        library.addInstr(instr);
    }
    library.rebuildInstrTree();
    // Z comes first because its piano icon ranks before the drums icon. A and B share an icon and
    // go by name, although B was added first. Sonimo is at index 2 because RetroRigs keeps index 1
    // even when it is empty.
    EXPECT_EQ(childNames(*library.getTreeRootFolder()->getChildAtIndex(2)),
              (std::vector<std::string>{"Z", "A", "B"}));
}

TEST_F(InstrLibraryTest, TrackCopiesByType) {
    auto shared = library.addInstrumentFromFile(writeInstrFile(scratch / "a.tqi", 40, "A").string());
    auto fallback = std::make_shared<Instrument>();
    fallback->setInstrId(Instrument::kFallbackInstrId);
    library.addInstr(fallback);
    // A sampler instrument is not duplicated: the track gets the same object and shares its
    // samples. The two hosted types get the fallback instrument instead.
    EXPECT_EQ(library.getCopyOfInstr(*shared, nullptr), shared);
    EXPECT_EQ(library.getCopyOfInstr(Instrument(Instrument::kInterApp), nullptr), fallback);
    EXPECT_EQ(library.getCopyOfInstr(Instrument(Instrument::kAudioUnit), nullptr), fallback);

    auto synth = library.createSynthelleInstr();
    auto* source = static_cast<Synthelle*>(synth->synth().get());
    source->setPresetPath(std::string("/p/Lead.kmxpreset"));
    source->setPresetName(std::string("Lead"));
    auto copy = library.getCopyOfInstr(*synth, nullptr);
    ASSERT_TRUE(copy);
    // A synth has settings of its own, so the copy needs a separate synth object; with a shared
    // one, editing one track would change the other. The preset path is carried over, and the
    // preset name becomes the copy's name.
    EXPECT_NE(copy->synth(), synth->synth());
    EXPECT_EQ(copy->name(), std::optional<std::string>("Lead"));
    EXPECT_EQ(static_cast<Synthelle*>(copy->synth().get())->presetPath(), source->presetPath());
}

TEST_F(InstrLibraryTest, LoadingCountsTheBytesLoadedAndFreed) {
    auto a = library.addInstrumentFromFile(writeInstrFile(scratch / "a.tqi", 40, "A").string());
    auto b = library.addInstrumentFromFile(writeInstrFile(scratch / "b.tqi", 41, "B").string());
    // The list is the complete set to hold in memory, not an addition: whatever is loaded but not
    // named gets unloaded. So {a} gives one share, {a, b} adds only b's for two, and {b} frees a's
    // and leaves one. The shares are equal because both files hold the same samples.
    library.loadInstruments({a});
    const int64_t one = library.sampleMemoryByteCount();
    EXPECT_GT(one, 0);
    EXPECT_TRUE(a->isFullyLoaded());
    library.loadInstruments({a, b});
    EXPECT_EQ(library.sampleMemoryByteCount(), 2 * one);
    library.loadInstruments({b});
    EXPECT_EQ(library.sampleMemoryByteCount(), one);
    EXPECT_FALSE(a->isFullyLoaded());
}

TEST_F(InstrLibraryTest, ABackgroundLoadGoesOnSafelyWhenTheEngineGoesAwayMeanwhile) {
    auto first = library.addInstrumentFromFile(writeInstrFile(scratch / "a.tqi", 40, "A").string());
    auto second = library.addInstrumentFromFile(writeInstrFile(scratch / "b.tqi", 41, "B").string());
    ASSERT_TRUE(first && second);
    auto engine = std::make_unique<testing::HeadlessEngine>();
    library.loadInstruments({first, second});
    // The reference stays valid during the background load because the library keeps the
    // instrument, and the instrument its sample.
    SNSound& sound = *first->getSampleAtIndex(0)->sound();
    {
        // The queued load stops each instrument's voices, then unloads it: held in the first
        // unload while the engine is freed, it must not reach that engine for the second.
        platform::SemaphoreGuard heldData(sound.bufferLock());
        // An empty list asks for everything to be unloaded, here on the background queue.
        library.loadInstrumentsInBackground({});
        // The loaded flag drops before the unload needs the buffer lock, so it can be seen from
        // here while the lock is held. It tells that the worker is inside the first unload.
        const bool unloading = testing::waitFor([&] { return !sound.loaded(); }, 10000);
        engine.reset();
        ASSERT_TRUE(unloading);
    }
    // The guard has let go of the lock at the end of the block. Waiting with it still held would
    // never end, because the worker needs it to finish.
    library.waitForBackgroundLoads();
    EXPECT_FALSE(first->isFullyLoaded());
    EXPECT_FALSE(second->isFullyLoaded());
    EXPECT_EQ(library.sampleMemoryByteCount(), 0);
}

TEST_F(InstrLibraryTest, DrumKitsGetTheMuteGroupsOfTheirFamily) {
    Instrument kit(Instrument::kDrumSampler), alt(Instrument::kDrumSampler), piano(Instrument::kSampler);
    kit.setInstrId(65);
    alt.setInstrId(1432663097);
    library.setMuteGroupsForInstr(kit);
    library.setMuteGroupsForInstr(alt);
    library.setMuteGroupsForInstr(piano);
    // Both kits have the same type and no samples, so only the id can lead to different groups.
    // The piano is a plain sampler and gets none.
    EXPECT_EQ(kit.muteGroups(), (std::vector<std::set<int>>{{42, 44, 46}}));
    EXPECT_EQ(alt.muteGroups(), (std::vector<std::set<int>>{{41, 42, 46}}));
    EXPECT_TRUE(piano.muteGroups().empty());
}

TEST_F(InstrLibraryTest, RenamingMovesTheUserFileUnderACleanName) {
    writeInstrFile(userDir() / "Old.tqi", 1600000000, "Old");
    library.createAllInstruments();
    // Nothing is left of this name after cleaning, so the rename is refused before the file is
    // touched.
    EXPECT_EQ(library.renameInstrumentAtPath((userDir() / "Old.tqi").string(), " ?*. "), nullptr);
    EXPECT_TRUE(stdfs::exists(userDir() / "Old.tqi"));
    // Dots, slash and colon are dropped, which leaves "NewName". The file therefore stays in the
    // user folder instead of moving to its parent.
    auto renamed = library.renameInstrumentAtPath((userDir() / "Old.tqi").string(), "../New:Name");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->sourceFileName(), "NewName.tqi");
    EXPECT_TRUE(stdfs::exists(userDir() / "NewName.tqi"));
    EXPECT_FALSE(stdfs::exists(userDir() / "Old.tqi"));
    // The library must follow the move: the old file name finds nothing any more, and the
    // instrument returned still has both samples.
    EXPECT_EQ(library.getInstrWithFilename(std::string("Old.tqi"), true), nullptr);
    EXPECT_EQ(renamed->getSampleCount(), 2u);
    EXPECT_EQ(library.renameInstrumentAtPath((userDir() / "Gone.tqi").string(), "X"), nullptr);
}

TEST_F(InstrLibraryTest, MetronomeGetsTheFactoryClick) {
    writeInstrFile(resources / "metronome.tqi", 31, "Click");
    library.createMetronomeWithBus(nullptr);
    ASSERT_TRUE(library.metronome().instr());
    // The click is ready to play without a call to loadInstruments(). The metronome holds it, so
    // the library's list stays empty.
    EXPECT_TRUE(library.metronome().instr()->isFullyLoaded());
    EXPECT_TRUE(library.instruments().empty());
}

} // namespace
} // namespace tonaro
