// What the media browser does with a file that is no regular file (a FIFO, a link to
// /dev/zero, a folder named as audio or MIDI): it refuses it at once, says so naming the file,
// and goes on answering.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "View/Popup/PopupController.h"
#include "tests/View/Trovary/TrovaryTestSupport.h"
#include "tests/support/QueuedWork.h"
#include "tests/support/ReadsWithoutBlocking.h"
#include "tests/support/Watchdog.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

// A rig whose song holds a single empty audio lane, so a region on it or a second track shows that
// an odd file slipped in.
struct OddFilesRig : test::TrovaryRig {
    OddFilesRig() {
        song.tracks().clear();
        lane = SongTrackList(song).addSoundLaneWithEffects(false);
    }
    ~OddFilesRig() {
        // Runs before the base rig is taken down, so work still queued meets a living browser and
        // its files. The shared popup controller outlives the test; popups left in it would be
        // read by a later call of errors().
        EXPECT_TRUE(testing::deliverQueuedWork());
        PopupController::sharedInstance().closeAllPopups();
    }
    /** The texts of the error popups shown so far: the browser's own, then the app's shared ones
        (a refusal the model tells). */
    std::vector<std::string> errors() {
        std::vector<std::string> texts;
        {
            // The lock covers the rig's own list and is let go before the shared controller is
            // asked. The list keeps popups that have since closed, so errors add up from case to
            // case.
            std::lock_guard guard(shownLock);
            for (const auto& popup : shown)
                if (popup->title() == "Error") texts.push_back(popup->text());
        }
        for (const auto& popup : PopupController::sharedInstance().popups())
            if (popup->title() == "Error") texts.push_back(popup->text());
        return texts;
    }
    size_t regions() const {
        platform::MonitorGuard lock(lane->regionsLock());
        return lane->regions().size();
    }
    Song& song = Project::sharedInstance().song();
    std::shared_ptr<SoundLane> lane;
};

TEST(TrovaryOddFiles, AnOddFileDroppedOrDoubleTappedIsRefusedAtOnceAndToldNamingIt) {
    OddFilesRig rig;
    const std::string notAudio =
        " could not be imported: it is not a readable audio file. Choose another file, or save it again as "
        "WAV, MP3, M4A, FLAC or Ogg Vorbis and import that.";
    const std::string notMidi = " could not be imported: it is not a readable MIDI file. Choose another "
                                "file, or export it again as a standard MIDI file and import that.";
    // Each entry is one way into the import, with the end of the message it must give. `told`
    // points at the two strings above, which outlive the table.
    const struct Path {
        const char* what;
        const char* extension;
        std::function<void(OddFilesRig&, const fs::path&)> act;
        const std::string* told;
        bool listsFolders = false; // a folder there is a folder row, which a double tap does not import
    } paths[] = {
        {"a drop of a WAV", ".wav",
         [](OddFilesRig& r, const fs::path& p) { r.browser().loadAudioFile(p.string(), 0, r.lane->trackNumber()); },
         &notAudio},
        {"a drop of an MP3", ".mp3",
         [](OddFilesRig& r, const fs::path& p) { r.browser().loadAudioFile(p.string(), 0, r.lane->trackNumber()); },
         &notAudio},
        {"the browser's double tap", ".wav",
         [](OddFilesRig& r, const fs::path& p) {
             // Opening the folder scans it again, which lists the file placed just before. A
             // failed ASSERT here leaves the lambda and not the test, so the checks after `act`
             // still run.
             r.open(TrovaryView::kAudioFolder);
             const auto row = r.row(p);
             ASSERT_TRUE(row) << "listed";
             r.browser().fileListRowDoubleTapped(row);
         },
         &notAudio, true},
        {"a double tap on a MIDI file", ".mid",
         [](OddFilesRig& r, const fs::path& p) {
             r.open(TrovaryView::kMidiFolder);
             const auto row = r.row(p);
             ASSERT_TRUE(row) << "listed";
             r.browser().fileListRowDoubleTapped(row);
         },
         &notMidi, true},
    };
    int number = 0;
    for (const auto& shape : testing::noRegularFiles()) {
        for (const Path& path : paths) {
            SCOPED_TRACE(std::string(shape.what) + ", " + path.what);
            const fs::path folder = std::string(path.extension) == ".mid" ? rig.files.midiDir() : rig.files.audioDir();
            fs::create_directories(folder);
            // The running number gives each case a file name of its own, as earlier odd files stay
            // in the folder. With four paths, the second shape starts at 5 with a .wav; its
            // message can't be mistaken for that of case 1.
            const std::string name = std::string(shape.name) + std::to_string(++number) + path.extension;
            const fs::path odd = folder / name;
            ASSERT_TRUE(shape.place(odd));
            // Counted before the act, because earlier refusals are still in the list.
            const size_t told = rig.errors().size();
            {
                // The queued work is delivered inside this scope too, so a read that blocks there
                // is caught as well as one in the call itself.
                testing::Watchdog watchdog(20, std::string("the browser waited on ") + shape.what);
                path.act(rig, odd);
                ASSERT_TRUE(testing::deliverQueuedWork());
            }
            // Both counts are needed: an import lands on the lane or, failing that, on a new
            // track.
            EXPECT_EQ(rig.regions(), 0u);
            EXPECT_EQ(rig.song.getTrackCount(), 1) << "no track added";
            const std::vector<std::string> errors = rig.errors();
            // The browser lists a folder as a folder row, whose double tap imports nothing, so no
            // error may be added. A drop of the same folder goes on to the checks below.
            if (path.listsFolders && fs::is_directory(odd)) {
                EXPECT_EQ(errors.size(), told);
                continue;
            }
            ASSERT_EQ(errors.size(), told + 1) << "told once";
            EXPECT_EQ(std::count(errors.begin(), errors.end(), name + *path.told), 1);
        }
    }
    // Still answering: a good take is added.
    const fs::path good = rig.writeWav(rig.files.audioDir() / "Good.wav");
    EXPECT_TRUE(rig.browser().loadAudioFile(good.string(), 0, rig.lane->trackNumber()));
    EXPECT_EQ(rig.regions(), 1u);
}

} // namespace
} // namespace tonaro
