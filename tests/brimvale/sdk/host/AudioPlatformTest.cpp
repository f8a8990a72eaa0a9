#include "brimvale/sdk/host/AudioPlatform.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "brimvale/sdk/host/Hosting.h"
#include "brimvale/sdk/host/IIdleHandler.h"

using namespace Brimvale;
using namespace Brimvale::Kmx;

namespace {

/** An idle handler that logs its name and runs an optional action in its pass. */
class Handler final : public IIdleHandler {
public:
    Handler(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    tresult findInterface(const FUID&, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32_t retain() override { return 1; }
    uint32_t release() override { return 1; }
    void onIdle() override {
        log_.push_back(name_);
        if (action) action();
    }

    std::function<void()> action;

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class AudioPlatformTest : public ::testing::Test {
protected:
    ~AudioPlatformTest() override { platform->release(); }

    std::vector<std::string> log;
    Handler a{"a", log}, b{"b", log}, c{"c", log};
    AudioPlatform* platform = new AudioPlatform();
};

TEST_F(AudioPlatformTest, RunsHandlersInOrderAndRemovesEveryOccurrence) {
    EXPECT_EQ(platform->addIdleHandler(nullptr), kResultFalse);
    EXPECT_EQ(platform->removeIdleHandler(nullptr), kResultFalse);
    platform->addIdleHandler(&a);
    platform->addIdleHandler(&b);
    platform->addIdleHandler(&a);
    EXPECT_EQ(platform->removeIdleHandler(&c), kResultOk);
    platform->idle();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
    platform->removeIdleHandler(&a);
    log.clear();
    platform->idle();
    EXPECT_EQ(log, std::vector<std::string>{"b"});
}

TEST_F(AudioPlatformTest, HandlersMayChangeTheListDuringAPass) {
    platform->addIdleHandler(&a);
    platform->addIdleHandler(&b);
    platform->addIdleHandler(&c);
    a.action = [&] {
        platform->removeIdleHandler(&a);
        platform->addIdleHandler(&a);
    };
    b.action = [&] { platform->removeIdleHandler(&c); };
    platform->idle(); // the app side's pass would deadlock here if it held its lock
    if constexpr (kAppSide) {
        // A copy of the list runs: the re-added handler waits for the next pass, the removed
        // one is not called.
        EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    } else {
        // The list itself runs: a's removal shifts b under the index (skipped), the re-added a
        // runs at the end.
        EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "a"}));
    }
    EXPECT_EQ(platform->handlerCount(), kAppSide ? 2u : 3u); // b never ran on the synth side
}

TEST(Hosting, MakesAndReleasesTheSingletons) {
    EXPECT_EQ(AudioPlatform::instance(), nullptr);
    idleHosting(); // nothing without a platform
    EXPECT_EQ(initHosting(), 1);
    ASSERT_NE(AudioPlatform::instance(), nullptr);
    std::vector<std::string> log;
    Handler handler("h", log);
    AudioPlatform::instance()->addIdleHandler(&handler);
    idleHosting();
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(exitHosting(), 1);
    EXPECT_EQ(AudioPlatform::instance(), nullptr);
}

} // namespace
