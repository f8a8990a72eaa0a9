// The mixer's strips while the song is emptied on another thread, as an undo's or a redo's
// reload empties it: a strip that updates reads its track's bus as the song lets it go.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "View/Mixer/ChannelView.h"
#include "tests/View/Mixer/MixerTestSupport.h"

namespace tonaro {
namespace {

constexpr int kTracks = 32;
constexpr int kRounds = 20;

class ChannelStripReload : public test::MixerFixture {
protected:
    /** A strip on each of `kTracks` new MIDI tracks. */
    std::vector<std::unique_ptr<ChannelView>> stripsOnNewTracks(PWNodeGroup* parent) {
        std::vector<std::unique_ptr<ChannelView>> strips;
        for (int i = 0; i < kTracks; ++i) {
            auto strip = std::make_unique<ChannelView>(pixwell, parent, 1);
            strip->setActions(recordingActions());
            strip->setTrack(addMidiTrack());
            strips.push_back(std::move(strip));
        }
        return strips;
    }
};

TEST_F(ChannelStripReload, StripsUpdatingWhileTheSongIsEmptiedReadEachBusWhileItLives) {
    PWNodeGroup* parent = pixwell.addGroupAtZ(1);
    for (int round = 0; round < kRounds; ++round) {
        const std::vector<std::unique_ptr<ChannelView>> strips = stripsOnNewTracks(parent);
        std::atomic<bool> updating{false}, emptied{false};
        std::thread reload([&] {
            while (!updating)
                std::this_thread::yield();
            song().clear();
            emptied = true;
        });
        // As the strips do on each "automationChanged" the reload's synths post; the song is
        // emptied once they have begun.
        do {
            for (const auto& strip : strips)
                strip->update();
            updating = true;
        } while (!emptied);
        reload.join();
        for (const auto& strip : strips) {
            ASSERT_FALSE(strip->track()->bus()) << "round " << round;
            strip->update();
        }
    }
}

} // namespace
} // namespace tonaro
