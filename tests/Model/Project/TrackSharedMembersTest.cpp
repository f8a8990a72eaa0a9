// A track's members held through shared pointers, replaced on one thread (the instrument rack's
// queue sets the icon, a freeze its frozen track, a recording's end its writer) while another
// copies them (the inspector, the playback thread): every copy is whole and keeps what it copied
// alive.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Sonnery/Sound/SNAudioFileWriter.h"
#include "tests/support/TempHome.h"
#include "tests/support/TwoThreadsAtOnce.h"

namespace tonaro {
namespace {

constexpr int kRounds = 3000;

struct SharedMemberCase {
    const char* member;
    /** Replaces the member with a new object, which the old one's owner no longer holds. */
    std::function<void(SoundLane&, int round)> replace;
    /** Copies the member and reads the copy; false for a copy that is not whole. */
    std::function<bool(const SoundLane&)> copyAndRead;
};

const SharedMemberCase kCases[] = {
    {"icon",
     [](SoundLane& track, int round) {
         track.setIcon(std::make_shared<PWTexture>("icon_" + std::to_string(round % 7) + ".png"));
     },
     [](const SoundLane& track) {
         const std::shared_ptr<PWTexture> icon = track.icon();
         return !icon || icon->filepath().rfind("icon_", 0) == 0;
     }},
    {"frozenByTrack",
     [](SoundLane& track, int round) {
         track.setFrozenByTrack(round % 3 == 2 ? nullptr : std::make_shared<TrackTemplate>());
     },
     [](const SoundLane& track) {
         const std::shared_ptr<TrackTemplate> frozen = track.frozenByTrack();
         return !frozen || frozen->trackId() != track.trackId();
     }},
    {"audioFileWriter",
     [](SoundLane& track, int round) {
         static const testing::TempHome home;
         static const std::shared_ptr<SNAudioFileWriter> writers[2] = {
             SNAudioFileWriter::create((home.path() / "take1.wav").string(), 0, 0, true, 44100, 16),
             SNAudioFileWriter::create((home.path() / "take2.wav").string(), 0, 0, true, 44100, 16)};
         track.setAudioFileWriter(round % 3 == 2 ? nullptr : writers[round % 3]);
     },
     [](const SoundLane& track) {
         const std::shared_ptr<SNAudioFileWriter> writer = track.audioFileWriter();
         return !writer || !writer->recording();
     }},
};

TEST(TrackSharedMembers, ACopyTakenWhileAnotherThreadReplacesTheMemberIsWhole) {
    for (const SharedMemberCase& c : kCases) {
        SoundLane track;
        std::atomic<int> broken{0};
        test::runOnTwoThreadsAtOnce(kRounds, [&](int thread, int round) {
            if (thread == 0)
                c.replace(track, round);
            else if (!c.copyAndRead(track))
                broken.fetch_add(1);
        });
        EXPECT_EQ(broken.load(), 0) << c.member;
    }
}

} // namespace
} // namespace tonaro
