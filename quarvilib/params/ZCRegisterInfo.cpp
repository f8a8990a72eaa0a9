/*
 * Builds, clears, compares and merges the options of one control registration; both constructors
 * start from Clear, which leaves the drag-drop record to its member initialisers.
 */
#include "quarvilib/params/ZCRegisterInfo.h"

namespace qrQuarviV12_6_0_140 {

ZCRegisterInfo::ZCRegisterInfo(bool ignore) {
    Clear();
    // Stored after Clear, which would reset it to false.
    ignoreLRB = ignore;
}

ZCRegisterInfo::ZCRegisterInfo(ERegisterType type, const bool* pressed) {
    Clear();
    registerTypes.set(RegisterTypeBit(type));
    if (pressed != nullptr)
        for (int index = 0; index < kModifierCount; ++index)
            modifiers[index] = pressed[index];
}

void ZCRegisterInfo::Clear() {
    registerTypes.clear();
    for (bool& modifier : modifiers)
        modifier = false;
    ignoreLRB = false;
    role.clear();
}

bool ZCRegisterInfo::CompareParamModifiers(const bool* pressed) const {
    for (int index = 0; index < kModifierCount; ++index)
        if (modifiers[index] != (pressed != nullptr && pressed[index])) return false;
    return true;
}

void ZCRegisterInfo::SetDragDropValues(sDragDropValues values) {
    const sDragDropValues old = dragDropValues;
    dragDropValues = values;
    // Only the horizontal part tells whether a hotspot was set: an old {5, -1} is kept, an old
    // {-1, 5} gives way.
    if (old.hotspot.h != -1) dragDropValues.hotspot = old.hotspot;
    // With an old image 7, an incoming -1 becomes 7 and an incoming 9 stays 9.
    auto keep = [](int16_t oldImage, int16_t& image) {
        if (oldImage != -1 && image == -1) image = oldImage;
    };
    keep(old.highlightImage, dragDropValues.highlightImage);
    keep(old.hoverImage, dragDropValues.hoverImage);
    keep(old.handleImage, dragDropValues.handleImage);
}

} // namespace qrQuarviV12_6_0_140
