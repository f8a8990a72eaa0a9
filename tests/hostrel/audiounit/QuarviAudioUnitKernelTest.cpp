// The render kernel on its own: the sub-component description, host information and the channel
// descriptors it lays out of the host's buffers.
#include <gtest/gtest.h>

#include <vector>

#include "hostrel/audiounit/QuarviAudioUnitKernel.h"
#include "hostrel/audiounit/ShellAudioTypes.h"
#include "quarvilib/foundation/xml/CXMLElement.h"

namespace {

using namespace tonaro::shellaudio;

namespace qr = qrQuarviV12_6_0_140;
using tonaro::QuarviAudioUnitKernel;

qr::XML::CXMLElement Description(const std::vector<std::pair<const char*, const char*>>& fields) {
    qr::XML::CXMLElement root("SubComponent", "");
    for (const auto& [name, text] : fields) root.push_back(new qr::XML::CXMLElement(name, text));
    return root;
}

TEST(QuarviAudioUnitKernel, ReadsTheSubComponentDescription) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> fields;
        int32_t inputs, outputs, side, maxRate;
    };
    // NumInputs includes the side-chain: 3 inputs with 1 side-chain input leave 2 main inputs. An
    // absent count reads as 0 and an absent MaxSampleRate as 44100, and even an empty description
    // returns 0.
    const Case cases[] = {
        {{{"NumInputs", "3"}, {"NumOutputs", "2"}, {"NumSideChainInputs", "1"}, {"MaxSampleRate", "96000"}}, 2, 2, 1, 96000},
        {{{"NumInputs", "2"}, {"NumOutputs", "2"}}, 2, 2, 0, 44100},
        {{}, 0, 0, 0, 44100},
    };
    for (const Case& c : cases) {
        QuarviAudioUnitKernel kernel;
        EXPECT_EQ(kernel.GetInfoFromSubCompXML(Description(c.fields), qr::FM::ZCStPath("/shell")), 0);
        EXPECT_EQ(kernel.m_numInputs, c.inputs);
        EXPECT_EQ(kernel.m_numOutputs, c.outputs);
        EXPECT_EQ(kernel.m_numSideChainInputs, c.side);
        EXPECT_EQ(kernel.m_maxSampleRate, c.maxRate);
    }
    QuarviAudioUnitKernel kernel;
    // PluginFile is relative and is joined to the folder passed as second argument, so
    // Eqwell.framework under /shell becomes /shell/Eqwell.framework.
    kernel.GetInfoFromSubCompXML(Description({{"ThangName", "Eqwell 10"}, {"PluginFile", "Eqwell.framework"}}),
                                 qr::FM::ZCStPath("/shell"));
    EXPECT_STREQ(kernel.m_pluginName.c_str(), "Eqwell 10");
    EXPECT_STREQ(kernel.m_plugInPath.GetPathString().c_str(), "/shell/Eqwell.framework");
}

TEST(QuarviAudioUnitKernel, BeatOffsetsFromTheMusicalContext) {
    QuarviAudioUnitKernel kernel;
    kernel.m_sampleRate = 48000;
    double tempo = 120;
    // The block captures tempo by reference, so later changes in the test act like a host changing
    // its tempo. The pointers are tested because a caller may ask for some of the values only.
    kernel.m_musicalContextBlock = [&](double* t, double* numerator, int64_t* denominator, double* beat, int64_t*,
                                       double* downbeat) {
        if (t) *t = tempo;
        if (numerator) *numerator = 4;
        if (denominator) *denominator = 4;
        if (beat) *beat = 9.5;
        if (downbeat) *downbeat = 8.0;
        return true;
    };
    // The tempo is fetched first, since the beat offsets are worked out from it.
    EXPECT_EQ(kernel.GetTempoProperties(), 0);
    EXPECT_EQ(kernel.GetBeatProperties(), 0);
    // At 120 beats a minute and 48000 Hz a beat lasts 24000 samples. From beat 9.5 to beat 10 is
    // half a beat, 12000 samples; the bar that began at 8 ends at 12, which is 2.5 beats or 60000
    // samples away.
    EXPECT_EQ(kernel.m_shellInfo.ulDeltaSampleOffsetToNextBeat, 12000u);
    EXPECT_EQ(kernel.m_shellInfo.ulDeltaSampleOffsetToNextBar, 60000u);
    EXPECT_FLOAT_EQ(kernel.m_shellInfo.fPosInMeasureInQuarterNote, 1.5f);
    EXPECT_EQ(kernel.m_tempo, 120);
    tempo = 90;
    kernel.GetTempoProperties();
    EXPECT_EQ(kernel.m_tempo, 90);
    EXPECT_FLOAT_EQ(kernel.m_shellInfo.fTempo, 90.0f);
    // A host tempo of 0 gives no beat length: the offsets stay.
    tempo = 0;
    kernel.GetTempoProperties();
    EXPECT_EQ(kernel.GetBeatProperties(), 0);
    // This is still the value for tempo 120, as the beat offsets were not worked out again while
    // the tempo was 90.
    EXPECT_EQ(kernel.m_shellInfo.ulDeltaSampleOffsetToNextBar, 60000u);

    QuarviAudioUnitKernel without;
    EXPECT_EQ(without.GetTempoProperties(), QuarviAudioUnitKernel::kNoHostInformation);
    EXPECT_EQ(without.GetBeatProperties(), QuarviAudioUnitKernel::kNoHostInformation);
    EXPECT_EQ(without.m_shellInfo.fTempo, 0.0f);
    EXPECT_EQ(without.m_shellInfo.fTimeSig_Numerator, 4.0f);
}

