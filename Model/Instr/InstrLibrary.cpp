#include "Model/Instr/InstrLibrary.h"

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

Metronome& InstrLibrary::metronome() {
    static Metronome* metronome = new Metronome(); // lives for the process
    return *metronome;
}

} // namespace tonaro
