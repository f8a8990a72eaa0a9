/*
 * Drives a phrase player block by block and gathers the events it sends, stamped with absolute
 * sample times. The set and pattern helpers prepare the player, run processes one block and moves
 * the clock on, and runUntil repeats it with no input. Musical host time takes part once setHost
 * has attached it to the block context, after which run moves it along while the host is playing.
 * The free functions at the end work on the gathered list.
 */
#include "tests/sonvar/voice/PhrasorTesting.h"

#include <map>

#include "brimvale/base/FMemoryStream.h"
#include "sonvar/registry/PhraseModuleTables.h"
#include "sonvar/voice/PhraseData.h"
#include "sonvar/voice/PhrasorEvents.h"

namespace phrasortest {

using Brimvale::Kmx::Event;

// Leaves the player set up and active. Blocks passed to run must stay within the 1024 samples
// announced here.
PlayerRig::PlayerRig()
    : algo(new Sonvar::PhrasorAlgo), input(LockFree::NodePool::Growth::whenEmpty),
      output(LockFree::NodePool::Growth::whenEmpty) {
    Sonvar::PhrasorAlgo::fillBuiltInPattern();
    Brimvale::Kmx::ProcessSetup setup{};
    setup.sampleRate = kSampleRate;
    setup.maxSamplesPerBlock = 1024;
    algo->setupProcessing(setup);
    set(Sonvar::PhrasorAlgo::kActiveId, 1.0);
}

PlayerRig::~PlayerRig() {
    input.clear();
    output.clear();
    algo->release();
}

void PlayerRig::set(int32_t id, double plain) {
    // The low 16 bits find the row, so the id 16 | 3 << 16 is converted by the type of parameter
    // 16, while the full id goes to the player. With no row or no type the value is passed on as
    // it is and must already be normalized.
    const Sonvar::ParameterDef* row = Sonvar::phrasorParameterTable().find(id & 0xFFFF);
    const double normalized = row != nullptr && row->type != nullptr ? row->type->toNormalized(plain) : plain;
    algo->setParameterValue(id, normalized);
}

void PlayerRig::useBuiltInPattern(int32_t userArpMode) {
    set(Sonvar::PhrasorState::kEnablePhraseId, 0.0);
    set(Sonvar::PhrasorState::kUserArpModeId, userArpMode);
}

void PlayerRig::useUserPattern(int32_t steps, int32_t userArpMode, void (*edit)(std::vector<Sonvar::UserStep>&)) {
    Sonvar::UsrArpData pattern;
    pattern.steps().resize(size_t(steps));
    // The edit comes before the size is measured, so its changes are in the bytes. It should keep
    // the number of steps, because the pattern length below is set from the argument.
    if (edit != nullptr) edit(pattern.steps());
    std::vector<uint8_t> bytes(size_t(pattern.getDataSize()));
    pattern.getData(bytes.data());
    setData(Sonvar::PhrasorState::kUserArpDataId, bytes);
    set(Sonvar::PhrasorState::kUserModeId, 1.0);
    set(Sonvar::PhrasorState::kPatternLengthId, steps);
    set(Sonvar::PhrasorState::kUserArpModeId, userArpMode);
}

void PlayerRig::setData(int32_t id, const std::vector<uint8_t>& bytes) {
    // The copy gives the stream a writable buffer and leaves the caller's bytes alone. It lives
    // until this method returns.
    std::vector<uint8_t> copy = bytes;
    Brimvale::FMemoryStream stream(copy.data(), int32_t(copy.size()));
    algo->setParameterData(id, &stream);
}

void PlayerRig::setHost(double quarters, bool playing, int32_t numerator, int32_t denominator) {
    // Starting from an empty context drops the flags and the position of an earlier call. The
    // block context keeps a pointer to this member, so later changes to it reach the player
    // without another call.
    host = Brimvale::Kmx::ProcessContext{};
    host.state = Brimvale::Kmx::ProcessContext::kProjectTimeMusicValid | Brimvale::Kmx::ProcessContext::kTempoValid |
                 Brimvale::Kmx::ProcessContext::kTimeSigValid | (playing ? Brimvale::Kmx::ProcessContext::kPlaying : 0u);
    host.projectTimeMusic = quarters;
    host.tempo = 120.0;
    host.sampleRate = kSampleRate;
    host.timeSigNumerator = numerator;
    host.timeSigDenominator = denominator;
    context.processData.processContext = &host;
}

std::vector<Sent> PlayerRig::run(const std::vector<Event>& events, int32_t samples) {
    input.clear();
    output.clear();
    for (Event event : events) input.addEvent(event);
    context.processData.numSamples = samples;
    context.processData.inputEvents = &input;
    context.processData.outputEvents = &output;
    context.blockStart = position;
    algo->process(context);
    std::vector<Sent> sent;
    for (int32_t i = 0; i < output.eventCount(); ++i) {
        const Event& e = *output.eventAt(i);
        // Offsets count from the start of the block, so the position is added before it moves on:
        // offset 240 in the block at 5760 becomes 6000.
        sent.push_back({position + e.sampleOffset, e.type, Sonvar::PhrasorEvents::eventPitch(e),
                        Sonvar::PhrasorEvents::eventVelocity(e)});
    }
    position += samples;
    // 2.0 is the number of quarters in a second at the tempo of 120 that setHost writes, and has
    // to change with it. A block of 480 samples lasts 0.01 seconds and moves the host by 0.02
    // quarters.
    if (host.state & Brimvale::Kmx::ProcessContext::kPlaying) host.projectTimeMusic += samples / kSampleRate * 2.0;
    return sent;
}

// Runs whole blocks, so it can pass the target: from 0 to 1000 in blocks of 480 it stops at 1440,
// and events sent after 1000 are in the result. The block size must be above zero or the loop
// would not end.
std::vector<Sent> PlayerRig::runUntil(int64_t until, int32_t samples) {
    std::vector<Sent> all;
    while (position < until) {
        const std::vector<Sent> sent = run({}, samples);
        all.insert(all.end(), sent.begin(), sent.end());
    }
    return all;
}

std::vector<Sent> onlyType(const std::vector<Sent>& sent, uint16_t type) {
    std::vector<Sent> out;
    for (const Sent& s : sent)
        if (s.type == type) out.push_back(s);
    return out;
}

// Matches events by key alone, without note ids. A key started twice and ended once adds 1.
int32_t hangingNotes(const std::vector<Sent>& sent) {
    std::map<int32_t, int32_t> open;
    for (const Sent& s : sent) {
        if (s.type == Event::kNoteOn) ++open[s.key];
        if (s.type == Event::kNoteOff) --open[s.key];
    }
    int32_t hanging = 0;
    for (const auto& [key, count] : open) hanging += count;
    return hanging;
}

} // namespace phrasortest
