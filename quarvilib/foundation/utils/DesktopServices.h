#pragma once
// Services of desktop platforms: cursors, screens, the clipboard, opening URLs, launching
// applications and file flags. On this platform they do nothing and give fixed answers.

#include <cstdint>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedStringBase.h"
#include "quarvilib/foundation/utils/ZCPoint2D.h"
#include "quarvilib/foundation/utils/ZURect.h"

namespace qrQuarviV12_6_0_140 {
struct ZTResContainerType;
} // namespace qrQuarviV12_6_0_140

namespace qrQuarviV12_6_0_140::Utils {

/** An opaque cursor; none exist on this platform. */
struct ZTCursorType;

// Cursors: every call answers 0 (or no cursor) and changes nothing.
inline int InitCursor() {
    return 0;
}
inline int ShowCursor() {
    return 0;
}
inline int HideCursor() {
    return 0;
}
inline int ResetCursor() {
    return 0;
}
inline bool IsCursorHidden() {
    return false;
}
inline int MoveCursor(const ZCPoint2D<int>&) {
    return 0;
}
/** The point keeps the value the caller gave it. */
inline int GetCursorPos(ZCPoint2D<int>&) {
    return 0;
}
inline int SetCursor(ZTCursorType*) {
    return 0;
}
inline int DisposeCursor(ZTCursorType*) {
    return 0;
}
inline int SetVerticalResizeSystemCursor() {
    return 0;
}
inline int SetHorizontalResizeSystemCursor() {
    return 0;
}
inline int SetHorizontalVerticalResizeSystemCursor() {
    return 0;
}
inline ZTCursorType* GetCurrentCursor() {
    return nullptr;
}
inline ZTCursorType* NewCursor(ZTResContainerType*, int32_t /*identifier*/,
                               const ZCPoint2D<int>& /*hotSpot*/) {
    return nullptr;
}
inline ZTCursorType* NewCursorFromFile(ZTResContainerType*, int32_t /*identifier*/,
                                       const ZCPoint2D<int>& /*hotSpot*/) {
    return nullptr;
}
inline ZTCursorType* NewAniCursor(ZTResContainerType*, int32_t /*identifier*/) {
    return nullptr;
}

// Screens: the outputs are left as they are.
inline void GetScreenRectInPixels(ZURect<int>&) {}
inline void GetAllScreensRectsInPixels(std::vector<ZURect<int>>&) {}

inline int CopyStringToClipboard(const ZCFixedStringBase&) {
    return 0;
}
/** Opens nothing: -1. */
inline int OpenURL(const ZCFixedStringBase&) {
    return -1;
}
/** Launches nothing: -1. */
inline int LaunchFromPath(const ZCFixedStringBase&) {
    return -1;
}
/** Files have no such flags here: -1. */
inline int SetFinderFlags(const ZCFixedStringBase& /*path*/, uint32_t /*flags*/, uint32_t /*mask*/) {
    return -1;
}

} // namespace qrQuarviV12_6_0_140::Utils
