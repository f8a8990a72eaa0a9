#pragma once
// The options of one control registration: gestures, modifiers, role and drag-and-drop.

#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZCPoint2D.h"
#include "quarvilib/params/ERegisterType.h"

namespace qrQuarviV12_6_0_140 {

/** The drag-and-drop settings of a registration (-1: unset). */
struct sDragDropValues {
    static constexpr int32_t kDefaultHoverDelay = 1000;

    int32_t dragID = -1;
    int32_t group = -1;
    ZCPoint2D<short> hotspot{-1, -1};
    int16_t highlightImage = -1;
    int16_t hoverImage = -1;
    int16_t handleImage = -1;
    bool setOnHover = false;
    int32_t hoverDelay = kDefaultHoverDelay;
};

/** Value type; copied whole. */
class ZCRegisterInfo {
public:
    /** Everything cleared, drag-drop defaults, `ignoreLRB` stored. */
    explicit ZCRegisterInfo(bool ignoreLRB = false);
    /** Cleared, then that one type and the four modifiers (null: none pressed). */
    ZCRegisterInfo(ERegisterType type, const bool* modifiers);

    /** Types, modifiers, ignoreLRB and role; the drag-drop values stay. */
    void Clear();
    bool CompareRegisterTypes(const ZTRegisterTypes& types) const { return registerTypes == types; }
    /** All four equal; null compares with none pressed. */
    bool CompareParamModifiers(const bool* modifiers) const;
    /** Merges a record: identifiers, group and hover settings are taken, a hotspot once set and
        images the new record leaves unset survive. */
    void SetDragDropValues(sDragDropValues values);

    ZTRegisterTypes registerTypes;
    bool modifiers[kModifierCount] = {false, false, false, false};
    bool ignoreLRB = false;
    ZCFixedString<63> role;
    sDragDropValues dragDropValues;
};

} // namespace qrQuarviV12_6_0_140
