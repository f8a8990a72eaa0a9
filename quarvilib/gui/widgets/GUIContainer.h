#pragma once
// The resource container a control's images load from.

namespace qrQuarviV12_6_0_140 {

class CStandardGUI_X;
struct ZTResContainerType;

/** The GUI's container, or a null one for a control without a GUI. */
ZTResContainerType*& GUIContainerOf(CStandardGUI_X* owner);

} // namespace qrQuarviV12_6_0_140
