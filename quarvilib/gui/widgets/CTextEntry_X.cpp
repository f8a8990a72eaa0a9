/*
 * Hands entered text to the first registration's algorithm, first as the parameter's value string
 * and then for conversion, whose chain is the result.
 */
#include "quarvilib/gui/widgets/CTextEntry_X.h"

#include <cstring>

#include "quarvilib/params/ZCParamRegistrationData.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

CTextEntry_X::CTextEntry_X(CStandardGUI_X* owner) : CToggle_X(owner) {
    SetAcceptableCharactersForTextEntry(kAcceptableCharacters);
}

CTextEntry_X::Buffer* CTextEntry_X::EnterTextSelf(const char* text, int& result) {
    if (GetRegistrations().empty() || text == nullptr) return nullptr;
    const ZCParamRegistrationData& registration = GetRegistrations().front();
    cALGORITHM* algorithm = registration.GetAlgorithm();
    const unsigned long index = registration.GetParamIndex();
    // Returns before touching result when there is no algorithm or the index is past its
    // parameters.
    if (algorithm == nullptr || index >= algorithm->GetNumParams()) return nullptr;
    ZCFixedString<127> current;
    algorithm->GetParamValueString(index, current);
    // Unchanged text ends here, so neither the stored string nor the conversion runs.
    if (std::strcmp(current.c_str(), text) == 0) return nullptr;
    algorithm->SetParamValueString(index, text);
    return algorithm->UpdateParamFromText(index, text, result);
}

} // namespace qrQuarviV12_6_0_140
