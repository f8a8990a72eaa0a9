/*
 * Drives a Sampler through creating, saving, recording and importing with real files in a
 * temporary home, while a stub presenter collects the popups. Instruments are written to the user
 * folder, takes and converted imports to the Samples folder, and the tests compare the sampler's
 * state with what is on disk, in the popups or in counted notifications. The library, file manager
 * and song are shared by the whole process, so the fixture puts the earlier presenter back and
 * guards the song's tracks. Background saves are awaited by polling the instrument's saving flag
 * before the file is read.
 */
#include "Model/Instr/Sampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Model/File/AudioFileConverter.h"
#include "Model/File/FileManager.h"
#include "Model/File/InstrFileIO.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/Project.h"
#include "Model/Project/SoundLane.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "Sonnery/Input/SNInputType.h"
#include "platform/NotificationCenter.h"
#include "tests/Model/Instr/InstrTestSupport.h"
#include "tests/support/FileBytes.h"
#include "tests/support/OwnHome.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/SongTracksKept.h"
#include "tests/support/TempHome.h"
#include "tests/support/TwoThreadsAtOnce.h"

namespace tonaro {
namespace {

namespace stdfs = std::filesystem;

/** Keeps what the model asked to show. */
class RecordingPopups final : public PopupPresenter {
public:
    // An inert popup, so that the caller gets a non-null handle to hold and to hand back to
    // dismiss.
    struct Shown final : Popup {
        void setText(std::string) override {}
        void offerCancel(std::string) override {}
    };
    PopupPtr showMessage(const PopupContent& content, bool) override {
        messages.push_back(content);
        return std::make_shared<Shown>();
    }
    // Kept apart from messages, so that the tests' exact message counts are not disturbed by
    // progress popups.
    PopupPtr showProgress(const PopupContent& content, std::function<float()>, bool) override {
        progress.push_back(content);
        return std::make_shared<Shown>();
    }
    PopupPtr showTextInput(const PopupContent& content, const std::string& hint,
                           std::function<void(const std::string&)> confirmed) override {
        messages.push_back(content);
        placeholder = hint;
        // Stored and not run: a test plays the user by calling confirm with the typed text.
        confirm = std::move(confirmed);
        return std::make_shared<Shown>();
    }
    void dismiss(const PopupPtr&) override { ++dismissed; }
    bool isShown(const PopupPtr&) override { return false; }
    void dismissProgressPopups() override {}

