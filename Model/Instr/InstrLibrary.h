#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace tonaro {

class Instrument;
class Metronome;
class MidiTrack;
class PWTexture;

/** The app's library of instruments. Minimal form: the icon lookup that tracks use and the
    lookups by id and General MIDI program over the instruments added; loading, the
    instrument tree and instrument creation come with the instrument models. */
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

    /** Adds an instrument, replacing one with the same id. */
    void addInstr(std::shared_ptr<Instrument> instr);
    /** nullptr when no instrument has the id. */
    std::shared_ptr<Instrument> getInstrWithId(uint32_t instrId) const;
    /** The instrument of id 65. */
    std::shared_ptr<Instrument> getDefaultKit() const;
    /** The first instrument whose General MIDI equivalents hold the 1-based program,
        comparing the lists position by position; else the instrument of id 1. */
    std::shared_ptr<Instrument> getInstrForMidiProgram(uint32_t program) const;

private:
    std::vector<std::shared_ptr<Instrument>> instruments_; // guarded by lock_
    mutable std::mutex lock_;
};

} // namespace tonaro
