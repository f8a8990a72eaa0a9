#pragma once

#include <memory>

namespace tonaro {

class Instrument;
class MidiTrack;
class Metronome;
class PWTexture;

/** The app's library of instruments. Minimal form: the icon lookup that tracks use;
    loading, the instrument tree and instrument creation come with the instrument models. */
class InstrLibrary {
public:
    static InstrLibrary& sharedInstance();

    /** The texture of the instrument's icon; minimal form: none. */
    std::shared_ptr<PWTexture> getIconOfInstr(const Instrument* instr) const;
    /** A copy of the instrument for the track; minimal form: the fields and, for the
        built-in synth, a synth of its own with the same preset name. */
    std::shared_ptr<Instrument> getCopyOfInstr(const Instrument& instr, MidiTrack* track) const;
    /** The one metronome; minimal form: created on first use without a click instrument. */
    Metronome& metronome();
};

} // namespace tonaro
