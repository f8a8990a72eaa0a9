/*
 * Lets a test drive an effect processor without a real host. A test prepares the effect with an
 * optional peer, fills a block with audio and parameter changes, passes the block's data to the
 * processor, then reads the output buffers or the messages the peer recorded. State tests build a
 * stream by hand and give it to the effect. The block's data refers to its own buffers and change
 * lists, so it must outlive each processing call.
 */
#pragma once
// What the effect plug-in tests share: a recording controller peer, stereo blocks with an
// optional side chain, set-up of a processor and hand-made state streams.

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "brimvale/base/FDynamicMemoryStream.h"
#include "brimvale/base/FObject.h"
#include "brimvale/sdk/host/AudioHost.h"
#include "brimvale/sdk/host/IAttributeList.h"
#include "brimvale/sdk/host/IConnectionPoint.h"
#include "brimvale/sdk/host/IMessage.h"
#include "brimvale/sdk/host/ParameterChanges.h"
#include "brimvale/sdk/pluginset/PluginKmx.h"

namespace effecttest {

using namespace Brimvale::Kmx;

/** A controller-side connection point: message ids and the size of each "binary" attribute. */
class RecordingPeer final : public Brimvale::FObject, public IConnectionPoint {
public:
    // The cast picks the IConnectionPoint base, whose address can differ from that of the object;
    // other ids go to FObject.
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        if (iid == IConnectionPoint::iid) return answerInterface(static_cast<IConnectionPoint*>(this), obj);
        return FObject::findInterface(iid, obj);
    }
    BRIMVALE_REFCOUNT_METHODS(FObject)
    Brimvale::tresult connect(IConnectionPoint*) override { return Brimvale::kResultOk; }
    Brimvale::tresult disconnect(IConnectionPoint*) override { return Brimvale::kResultOk; }
    Brimvale::tresult notify(IMessage* message) override {
        const void* data = nullptr;
        // Starts at 0, so a message without attributes is recorded with size 0.
        uint32_t size = 0;
        if (message->attributes() != nullptr) message->attributes()->getBinary("binary", data, size);
        // A null id becomes an empty string, since a std::string must not be built from null. Only
        // the size is kept, so no pointer into the message outlives the call.
        received.emplace_back(message->messageId() != nullptr ? message->messageId() : "", size);
        return Brimvale::kResultOk;
    }
    int32_t count(const std::string& id) const {
        int32_t n = 0;
        for (const auto& r : received)
            n += r.first == id ? 1 : 0;
        return n;
    }
    std::vector<std::pair<std::string, uint32_t>> received;
};

/** Stereo buffers of one block (and a side chain of `sideChannels`), with their changes. */
struct Block {
    // The vectors get their final size here and the raw pointers are taken from them. Resizing a
    // vector later would leave its pointer dangling, and a copied block would still point into the
    // original and release the same change lists twice.
    explicit Block(int32_t frames, float value = 0.0f, int32_t sideChannels = 0)
        : in(2, std::vector<float>(size_t(frames), value)), out(2, std::vector<float>(size_t(frames))),
          side(size_t(sideChannels), std::vector<float>(size_t(frames))) {
        for (int c = 0; c < 2; ++c) {
            inPtr[c] = in[size_t(c)].data();
            outPtr[c] = out[size_t(c)].data();
        }
        // There are only two side-chain pointers, so sideChannels must be 0, 1 or 2.
        for (size_t c = 0; c < side.size() && c < 2; ++c)
            sidePtr[c] = side[c].data();
        inputs[0].numChannels = outputs.numChannels = 2;
        inputs[0].channelBuffers32 = inPtr;
        outputs.channelBuffers32 = outPtr;
        inputs[1].numChannels = sideChannels;
        inputs[1].channelBuffers32 = sidePtr;
        data.numSamples = frames;
        // The second input bus is always filled in but is announced only when there is a side
        // chain.
        data.numInputs = sideChannels > 0 ? 2 : 1;
        data.numOutputs = 1;
        data.inputs = inputs;
        data.outputs = &outputs;
        data.inputParameterChanges = changes;
        data.outputParameterChanges = outChanges;
    }
    ~Block() {
        // The change lists are reference counted, so the block gives up its references instead of
        // deleting them.
        changes->release();
        outChanges->release();
    }
    // Adds the change at sample offset 0, so it applies from the start of the block.
    void change(uint32_t id, double normalized) {
        int32_t index = 0;
        changes->findOrAddQueue(id, index)->addPoint(0, normalized, index);
    }
    // Call this between blocks when reusing the object; otherwise the old input changes are
    // delivered again and old output values stay in the list.
    void clearChanges() {
        changes->clearQueue();
        outChanges->clearQueue();
    }

    std::vector<std::vector<float>> in, out, side;
    float* inPtr[2] = {};
    float* outPtr[2] = {};
    float* sidePtr[2] = {};
    BusBuffers inputs[2], outputs;
    ParameterChanges* changes = new ParameterChanges(32);
    ParameterChanges* outChanges = new ParameterChanges(32);
    ProcessData data;
};

/** Initializes with a host, connects the peer, prepares 32-bit processing and starts it. */
inline void prepare(PluginKmx& effect, AudioHost* host, IConnectionPoint* peer, double rate = 48000.0,
                    int32_t maxBlock = 512, bool sideChain = false) {
    effect.initialize(static_cast<IHostApplication*>(host));
    // The peer is connected before setup and activation, so it can also record messages sent
    // during those steps.
    if (peer != nullptr) effect.connect(peer);
    ProcessSetup setup;
    setup.maxSamplesPerBlock = maxBlock;
    setup.sampleRate = rate;
    effect.setupProcessing(setup);
    SpeakerArrangement in[] = {kStereo, sideChain ? SpeakerArrangement(1) : 0}, out[] = {kStereo};
    // Without a side chain the bus count is 1, so the second arrangement is ignored.
    effect.setBusArrangements(in, sideChain ? 2 : 1, out, 1);
    effect.activateBus(kAudio, kInput, 0, true);
    effect.activateBus(kAudio, kOutput, 0, true);
    if (sideChain) effect.activateBus(kAudio, kInput, 1, true);
    // Activation follows setup and bus selection, and processing starts last.
    effect.setActive(true);
    effect.setProcessing(true);
}

/** A processor state: the byte count field, then (name, id, value) records. */
inline void writeState(Brimvale::FDynamicMemoryStream& stream, int32_t countField,
                       const std::vector<std::pair<int32_t, double>>& records) {
    // The count is written as given and not derived from the records, so a test can pass one that
    // does not match them.
    stream.write(&countField, 4, nullptr);
    for (const auto& [id, value] : records) {
        // Each record takes 128 + 4 + 8 = 140 bytes with a zero-filled name; two records and the
        // count make 284 bytes.
        char name[128] = {};
        stream.write(name, 128, nullptr);
        stream.write(&id, 4, nullptr);
        stream.write(&value, 8, nullptr);
    }
    // Rewinds, so that the reader starts at the count and not at the end.
    stream.seek(0, 0, nullptr);
}

} // namespace effecttest
