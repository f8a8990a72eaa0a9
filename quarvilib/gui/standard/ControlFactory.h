#pragma once
// The controls and toolbar buttons a standard GUI makes by the class names of its GUI-XML.
#include <memory>

#include "quarvilib/foundation/strings/ZCFixedStringBase.h"

namespace qrQuarviV12_6_0_140 {

class CStandardGUI_X;
class ZCGUIControl;

/** A new control of that class name (exact letter case) for the GUI, not yet read; null for a
    name that is not in the table, or whose class is not part of this library yet (one line is
    logged then). */
std::unique_ptr<ZCGUIControl> CreateDefaultControls(const ZCFixedStringBase& className, CStandardGUI_X* gui);
/** A new toolbar button of that kind; "Switch" and "Load" follow "UseNewPresetMechanism". */
std::unique_ptr<ZCGUIControl> CreateDefaultToolbarButtons(const ZCFixedStringBase& kind, CStandardGUI_X* gui);

/** The class a control name stands for; null for a name not in the table. */
const char* DefaultControlClassName(const char* className);
/** The button class a toolbar kind stands for with or without the new preset mechanism. */
const char* DefaultToolbarButtonClassName(const char* kind, bool newPresetMechanism);

void ForceExport();

} // namespace qrQuarviV12_6_0_140
