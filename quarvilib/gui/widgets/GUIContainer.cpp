#include "quarvilib/gui/widgets/GUIContainer.h"

#include "quarvilib/gui/CStandardGUI_X.h"

namespace qrQuarviV12_6_0_140 {

ZTResContainerType*& GUIContainerOf(CStandardGUI_X* owner) {
    static ZTResContainerType* none = nullptr;
    return owner != nullptr ? owner->ResourceContainerRef() : none;
}

} // namespace qrQuarviV12_6_0_140
