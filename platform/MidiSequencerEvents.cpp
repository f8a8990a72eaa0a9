/*
 * Uses two separate ALSA parsers, one to turn bytes into events and one for the way back, each
 * reset at the start of a conversion so that nothing carries over. Check isValid() before
 * converting, since either parser may be null after construction.
 */
#include "platform/MidiSequencerEvents.h"

#include <alsa/asoundlib.h>

namespace platform {

// Bytes the encoder holds for one event; longer system-exclusive messages are split.
constexpr long kEncoderBytes = 1024;

MidiSequencerEvents::MidiSequencerEvents() {
    if (snd_midi_event_new(kEncoderBytes, &encoder_) < 0) encoder_ = nullptr;
    if (snd_midi_event_new(kDecodedBytes, &decoder_) < 0) decoder_ = nullptr;
    // Turns off running status in the output, so each decoded message has its own status byte.
    if (decoder_) snd_midi_event_no_status(decoder_, 1);
}

MidiSequencerEvents::~MidiSequencerEvents() {
    if (encoder_) snd_midi_event_free(encoder_);
    if (decoder_) snd_midi_event_free(decoder_);
}

void MidiSequencerEvents::encode(std::span<const uint8_t> bytes,
                                 const std::function<void(snd_seq_event_t&)>& out) {
    snd_midi_event_reset_encode(encoder_);
    while (!bytes.empty()) {
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        const long used = snd_midi_event_encode(encoder_, bytes.data(), long(bytes.size()), &ev);
        // Nothing consumed means an error; going on would loop forever on the same bytes.
        if (used <= 0) return;
        bytes = bytes.subspan(std::min(bytes.size(), std::size_t(used)));
        // The type stays NONE while a message is incomplete. A system-exclusive event points into
        // the encoder's buffer, so out must use it before returning.
        if (ev.type != SND_SEQ_EVENT_NONE) out(ev);
    }
}

std::span<const uint8_t> MidiSequencerEvents::decode(const snd_seq_event_t& event) {
    // These events refer to outside data of any length, which could overflow decoded_. The span
    // returned points at that data and lives no longer than it does.
    if (event.type == SND_SEQ_EVENT_SYSEX) {
        if (!event.data.ext.ptr) return {};
        return {static_cast<const uint8_t*>(event.data.ext.ptr), event.data.ext.len};
    }
    snd_midi_event_reset_decode(decoder_);
    const long length = snd_midi_event_decode(decoder_, decoded_, long(sizeof decoded_), &event);
    // ALSA answers a negative code for events with no MIDI form.
    if (length <= 0) return {};
    return {decoded_, std::size_t(length)};
}

} // namespace platform
