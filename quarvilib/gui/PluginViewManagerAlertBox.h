#pragma once
// The plug-in view manager's modal alert, in the smallest form its callers need: an alert over
// platform/Dialogs.h with an OK button and, when asked, a cancel button.
#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace platform {
class View;
}

namespace qrQuarviV12_6_0_140::PluginViewManager {

struct ZCAlertBoxOptions {
    ZCFixedString<127> title;
    ZCFixedString<2047> message;
    ZCFixedString<63> okCaption{"OK"};
    bool showCancel = false;
    /** The view to present over; may be null. Not owned. */
    const platform::View* view = nullptr;
};

/** Main thread; waits for the answer. 0 after OK; -2 after Cancel or when no button was pressed. */
int AlertBox(const ZCAlertBoxOptions& options);

} // namespace qrQuarviV12_6_0_140::PluginViewManager
