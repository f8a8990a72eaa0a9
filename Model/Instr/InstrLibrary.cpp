#include "Model/Instr/InstrLibrary.h"

#include "Model/Instr/Instrument.h"
#include "Model/Instr/Synthelle.h"
#include "Model/Audio/Metronome.h"
#include "Pixwell/Texturing/PWTexture.h"

namespace tonaro {

InstrLibrary& InstrLibrary::sharedInstance() {
    static InstrLibrary instance;
    return instance;
}

std::shared_ptr<PWTexture> InstrLibrary::getIconOfInstr(const Instrument* /*instr*/) const {
    return nullptr;
}

std::shared_ptr<Instrument> InstrLibrary::getCopyOfInstr(const Instrument& instr, MidiTrack* /*track*/) const {
    auto copy = std::make_shared<Instrument>(instr.type());
    copy->setInstrId(instr.instrId());
    copy->setCategory(instr.category());
    copy->setName(instr.name());
    copy->setDefaultAttack(instr.defaultAttack());
    copy->setDefaultRelease(instr.defaultRelease());
    copy->setIsSamplerInstr(instr.isSamplerInstr());
    if (const auto* synth = dynamic_cast<const Synthelle*>(instr.synth().get())) {
        auto synthCopy = std::make_shared<Synthelle>();
        synthCopy->setPresetName(synth->presetName());
        copy->setSynth(std::move(synthCopy));
    }
    return copy;
}

Metronome& InstrLibrary::metronome() {
    static Metronome* metronome = new Metronome(); // lives for the process
    return *metronome;
}

} // namespace tonaro
