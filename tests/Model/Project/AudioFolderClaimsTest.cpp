#include "Model/Project/AudioFolderClaims.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <thread>

#include "tests/support/LoadScale.h"

namespace tonaro {
namespace {

using Path = std::filesystem::path;

const Path kTake = "/project/Audio/Take.wav";
const Path kHidden = "/project/Audio/.Loop.wav";
const Path kLoop = "/project/Audio/Loop.wav";

bool endsInTime(std::future<void>& work) {
    return work.wait_until(testing::deadlineIn(10)) == std::future_status::ready;
}

// The trash decides with the claims locked and takes no file an import places; a hidden take is
// claimed with the name it is shown under.
TEST(AudioFolderClaims, TheTrashTakesNoFileAnImportPlaces) {
    AudioFolderClaims claims;
    std::optional<AudioFolderClaims::Placement> placing = claims.place([] { return kLoop; });
    claims.decide([](const auto& isPlaced) {
        EXPECT_TRUE(isPlaced(kLoop));
        EXPECT_FALSE(isPlaced(kTake));
    });
    EXPECT_FALSE(claims.startTaking({kLoop}));
    EXPECT_FALSE(claims.startTaking({kHidden, kLoop}));
    ASSERT_TRUE(claims.startTaking({kTake}));
    claims.endTaking();
    placing.reset();
    EXPECT_TRUE(claims.startTaking({kHidden, kLoop}));
    claims.endTaking();
}

// An import waits only while the trash moves the file it would place, and then chooses again (the
// file went to the trash); another file's move does not hold it.
TEST(AudioFolderClaims, AnImportWaitsOnlyForTheMoveOfTheFileItWouldPlace) {
    AudioFolderClaims claims;
    ASSERT_TRUE(claims.startTaking({kHidden, kLoop}));
    std::future<void> other =
        std::async(std::launch::async, [&] { (void)claims.place([] { return kTake; }); });
    EXPECT_TRUE(endsInTime(other)) << "an import waited for the move of another file";

    std::atomic<int> choices{0};
    std::future<void> same = std::async(std::launch::async, [&] {
        const AudioFolderClaims::Placement placement =
            claims.place([&] { return ++choices == 1 ? kLoop : Path(kLoop).replace_filename("Loop 2.wav"); });
        EXPECT_EQ(placement.file(), Path(kLoop).replace_filename("Loop 2.wav"));
    });
    const auto deadline = testing::deadlineIn(10);
    while (choices.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(choices.load(), 1) << "the import never chose its file";
    claims.endTaking();
    EXPECT_TRUE(endsInTime(same)) << "the import still waits after the move";
    EXPECT_EQ(choices.load(), 2);
}

// Two imports of one name: the second waits until the first has placed its file, then chooses again.
TEST(AudioFolderClaims, TwoImportsNeverPlaceOneFile) {
    AudioFolderClaims claims;
    std::optional<AudioFolderClaims::Placement> first = claims.place([] { return kTake; });
    std::atomic<int> choices{0};
    std::future<void> second = std::async(std::launch::async, [&] {
        const AudioFolderClaims::Placement placement =
            claims.place([&] { return ++choices == 1 ? kTake : Path(kTake).replace_filename("Take 2.wav"); });
        EXPECT_NE(placement.file(), kTake);
    });
    const auto deadline = testing::deadlineIn(10);
    while (choices.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(choices.load(), 1);
    first.reset();
    EXPECT_TRUE(endsInTime(second));
}

} // namespace
} // namespace tonaro
