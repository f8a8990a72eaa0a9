#include "sonvar/voice/MidiControllerValue.h"

namespace Sonvar {

MidiControllerValue::MidiControllerValue(bool shortList, std::u16string offText)
    : UMenuValue(nullptr, kTagMode), offText_(std::move(offText)), shortList_(shortList),
      bound_(shortList ? kShortListBound : kFullListBound) {}

void MidiControllerValue::setSpec(const std::u16string& spec) {
    spec_ = spec;
    setIntMin(-1);
    setIntMax(bound_);
}

} // namespace Sonvar
