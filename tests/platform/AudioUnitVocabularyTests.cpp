// The I/O unit, hosted units and inter-app units share one set of statuses, scopes and
// callbacks, so their headers compile together and one callback serves any of them.
#include "platform/AudioIOUnit.h"
#include "platform/AudioUnit.h"
#include "platform/InterAppAudio.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <vector>

namespace {

using namespace platform;

/** An inter-app effect that pulls its input and plays it back. */
class PullingRemote final : public InterAppRemoteUnit {
public:
    OSStatus render(InterAppAudioUnit& host, uint32_t* flags, const AudioTimeStamp& timeStamp, uint32_t,
                    uint32_t frames, AudioBufferList& out) override {
        return host.pullInput(flags, &timeStamp, frames, &out);
    }
};

struct InputSource {
    float level = 0.0f;
    uint32_t calls = 0;

    static OSStatus fill(void* context, uint32_t*, const AudioTimeStamp*, uint32_t, uint32_t frames,
                         AudioBufferList* data) {
        auto* self = static_cast<InputSource*>(context);
        ++self->calls;
        for (uint32_t b = 0; b < data->mNumberBuffers; ++b)
            for (uint32_t i = 0; i < frames; ++i) static_cast<float*>(data->mBuffers[b].mData)[i] = self->level;
        return kNoErr;
    }
};

TEST(AudioUnitVocabulary, OneCallbackTypeFeedsTheIOUnitAndAnInterAppUnit) {
    static_assert(std::is_same_v<decltype(&InputSource::fill), AURenderCallback>);
    InterAppAudioUnit unit(std::make_unique<PullingRemote>());
    AudioTimeStamp ts;
    std::vector<float> left(16, 1.0f);
    AudioBufferList list{1, {{1, uint32_t(left.size() * sizeof(float)), left.data()}}};
    ASSERT_EQ(unit.initialize(), kNoErr);
    uint32_t flags = 0;
    EXPECT_EQ(unit.render(&flags, &ts, 0, 16, &list), kAudioUnitErr_NoConnection); // no input callback yet

    InputSource source{0.75f};
    unit.setInputCallback(&InputSource::fill, &source);
    EXPECT_EQ(unit.render(&flags, &ts, 0, 16, &list), kNoErr);
    EXPECT_EQ(source.calls, 1u);
    EXPECT_FLOAT_EQ(left[15], 0.75f);
}

} // namespace
