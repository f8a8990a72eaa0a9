/*
 * Builds the sounds, buses and voices that the voice and player tests share, and renders single
 * blocks with them. A test gets a sound, either written to a wave file and loaded or streamed
 * without a file, and joins it with a bus in a voice. It then renders a block through renderInto
 * and copies the samples out with channel.
 */
#include "tests/Sonnery/Player/PlayerTestSupport.h"

#include <stdexcept>

namespace tonaro::testing {

std::shared_ptr<SNSound> makeMemorySound(const TempHome& home, const WavLayout& layout, uint64_t frames,
                                         const SampleFn& sample) {
    // Numbers the files across all calls in the process, so two sounds made in the same home never
    // overwrite each other's file.
    static std::atomic<int> counter{0};
    const auto path = home.path() / ("sound" + std::to_string(counter++) + ".wav");
    writeWav(path, layout, frames, sample);
    auto sound = std::make_shared<SNSound>();
    sound->setAutoReadWriteTempo(false);
    if (!sound->setAudioFile(path.string())) throw std::runtime_error("test sound refused");
    sound->load();
    return sound;
}

std::shared_ptr<SNSound> makeIndexSound(const TempHome& home, uint64_t frames, double rate) {
    WavLayout layout;
    layout.bits = 32;
    layout.isFloat = true;
    layout.sampleRate = rate;
    // With 4 frames the samples are 0, 0.25, 0.5 and 0.75, so 1 is never reached. The cast comes
    // before the division, which would otherwise give 0 for every frame.
    return makeMemorySound(home, layout, frames,
                           [frames](uint64_t f, uint32_t) { return double(f) / frames; });
}

std::shared_ptr<SNSound> makeStreamedSound(uint64_t frames, uint8_t channels) {
    auto sound = std::make_shared<SNSound>();
    sound->setChannels(channels);
    sound->setBufferLength(frames);
    sound->setCachingRequired(true);
    return sound;
}

std::shared_ptr<SNBus> makeBus(float rate) {
    auto bus = std::make_shared<SNBus>();
    bus->setSampleRate(rate);
    return bus;
}

std::shared_ptr<SNSource> makeVoice(std::shared_ptr<SNSound> sound, std::shared_ptr<SNBus> bus,
                                    uint64_t frame) {
    auto voice = std::make_shared<SNSource>();
    voice->setSound(std::move(sound), frame, nullptr, 0);
    voice->setBus(std::move(bus));
    voice->setTrackGain(1);
    voice->setEventGain(1);
    voice->prepareToRender(4096);
    return voice;
}

void loopWhole(SNSound& sound) {
    sound.setSustainInPoint(0);
    sound.setSustainInTrigger(1); // with no fade and no out trigger: from the end back to frame 0
    sound.setSustainOutTrigger(0);
    sound.setSustainFadeDuration(0);
    sound.setSustainEnabled(true);
}

bool renderInto(SNSource& voice, SNBus& bus, uint32_t frames) {
    // Empties the bus first, so that samples of an earlier block don't mix with this one.
    bus.clearBuffer();
    return voice.render(frames);
}

std::vector<float> channel(const SNBus& bus, uint32_t ch, uint32_t frames) {
    const float* data = bus.getBufferForChannel(ch);
    // Copies the samples, so the result stays valid when the bus is cleared or rendered into
    // again.
    return {data, data + frames};
}

} // namespace tonaro::testing
