#pragma once
// The gestures a control registration reacts to, and the modifier keys it asks for.

#include <cstdint>

#include "quarvilib/foundation/utils/TBitVector.h"

namespace qrQuarviV12_6_0_140 {

/** Register types: bit n of a registration's set stands for type n (taken modulo 64). */
enum class ERegisterType : int {
    None = 0,
    MouseDown = 1,
    MouseUp = 2,
    MouseVertical = 3,
    MouseHorizontal = 4,
    MouseWheelVertical = 5,
    MouseWheelHorizontal = 6,
    MouseDrawVertical = 7,
    MouseDrawHorizontal = 8,
    NoMouseWheelVertical = 9,
    NoMouseWheelHorizontal = 10,
    Reset = 11,
    OptionReset = 12,
    LeftButtonOnly = 13,
    Drag = 14,
    Drop = 15,
    AbsMouseDownVertical = 16,
    AbsMouseDownHorizontal = 17,
    AbsMouseUpVertical = 18,
    AbsMouseUpHorizontal = 19,
    AbsMouseMoveVertical = 20,
    AbsMouseMoveHorizontal = 21,
    FixedState = 22,
    Cyclic = 23,
    ZoomX = 24,
    ZoomY = 25,
    ScrollX = 26,
    ScrollY = 27,
    RadioButton = 28,
    OnOff = 29,
    PopUp = 30,
    PopUpRightButton = 31,
    Snap = 32,
    Graph = 33,
    Vertices = 34,
    LoopStart = 35,
    LoopEnd = 36,
    DisplayOnly = 37,
    TouchPinchVertical = 38,
    TouchPinchHorizontal = 39,
    User1 = 40,
    User2 = 41,
    User3 = 42,
    User4 = 43,
    User5 = 44,
    User6 = 45,
    User7 = 46,
    User8 = 47,
    User9 = 48,
    User10 = 49,
};

using ZTRegisterTypes = TBitVector<unsigned long long>;

inline std::size_t RegisterTypeBit(ERegisterType type) {
    return std::size_t(static_cast<unsigned>(type) % 64u);
}

/** Index into the four modifier booleans of a registration. */
enum class ZEModifier : int { Primary = 0, Secondary = 1, Shift = 2, Alt = 3 };
inline constexpr int kModifierCount = 4;

} // namespace qrQuarviV12_6_0_140
