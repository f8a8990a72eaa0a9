#pragma once
// Conversion between MIDI bytes and ALSA sequencer events.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

// The sequencer's opaque types, as alsa/asoundlib.h declares them.
typedef struct snd_midi_event snd_midi_event_t;
typedef struct snd_seq_event snd_seq_event_t;

namespace platform {

/** Holds the parser state of both directions; one thread uses an instance. */
class MidiSequencerEvents final {
public:
    MidiSequencerEvents();
    ~MidiSequencerEvents();
    MidiSequencerEvents(const MidiSequencerEvents&) = delete;
    MidiSequencerEvents& operator=(const MidiSequencerEvents&) = delete;

    /** False when the parsers could not be made. */
    bool isValid() const { return encoder_ && decoder_; }

    /** Cuts one packet's bytes into events and hands each complete one to `out`. Each
        packet starts afresh: running status is followed within it, and a message left
        unfinished at its end is dropped rather than joined to the next packet. */
    void encode(std::span<const uint8_t> bytes, const std::function<void(snd_seq_event_t&)>& out);
    /** The bytes of an event, every message with its status byte; empty for events that
        carry no MIDI message. Valid until the next call. */
    std::span<const uint8_t> decode(const snd_seq_event_t& event);

private:
    // Bytes one decoded event takes at most (a 14-bit or parameter-number controller).
    static constexpr std::size_t kDecodedBytes = 32;

    snd_midi_event_t* encoder_ = nullptr;
    snd_midi_event_t* decoder_ = nullptr;
    uint8_t decoded_[kDecodedBytes] = {};
};

} // namespace platform