TEST(QuarviAudioUnitKernel, TrackInfoListenersHearOfTheTransportOnce) {
    QuarviAudioUnitKernel kernel;
    // The stream offset advances by the samples used in the previous buffer: the first call starts
    // at 0, the second adds these 256.
    kernel.m_shellInfo.NumInpSampUsed = 256;
    kernel.GetPlayBackProperties();
    EXPECT_EQ(kernel.m_shellInfo.lTransportChanged, 1);
    EXPECT_EQ(kernel.m_shellInfo.lTransportFlags, 2);
    EXPECT_EQ(kernel.m_shellInfo.OffsetInStream, 0);
    kernel.GetPlayBackProperties();
    EXPECT_EQ(kernel.m_shellInfo.lTransportChanged, 0);
    EXPECT_EQ(kernel.m_shellInfo.OffsetInStream, 256);
}

/** Buffers of a host list; each buffer interleaves its channels. */
struct HostList {
    HostList(std::vector<uint32_t> channels, uint32_t frames) {
        // The list ends in an array of variable length, so its storage is sized for the number of
        // buffers and the struct is laid over the bytes.
        storage.resize(AudioBufferList::byteSizeFor(uint32_t(channels.size())));
        list = reinterpret_cast<AudioBufferList*>(storage.data());
        list->mNumberBuffers = uint32_t(channels.size());
        samples.resize(channels.size());
        for (std::size_t b = 0; b < channels.size(); ++b) {
            // Samples start at 1 so that silence read or written by the kernel can be told from
            // the host's data.
            samples[b].assign(std::size_t(channels[b]) * frames, 1.0f);
            list->mBuffers[b] = {channels[b], uint32_t(samples[b].size() * sizeof(float)), samples[b].data()};
        }
    }
    std::vector<unsigned char> storage;
    AudioBufferList* list;
    std::vector<std::vector<float>> samples;
};

TEST(QuarviAudioUnitKernel, LaysOutDescriptorsInThePluginsOrder) {
    QuarviAudioUnitKernel kernel;
    kernel.m_numInputs = kernel.m_numOutputs = 2;
    kernel.AllocateScratch(64);
    HostList in({2}, 64), out({1, 1}, 64);
    uint32_t flags = 0;
    // Without a process function the segment is silent; the descriptors stay laid out.
    kernel.ProcessBufferLists(flags, *in.list, nullptr, *out.list, 32, {0, 1}, nullptr, {1, 0}, 16);
    const auto& inputs = kernel.m_vInputQuarviSoundBufList;
    EXPECT_EQ(inputs[0].incr, 2);
    // The segment starts at frame 16, and with two interleaved channels that is 16 x 2 = 32 floats
    // into the buffer; the second channel lies one float further on.
    EXPECT_EQ(inputs[0].pData, in.samples[0].data() + 32);
    EXPECT_EQ(inputs[1].pData - inputs[0].pData, 1);
    // The output map {1, 0} swaps the channels: the host's first buffer goes to descriptor 1 and
    // its second to descriptor 0. These buffers hold one channel, so the offset is 16 floats.
    EXPECT_EQ(kernel.m_vOutputQuarviSoundBufList[1].pData, out.samples[0].data() + 16);
    EXPECT_EQ(kernel.m_vOutputQuarviSoundBufList[0].pData, out.samples[1].data() + 16);
    EXPECT_NE(flags & kAudioUnitRenderAction_OutputIsSilence, 0u);
}

TEST(QuarviAudioUnitKernel, ChannelsWithoutAPlaceReadSilenceAndAreZeroed) {
    QuarviAudioUnitKernel kernel;
    kernel.m_numInputs = kernel.m_numOutputs = 2;
    kernel.AllocateScratch(64);
    HostList in({1, 1}, 64), out({1, 1}, 64);
    // The fill differs from both silence and the default of 1, so the zeros found at the end must
    // have been written by the kernel.
    out.samples[1].assign(64, 7.0f);
    uint32_t flags = 0;
    // Entries of -1, entries past the descriptors and a map shorter than the bus.
    kernel.ProcessBufferLists(flags, *in.list, nullptr, *out.list, 64, {-1, 40}, nullptr, {0}, 0);
    for (int slot = 0; slot < 2; ++slot) {
        // A channel without a source gets a readable buffer of zeros rather than a null pointer;
        // the host's input holds ones, so the zeros do not come from there.
        ASSERT_NE(kernel.m_vInputQuarviSoundBufList[slot].pData, nullptr);
        EXPECT_EQ(kernel.m_vInputQuarviSoundBufList[slot].pData[0], 0.0f);
    }
    EXPECT_EQ(out.samples[1], std::vector<float>(64, 0.0f));
}

TEST(QuarviAudioUnitKernel, LatencyInSeconds) {
    QuarviAudioUnitKernel kernel;
    kernel.m_sampleRate = 48000;
    kernel.m_latencyInFrames = 480;
    // 480 frames at 48000 Hz last 0.01 s. The tail time is 10 s without the test setting anything
    // for it.
    EXPECT_DOUBLE_EQ(kernel.GetLatency(), 0.01);
    EXPECT_DOUBLE_EQ(kernel.GetTailTime(), 10.0);
}

} // namespace
