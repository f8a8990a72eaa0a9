#pragma once
// A MIDI controller number, optionally with an "off" entry at -1.

#include "sonvar/core/ParameterTypeInt.h"

namespace Sonvar {

/** min -1 with an off text, else 0; max from the controller range text's largest "a:b" bound, else 129
    (short list) or 146. */
class ParameterTypeMidiController final : public ParameterTypeInt {
    BRIMVALE_CLASS(ParameterTypeMidiController, ParameterTypeInt)
public:
    ParameterTypeMidiController(bool shortList, std::u16string controllerSpec, std::u16string offText);

    bool shortList() const { return shortList_; }
    const std::u16string& controllerSpec() const { return controllerSpec_; }
    const std::u16string& offText() const { return offText_; }

    /** The plain value in decimal. */
    bool toString(double normalized, char16_t* buffer, int32_t length) const override;
    /** The first integer in the text. */
    bool fromString(const char16_t* text, double& normalized) const override;
    /** A controller menu value given this type's controller range text. */
    Brimvale::Binding::Value* createValue() override;
    ParameterType* clone() const override { return new ParameterTypeMidiController(*this); }

private:
    static constexpr int32_t kShortListMax = 129;
    static constexpr int32_t kFullListMax = 146;

    static int32_t maxFor(bool shortList, const std::u16string& spec, int32_t min);
    static int32_t largestSpecBound(const std::u16string& spec, int32_t start);

    bool shortList_;
    std::u16string controllerSpec_;
    std::u16string offText_;
};

} // namespace Sonvar
