#include "Model/Instr/InstrLibrary.h"

#include "Pixwell/Texturing/PWTexture.h"

namespace tonaro {

InstrLibrary& InstrLibrary::sharedInstance() {
    static InstrLibrary instance;
    return instance;
}

std::shared_ptr<PWTexture> InstrLibrary::getIconOfInstr(const Instrument* /*instr*/) const {
    return nullptr;
}

} // namespace tonaro