    std::vector<PopupContent> messages, progress;
    std::string placeholder;
    std::function<void(const std::string&)> confirm;
    int dismissed = 0;
};

/** A WAV file of a quiet sine: 16- or 24-bit mono. */
void writeWav(const stdfs::path& path, uint32_t rate, uint16_t bits, uint32_t frames) {
    std::vector<uint8_t> b;
    // Writes the low bytes of v, least significant first, as WAV fields are little-endian whatever
    // the host's byte order.
    const auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    const auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    const uint32_t width = bits / 8, data = frames * width;
    tag("RIFF");
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the fmt chunk and 8 for the
    // data header make 36, plus the samples. 2000 frames of 16 bits give 4036.
    put(36 + data, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    // Format 1 is plain PCM; the next 1 is the channel count.
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(rate * width, 4);
    put(width, 2);
    put(bits, 2);
    tag("data");
    put(data, 4);
    // The largest sample value: 32767 for 16 bits, 8388607 for 24. The sine peaks at a quarter of
    // it.
    const double full = double((1u << (bits - 1)) - 1);
    for (uint32_t i = 0; i < frames; ++i)
        put(uint32_t(int32_t(0.25 * full * std::sin(0.05 * i))), int(width));
    testing::writeAll(path, b);
}

class SamplerTest : public ::testing::Test {
protected:
    // The members already exist when this body runs, so popups can be installed and the user
    // folder is looked up with the temporary home in place.
    SamplerTest() {
        previousPresenter_ = PopupPresenter::install(&popups);
        stdfs::create_directories(userDir());
        stdfs::create_directories(scratch);
    }
    // The presenter before, so that later suites of the process get their popups.
    ~SamplerTest() override { PopupPresenter::install(previousPresenter_); }
    PopupPresenter* previousPresenter_ = nullptr;

    static stdfs::path userDir() { return FileManager::sharedInstance().deruRidarevUserDir(); }
    static stdfs::path sampleDir() { return FileManager::sharedInstance().audioDir() / "Samples"; }

    /** An editable instrument with one sample, as the sampler edits it. */
    std::shared_ptr<Instrument> userInstrument(const std::string& name) {
        auto instr = InstrLibrary::sharedInstance().createNewUserInstr();
        instr->setName(name);
        // The source file name decides where a save goes: the tests expect "Keys" at Keys.tqi in
        // the user folder.
        instr->setSourceFileName(name + ".tqi");
        testing::addSample(*instr, 60, 0, 127, testing::makeSound(scratch, "tone", 400));
        return instr;
    }

    /** Counts the posts of a notification. */
    struct Counter {
        // The observer captures this, so a Counter must stay where it was built; its atomic member
        // already rules out copying.
        explicit Counter(const std::string& name)
            : token(platform::NotificationCenter::defaultCenter().observe(name, nullptr,
                                                                          [this](const auto&) { ++count; })) {
        }
        // Declared before token, so the count is ready before the first post can arrive and is
        // still there while the token is being destroyed. Atomic, so a post from another thread
        // can be counted.
        std::atomic<int> count{0};
        platform::ObserverToken token;
    };

    // A new instrument without a selected track adds one to the shared song.
    testing::SongTracksKept songTracks{Project::sharedInstance().song()};
    // The order of these members matters. scratch is built from home.path(), so home has to come
    // first; sampler comes last and is destroyed first, while the popups and the folders still
    // exist.
    testing::TempHome home;
    stdfs::path scratch = home.path() / "scratch";
    RecordingPopups popups;
    Sampler sampler;
};

TEST(SamplerTimeLimit, BudgetLessReserveOverTwoBytesPerFrame) {
    constexpr uint64_t kMb = 1024 * 1024;
    // 0 and 10 MB of samples give the same 524.4 s, so a fixed ceiling applies while little is
    // used; 180 MB leaves less than that. 524.4 s * 44100 frames * 2 bytes is about 46.3 million
    // bytes, and stereo doubles the bytes per frame, which halves the time to 262.2 s.
    const struct {
        uint64_t sampleBytes;
        bool stereo;
        double seconds;
    } cases[] = {
        {10 * kMb, false, 524.4}, {10 * kMb, true, 262.2}, {180 * kMb, false, 167.8}, {0, false, 524.4}};
    for (const auto& c : cases)
        EXPECT_NEAR(Sampler::recordingTimeLimit(c.sampleBytes, 44100, c.stereo), c.seconds, 0.05)
            << c.sampleBytes;
    EXPECT_LT(Sampler::recordingTimeLimit(196 * kMb, 44100, false), 1.0);
}

TEST_F(SamplerTest, NewInstrumentAsksForAName) {
    EXPECT_TRUE(sampler.createNewInstrument());
    ASSERT_EQ(popups.messages.size(), 1u);
    EXPECT_EQ(popups.messages[0].title, "New instrument");
    EXPECT_TRUE(popups.messages[0].hasCancelBtn);
    EXPECT_EQ(popups.placeholder, "Enter an instrument name");
    ASSERT_TRUE(popups.confirm);
    // createNewInstrument returns true once the question is up. The instrument is looked for only
    // after the stored callback has received the name.
    popups.confirm("Strings");
    ASSERT_TRUE(sampler.instrument());
    EXPECT_EQ(sampler.instrument()->name(), "Strings");
}

TEST_F(SamplerTest, NewInstrumentIsSavedAddedAndGetsAFreeFileName) {
    auto taken = userInstrument("Bass");
    InstrLibrary::sharedInstance().addInstr(taken);
    // Starts counting after the library got the first Bass, so the one post expected below belongs
    // to the new instrument alone.
    Counter folderChanged("instrFolderChanged");
    auto instr = sampler.createNewInstrumentNamed("Bass");
    ASSERT_TRUE(instr);
    EXPECT_EQ(instr->name(), "Bass (1)");
    EXPECT_EQ(instr->sourceFileName(), "Bass (1).tqi");
    EXPECT_TRUE(instr->isEditable());
    EXPECT_EQ(sampler.instrument(), instr);
    EXPECT_EQ(sampler.instrFilePath(), (userDir() / "Bass (1).tqi").string());
    EXPECT_TRUE(stdfs::exists(userDir() / "Bass (1).tqi"));
    EXPECT_EQ(sampler.t()->name(), "Bass (1)");
    EXPECT_EQ(InstrLibrary::sharedInstance().getInstrWithId(instr->instrId()), instr);
    EXPECT_EQ(folderChanged.count, 1);

    // A file of that name in the user folder, not in the library, is passed over too.
    testing::writeAll(userDir() / "Lead.tqi", {1});
    auto lead = sampler.createNewInstrumentNamed("Lead");
    ASSERT_TRUE(lead);
    EXPECT_EQ(lead->sourceFileName(), "Lead (1).tqi");
}

TEST_F(SamplerTest, NewInstrumentNamesStayInsideTheUserFolder) {
    // The name is cleaned and not refused: something usable remains, so an instrument is made, but
    // its file name holds no slash and its path stays directly in the user folder.
    auto instr = sampler.createNewInstrumentNamed("../../Evil/Name");
    ASSERT_TRUE(instr);
    EXPECT_EQ(instr->sourceFileName().find('/'), std::string::npos);
    EXPECT_EQ(stdfs::path(*sampler.instrFilePath()).parent_path(), userDir());
    // Nothing usable remains of these names. The call answers null and the instrument set before
    // stays current.
    for (const std::string name : {"", "   ", "../.."}) {
        EXPECT_EQ(sampler.createNewInstrumentNamed(name), nullptr) << name;
        EXPECT_EQ(sampler.instrument(), instr) << name;
    }
}

TEST_F(SamplerTest, InstrumentsSetFromTwoThreadsLeaveThePathOfTheOneSetLast) {
    // Views set the instrument from touches and from notices on other threads at once.
    const std::shared_ptr<Instrument> instruments[] = {userInstrument("Pads"), userInstrument("Choir"), nullptr};
    // The index shifts by thread and round, so threads 0 and 1 set different entries in each
    // round: 0 and 1 in round 0, 2 and 0 in round 2. The null entry makes the path vanish and
    // return while the other thread reads it.
    test::runOnTwoThreadsAtOnce(2000, [&](int thread, int round) {
        sampler.setInstrument(instruments[(thread + round) % 3]);
        (void)sampler.instrFilePath();
    });
    // Set once more from this thread alone, as the order in which the two threads finished is not
    // known.
    sampler.setInstrument(instruments[1]);
    EXPECT_EQ(sampler.instrFilePath(), (userDir() / "Choir.tqi").string());
    sampler.setInstrument(nullptr);
    EXPECT_FALSE(sampler.instrFilePath());
}

TEST_F(SamplerTest, SavingNowWritesAnEditableInstrumentOnly) {
    auto instr = userInstrument("Keys");
    sampler.setInstrument(instr);
    sampler.setRequireSaving(true);
    // Passing true saves before returning, so the flags and the file can be checked at once.
    // Success clears both the sampler's requireSaving and the instrument's saveMe.
    EXPECT_TRUE(sampler.saveInstrument(true));
    EXPECT_FALSE(sampler.requireSaving());
    EXPECT_FALSE(instr->saveMe());
    EXPECT_TRUE(stdfs::exists(userDir() / "Keys.tqi"));
    // The samples now play from the written file.
    EXPECT_EQ(instr->getSampleAtIndex(0)->sound()->path(), (userDir() / "Keys.tqi").string());

    instr->setSaving(true); // a background save runs
    EXPECT_FALSE(sampler.saveInstrument(true));
    instr->setSaving(false);

    // An Instrument built directly, not through createNewUserInstr, stands for one that is not
    // editable: the save is refused and no file appears.
    auto factory = std::make_shared<Instrument>();
    factory->setSourceFileName("Grand.tqi");
    sampler.setInstrument(factory);
    EXPECT_FALSE(sampler.saveInstrument(true));
    EXPECT_FALSE(stdfs::exists(userDir() / "Grand.tqi"));
}

/** The sampler in a home of its own, so that a file system mounted in it is seen by no other test. */
class SamplerInItsOwnHomeTest : private testing::OwnHome, public SamplerTest {};

// OwnHome is the first base class, so it is constructed before the fixture's members and
// constructor ask for any folder.
TEST_F(SamplerInItsOwnHomeTest, ASaveOnAFullDiskIsToldOnceUntilASaveWithRoomSucceeds) {
    const testing::SmallFileSystem disk(userDir(), 8);
    // Where the small file system cannot be mounted, the test is skipped with the reason and does
    // not fail.
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
    const std::string told = "The instrument could not be saved: not enough free disk space. Free up space by "
                             "deleting e.g. large media files (video, audio) from your device.";
    // Counts this one message by title and text, so other popups cannot change the result.
    const auto toldCount = [&] {
        return std::count_if(popups.messages.begin(), popups.messages.end(),
                             [&](const PopupContent& shown) { return shown.title == "Error" && shown.text == told; });
    };
    auto instr = userInstrument("Keys");
    sampler.setInstrument(instr);
    ASSERT_TRUE(sampler.saveInstrument(true));
    const stdfs::path file = userDir() / "Keys.tqi";
    // The bytes of the good save, against which the file is compared after each failed one.
    const std::vector<uint8_t> saved = testing::readAll(file);

    ASSERT_TRUE(disk.fill());
    testing::addSample(*instr, 72, 0, 127, testing::makeSound(scratch, "high", 400));
    // Two failures in a row leave the count at 1, as the second is not told again. Each keeps
    // requireSaving set, so the change is still known to be unsaved.
    for (int save = 1; save <= 2; ++save) {
        EXPECT_FALSE(sampler.saveInstrument(true));
        EXPECT_EQ(toldCount(), 1) << "save " << save;
        EXPECT_TRUE(sampler.requireSaving());
        EXPECT_EQ(testing::readAll(file), saved) << "the failed save changed the file";
    }
    // With room again the save succeeds, which also arms the message anew: the next failure takes
    // the count from 1 to 2.
    disk.empty();
    EXPECT_TRUE(sampler.saveInstrument(true));
    EXPECT_FALSE(sampler.requireSaving());
    ASSERT_TRUE(disk.fill());
    EXPECT_FALSE(sampler.saveInstrument(true));
    EXPECT_EQ(toldCount(), 2) << "a failure after a success is told again";
    disk.empty();
    EXPECT_TRUE(sampler.saveInstrument(true));
}

TEST_F(SamplerTest, SavesRunWhileTheLibraryLoadsAndUnloadsTheInstrumentAllSucceedWhole) {
    // The library loads the song's instruments in the background while a save loads an
    // unloaded sound for its data and unloads it after; neither may change it under the other.
    auto instr = userInstrument("Keys");
    testing::addSample(*instr, 72, 0, 127, testing::makeSound(scratch, "high", 400));
    sampler.setInstrument(instr);
    ASSERT_TRUE(sampler.saveInstrument(true));
    // The sound data is copied before the second thread starts, so it is a fixed reference for the
    // file read at the end.
    std::vector<std::vector<uint8_t>> data;
    for (const auto& sample : instr->getSamples())
        data.push_back(testing::soundData(*sample->sound()));
    std::atomic<bool> saved{false};
    // Loads and unloads without pause until saved is set, so that the 100 saves below meet the
    // instrument in either state.
    std::thread library([&] {
        while (!saved.load()) {
            instr->load();
            instr->unload();
        }
    });
    // Failures are counted here and checked after the join. An ASSERT inside the loop would leave
    // the test with the thread still joinable, and its destructor would end the process.
    int failed = 0;
    for (int i = 0; i < 100; ++i)
        if (!sampler.saveInstrument(true)) ++failed;
    saved.store(true);
    library.join();
    EXPECT_EQ(failed, 0);
    const auto written = InstrFileIO().loadInstrFromFile((userDir() / "Keys.tqi").string());
    ASSERT_TRUE(written);
    ASSERT_EQ(written->getSampleCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_EQ(testing::soundData(*written->getSampleAtIndex(i)->sound()), data[i]) << "sample " << i;
}

TEST_F(SamplerTest, BackgroundSaveWritesUntilNoChangeIsLeft) {
    auto instr = userInstrument("Pad");
    sampler.setInstrument(instr);
    sampler.setRequireSaving(true);
    // Passing false starts the save in the background, and the call answers false although the
    // save goes on to succeed.
    EXPECT_FALSE(sampler.saveInstrument(false));
    // Waits up to 500 * 10 ms = 5 s. The check after the loop tells a finished save from a
    // timeout.
    for (int i = 0; i < 500 && instr->saving(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(instr->saving());
    EXPECT_FALSE(instr->saveMe());
    EXPECT_TRUE(stdfs::exists(userDir() / "Pad.tqi"));
    EXPECT_TRUE(sampler.requireSaving()); // a background save reports nothing

    // Changing the instrument saves the unsaved changes of the previous one.
    instr->setGain(0.5f);
    // Marks the new gain as unsaved. setInstrument then has a reason to save Pad while Other takes
    // its place, and reading the file back shows that the gain of 0.5 arrived.
    instr->setSaveMe(true);
    sampler.setInstrument(userInstrument("Other"));
    for (int i = 0; i < 500 && instr->saving(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto written = InstrFileIO().loadInstrFromFile((userDir() / "Pad.tqi").string());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->gain(), 0.5f);
}

TEST_F(SamplerTest, ATakeIsRecordedUnderAHiddenNameAndClosedUnderTheNextFreeName) {
    sampler.t()->setName(std::string("Piano"));
    sampler.t()->setInputType(SNInputTypeAudioUnit, 0, false, false, false);
    sampler.setLastTouchedKey("C3");
    stdfs::create_directories(sampleDir());
    // Takes number 1 for this name, so the next free take is "Piano - C3 (2)".
    testing::writeAll(sampleDir() / "Piano - C3 (1).wav", {1});
    Counter stop("stopRecording");

    sampler.startRecording();
    ASSERT_TRUE(sampler.recording());
    const stdfs::path visible = sampleDir() / "Piano - C3 (2).wav";
    // While recording, lastRecPath already gives the final name, but the track writes to the same
    // name with a leading dot. Only stopRecording makes the visible file appear.
    EXPECT_EQ(sampler.lastRecPath(), visible.string());
    EXPECT_EQ(sampler.t()->audioRecPath(), (sampleDir() / ".Piano - C3 (2).wav").string());
    EXPECT_TRUE(sampler.t()->audioFileWriter());
    // Read before the stop, because checkTimeLimit compares takes by id: the old id posts nothing
    // afterwards, while the current one posts stopRecording once.
    const uint32_t take = sampler.recID();

    sampler.stopRecording();
    EXPECT_FALSE(sampler.recording());
    EXPECT_EQ(sampler.lastRecPath(), visible.string());
    EXPECT_TRUE(stdfs::exists(visible));
    EXPECT_FALSE(stdfs::exists(sampleDir() / ".Piano - C3 (2).wav"));
    EXPECT_FALSE(sampler.t()->audioRecPath());
    EXPECT_FALSE(sampler.t()->audioFileWriter());
    // The time-limit check of the stopped take does nothing.
    sampler.checkTimeLimit(take);
    EXPECT_EQ(stop.count, 0);
    sampler.checkTimeLimit(sampler.recID());
    EXPECT_EQ(stop.count, 1);
}

TEST_F(SamplerTest, ATakeKeyNameCannotLeaveTheSampleFolder) {
    sampler.t()->setInputType(SNInputTypeAudioUnit, 0, false, false, false);
    // The touched key becomes part of the file name, so path parts in it must not move the take
    // out of the Samples folder.
    sampler.setLastTouchedKey("../../C3");
    sampler.startRecording();
    ASSERT_TRUE(sampler.lastRecPath());
    EXPECT_EQ(stdfs::path(*sampler.lastRecPath()).parent_path(), sampleDir());
    sampler.stopRecording();
}

TEST_F(SamplerTest, RecordingIsRefusedWithoutAUsableInput) {
    Counter aborted("samplerRecordingAborted");
    // This hardware input cannot be used here, so startRecording gives up before it sets a path
    // and posts samplerRecordingAborted once.
    sampler.t()->setInputType(SNInputTypeHardware, 64, true, false, false);
    sampler.startRecording();
    EXPECT_FALSE(sampler.recording());
    EXPECT_EQ(aborted.count, 1);
    EXPECT_FALSE(sampler.lastRecPath());
}

TEST_F(SamplerTest, ImportsAreConvertedToSixteenBitsAtTheSamplerRate) {
    const stdfs::path ready = scratch / "ready.wav", deep = scratch / "deep.wav",
                      text = scratch / "notes.txt";
    writeWav(ready, 44100, 16, 2000);
    writeWav(deep, 44100, 24, 2000);
    testing::writeAll(text, {'h', 'i'});

    // Already 16 bits at 44100 Hz, so the file is used where it lies and its own path comes back.
    // The text file is no audio and gives no path.
    EXPECT_EQ(sampler.loadAudioFile(ready.string()), ready.string());
    EXPECT_FALSE(sampler.loadAudioFile(text.string()));

    // The rate already fits, so the 24-bit depth alone forces the conversion. The result goes to
    // the Samples folder under the same file name.
    const auto converted = sampler.loadAudioFile(deep.string());
    ASSERT_TRUE(converted);
    EXPECT_EQ(*converted, (sampleDir() / "deep.wav").string());
    float rate = 0, bits = 0;
    uint8_t channels = 0;
    AudioFileConverter::sharedInstance().getSampleRate(rate, bits, channels, *converted);
    EXPECT_EQ(rate, 44100.0f);
    EXPECT_EQ(bits, 16.0f);
    // One message in all: neither the ready file nor the text file showed a popup. The single
    // dismissal belongs to this conversion.
    ASSERT_EQ(popups.messages.size(), 1u);
    EXPECT_EQ(popups.messages[0].title, "Importing");
    EXPECT_EQ(popups.messages[0].text, "Converting deep.wav\nto 44.1kHz wav format...");
    EXPECT_TRUE(popups.messages[0].hasCancelBtn);
    EXPECT_EQ(popups.dismissed, 1);

    // A second import of that name gets the next duplicate.
    EXPECT_EQ(sampler.loadAudioFile(deep.string()), (sampleDir() / "deep (1).wav").string());
}

TEST_F(SamplerTest, AFailedImportShowsTheErrorAndAnswersNothing) {
    EXPECT_FALSE(sampler.convertAudioFile((scratch / "gone.wav").string(), 44100));
    // The error is the second popup, after the one at index 0, and just one of the two is
    // dismissed.
    ASSERT_EQ(popups.messages.size(), 2u);
    EXPECT_EQ(popups.messages[1].title, "Error");
    EXPECT_EQ(popups.messages[1].icon, "popup_icon_error");
    EXPECT_FALSE(popups.messages[1].text.empty());
    EXPECT_EQ(popups.dismissed, 1);
    // A target rate of 0 means there is nothing to convert to, so the path comes back unchanged,
    // even for a file that was never created.
    EXPECT_EQ(sampler.convertAudioFile("any.wav", 0), "any.wav");
}

} // namespace
} // namespace tonaro
