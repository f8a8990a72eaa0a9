#include "Model/Instr/InstrLibrary.h"

#include "Model/Instr/Instrument.h"
#include "Pixwell/Texturing/PWTexture.h"

namespace tonaro {

InstrLibrary& InstrLibrary::sharedInstance() {
    static InstrLibrary instance;
    return instance;
}

std::shared_ptr<PWTexture> InstrLibrary::getIconOfInstr(const Instrument* /*instr*/) const {
    return nullptr;
}

std::shared_ptr<Instrument> InstrLibrary::getInstrWithId(uint32_t instrId) const {
    const auto it = instruments_.find(instrId);
    return it == instruments_.end() ? nullptr : it->second;
}

void InstrLibrary::addInstr(std::shared_ptr<Instrument> instr) {
    if (instr) instruments_[instr->instrId()] = std::move(instr);
}

} // namespace tonaro
