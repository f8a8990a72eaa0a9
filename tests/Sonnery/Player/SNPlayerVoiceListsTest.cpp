// A voice on its way from the waiting list to the playing one: a render pass moves it while a
// lookup is between the two lists, the worst moment for the lookup. Each lookup still finds it.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "Sonnery/Player/SNPlayer.h"
#include "platform/Dispatch.h"
#include "tests/Sonnery/Player/PlayerTestSupport.h"

namespace tonaro {
namespace {

constexpr uint32_t kBlock = 256;
constexpr int32_t kTrack = 7;

/** A player that runs one render pass in the next lookup's gap between its two lists, as the
    audio thread may at any time. */
class PlayerPassingBetweenItsLists final : public SNPlayer {
public:
    using SNPlayer::SNPlayer;
    void passAtTheNextGap() { passDue_ = true; }

protected:
    void betweenVoiceLists() const override {
        if (!std::exchange(passDue_, false)) return;
        const_cast<PlayerPassingBetweenItsLists*>(this)->render(kBlock);
    }

private:
    mutable bool passDue_ = false;
};

struct Lookup {
    const char* name;
    /** Looks the voice up; whether the lookup reached it. */
    std::function<bool(SNPlayer&, SNSource&, SNBus&)> reaches;
};

void PrintTo(const Lookup& lookup, std::ostream* out) { *out << lookup.name; }

const Lookup kLookups[] = {
    {"IsSourcePlaying",
     [](SNPlayer& player, SNSource&, SNBus&) { return player.isSourcePlayingWithTrackId(kTrack, -1, -1, -1); }},
    {"SourceIds",
     [](SNPlayer& player, SNSource& voice, SNBus&) {
         return player.getSourceIdsForTrackId(kTrack, -1, -1) == std::set<uint32_t>{voice.sourceId()};
     }},
    {"StopById",
     [](SNPlayer& player, SNSource& voice, SNBus&) {
         return player.stopSourceWithId(voice.sourceId(), SNPlayer::kUrgencyRemove);
     }},
    {"Pitchbend",
     [](SNPlayer& player, SNSource& voice, SNBus&) {
         player.setPitchbend(0.5, kTrack, -1);
         return voice.pitchbend() == 0.5f;
     }},
    {"RemoveBus",
     [](SNPlayer& player, SNSource& voice, SNBus& bus) {
         player.removeBus(&bus);
         return !voice.isOnBus(&bus);
     }},
};

class SNPlayerVoiceLists : public ::testing::TestWithParam<Lookup> {
protected:
    // The global queues exist from start-up in the app; the player's housekeeping uses one.
    SNPlayerVoiceLists() { platform::DispatchQueue::global(platform::QueuePriority::Background); }

    std::atomic<bool> idle_{false}; // the engine runs
    testing::TempHome home_;
    std::shared_ptr<SNBus> bus_ = testing::makeBus();
    PlayerPassingBetweenItsLists player_{&idle_};
};

TEST_P(SNPlayerVoiceLists, ALookupFindsTheVoiceARenderPassStartsWhileItIsBetweenTheLists) {
    testing::WavLayout layout;
    layout.bits = 32;
    layout.isFloat = true;
    auto sound = testing::makeMemorySound(home_, layout, 44100, [](uint64_t, uint32_t) { return 0.5; });
    std::shared_ptr<SNSource> voice = testing::makeVoice(sound, bus_);
    voice->setTrackId(kTrack);
    player_.addSource(voice);
    ASSERT_EQ(player_.getIndexOfSource(voice.get()), -1) << "the voice waits for a pass";

    player_.passAtTheNextGap();
    EXPECT_TRUE(GetParam().reaches(player_, *voice, *bus_)) << GetParam().name << " missed the voice";
    player_.removeAllSources(false);
    player_.waitForQueuedTasksForTesting();
}

INSTANTIATE_TEST_SUITE_P(EachLookup, SNPlayerVoiceLists, ::testing::ValuesIn(kLookups),
                         [](const ::testing::TestParamInfo<Lookup>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tonaro
