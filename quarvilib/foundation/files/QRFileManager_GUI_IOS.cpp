/*
 * Keeps the state of a save dialog that is not shown, and describes it as text. The accessors for
 * the panel, the name and the view copy or exchange one value under the lock, and description
 * builds its text from such copies.
 */
#include "quarvilib/foundation/files/QRFileManager_GUI_IOS.h"

#include <cinttypes>
#include <cstdio>
#include <utility>

#include "quarvilib/foundation/errors/ErrorCodes.h"

namespace qrQuarviV12_6_0_140 {
namespace {

/** An object's text: its address, or "(null)". */
std::string objectText(const void* object) {
    if (!object) return "(null)";
    char text[32];
    std::snprintf(text, sizeof text, "%p", object);
    return text;
}

} // namespace

std::unique_ptr<QRFileManager_GUI_IOS>
QRFileManager_GUI_IOS::initWithDialog(std::shared_ptr<QRNSSavePanel> dialog,
                                      const FM::ZCDialogCreationOptions&, int32_t* error) {
    if (!dialog) {
        if (error) *error = eFMWrongParameters;
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<QRFileManager_GUI_IOS>(new QRFileManager_GUI_IOS(std::move(dialog)));
}

void QRFileManager_GUI_IOS::runModalSavingResultsTo(void*) {}

// Must be called without lock_ held, as the getters take that non-recursive mutex themselves. Each
// takes it separately, so the parts may stem from different moments if another thread sets values
// in between.
std::string QRFileManager_GUI_IOS::description() const {
    const std::shared_ptr<QRNSSavePanel> panel = dialog();
    const std::string name = suggestedFileName();
    const std::shared_ptr<const platform::View> view = attachTo();
    const std::string startFolder = panel && !panel->directory().empty() ? panel->directory() : "(null)";
    // Large enough for the extremes: 8 characters of label and 20 of number, then 7 and 11, make
    // 46 plus the terminator.
    char result[64];
    std::snprintf(result, sizeof result, " result:%" PRId64 " error:%d", int64_t(dialogResult_),
                  int(lastError));
    return "Dialog:" + objectText(panel.get()) +
           " of class:" + (panel ? QRNSSavePanel::className() : "(null)") + ", start at:" + startFolder +
           " file:" + (name.empty() ? "(null)" : name) + " parent window:" + objectText(view.get()) + result;
}

std::shared_ptr<QRNSSavePanel> QRFileManager_GUI_IOS::dialog() const {
    std::lock_guard guard(lock_);
    return dialog_;
}

void QRFileManager_GUI_IOS::setDialog(std::shared_ptr<QRNSSavePanel> dialog) {
    // Declared before the guard, so it is destroyed after the guard has unlocked. If this was the
    // last owner, the panel's destructor then runs without the lock.
    std::shared_ptr<QRNSSavePanel> previous; // released outside the lock
    std::lock_guard guard(lock_);
    previous = std::exchange(dialog_, std::move(dialog));
}

std::string QRFileManager_GUI_IOS::suggestedFileName() const {
    std::lock_guard guard(lock_);
    return suggestedFileName_;
}

void QRFileManager_GUI_IOS::setSuggestedFileName(std::string name) {
    std::lock_guard guard(lock_);
    suggestedFileName_ = std::move(name);
}

std::shared_ptr<const platform::View> QRFileManager_GUI_IOS::attachTo() const {
    std::lock_guard guard(lock_);
    return attachTo_;
}

void QRFileManager_GUI_IOS::setAttachTo(std::shared_ptr<const platform::View> view) {
    // The order of declaration matters as in setDialog: the view may be destroyed here, and that
    // must happen after unlocking.
    std::shared_ptr<const platform::View> previous; // released outside the lock
    std::lock_guard guard(lock_);
    previous = std::exchange(attachTo_, std::move(view));
}

} // namespace qrQuarviV12_6_0_140
