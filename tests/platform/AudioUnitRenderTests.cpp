// A unit's render resources against render calls on another thread.
#include "platform/AudioUnit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace platform;

/** A render that stays inside until it is let go, and resources that say whether a render was
    inside when they were freed. */
class HeldRenderUnit final : public AUAudioUnit {
public:
    HeldRenderUnit() : AUAudioUnit(AudioComponentDescription{}, 0, 1) {}

    std::atomic<bool> inside{false};
    std::atomic<bool> letGo{false};
    std::atomic<bool> freedWhileInside{false};
    std::atomic<bool> freed{false};
    int resource = 1; // plain: a free beside a render shows as a race

    OSStatus internalRender(uint32_t&, const AudioTimeStamp&, uint32_t, int64_t, AudioBufferList&,
                            std::span<const AURenderEvent>, const AURenderPullInputBlock*) override {
        inside = true;
        while (!letGo) std::this_thread::yield();
        const int read = resource;
        inside = false;
        return read == 1 ? kNoErr : -1;
    }

protected:
    void deallocateResources() override {
        freedWhileInside = inside.load();
        resource = 0;
        freed = true;
    }
};

TEST(AudioUnitRenderResources, AreFreedOnlyOnceNoRenderCallIsInside) {
    HeldRenderUnit unit;
    ASSERT_TRUE(unit.allocateRenderResources());
    std::thread render([&] {
        std::vector<unsigned char> room(AudioBufferList::byteSizeFor(1));
        auto* list = reinterpret_cast<AudioBufferList*>(room.data());
        list->mNumberBuffers = 0;
        const AudioTimeStamp stamp;
        uint32_t flags = 0;
        EXPECT_EQ(unit.renderBlock()(&flags, &stamp, 64, 0, list, nullptr), kNoErr);
    });
    while (!unit.inside) std::this_thread::yield();
    std::thread deallocate([&] { unit.deallocateRenderResources(); });
    while (unit.renderResourcesAllocated()) std::this_thread::yield();
    // A render call starting now is refused; the one inside still reads what it was given.
    unit.letGo = true;
    render.join();
    deallocate.join();
    EXPECT_TRUE(unit.freed);
    EXPECT_FALSE(unit.freedWhileInside);
}

} // namespace
