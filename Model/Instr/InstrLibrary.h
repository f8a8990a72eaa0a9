#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace tonaro {

class Instrument;
class SNAudioUnitExtNode;
class Metronome;
class MidiTrack;
class PWTexture;
class SNInterAppNode;

/** The app's library of instruments. Minimal form: the icon lookup that tracks use, the
    lookups by id, file name and General MIDI program over the instruments added, adding
    an instrument file, loading samples, and new synth and inter-app instruments; the
    instrument tree and the other kinds come with the instrument models. */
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
    /** The instrument of the instrument file of that name, a user one or a factory one;
        nullptr when none was added. */
    std::shared_ptr<Instrument> getInstrWithFilename(const std::string& fileName, bool user) const;
    /** Reads an instrument file and adds its instrument; nullptr when it cannot be read. */
    std::shared_ptr<Instrument> addInstrumentFromFile(const std::string& path);
    /** Loads the samples of the instruments; one that fails is logged and skipped. */
    void loadInstruments(const std::set<std::shared_ptr<Instrument>>& instruments);

    // Creation

    /** A new synth instrument with a synth of its own. */
    std::shared_ptr<Instrument> createSynthelleInstr() const;
    /** An inter-app instrument playing the node, with the node's id; nullptr for none. */
    std::shared_ptr<Instrument>
    createInstrFromInterAppNode(const std::shared_ptr<SNInterAppNode>& node) const;

    /** A hosted-unit instrument for a node or blueprint: its id and name, keys from the
        first MIDI key over seven octaves. With a track, a node without a unit is connected
        for it (MIDI output installed, unit instantiated) and becomes the instrument's node;
        without one no node is set. nullptr for none. */
    std::shared_ptr<Instrument> createInstrFromAudioUnitNode(const std::shared_ptr<SNAudioUnitExtNode>& node,
                                                             MidiTrack* track) const;

private:
    std::vector<std::shared_ptr<Instrument>> instruments_; // guarded by lock_
    mutable std::mutex lock_;
};

} // namespace tonaro
