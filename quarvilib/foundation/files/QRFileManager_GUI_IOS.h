#pragma once
// The state of one save panel: the panel, its result, the suggested name and the view it is
// attached to.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "quarvilib/foundation/files/QRNSSavePanel.h"

namespace platform {
class View;
}

namespace qrQuarviV12_6_0_140 {

namespace FM {
struct ZCDialogCreationOptions;
}

/** Holds the panel, the name and the view while it lives; the three are read and set as
    whole values under the object's own lock, so any thread may use them. */
class QRFileManager_GUI_IOS {
public:
    /** nullptr without a panel, `error` (when given) then set to eFMWrongParameters. The
        options are not read. */
    static std::unique_ptr<QRFileManager_GUI_IOS> initWithDialog(std::shared_ptr<QRNSSavePanel> dialog,
                                                                 const FM::ZCDialogCreationOptions& options,
                                                                 int32_t* error);

    /** Nothing: the panel is never shown on this platform. */
    void runModalSavingResultsTo(void* reply);
    std::string description() const;

    std::shared_ptr<QRNSSavePanel> dialog() const;
    void setDialog(std::shared_ptr<QRNSSavePanel> dialog);
    int64_t dialogResult() const { return dialogResult_; }
    void setDialogResult(int64_t result) { dialogResult_ = result; }
    std::string suggestedFileName() const;
    void setSuggestedFileName(std::string name);
    std::shared_ptr<const platform::View> attachTo() const;
    void setAttachTo(std::shared_ptr<const platform::View> view);

    int32_t lastError = 0;

private:
    explicit QRFileManager_GUI_IOS(std::shared_ptr<QRNSSavePanel> dialog) : dialog_(std::move(dialog)) {}

    mutable std::mutex lock_;
    std::shared_ptr<QRNSSavePanel> dialog_;          // guarded by lock_
    std::string suggestedFileName_;                  // guarded by lock_
    std::shared_ptr<const platform::View> attachTo_; // guarded by lock_
    int64_t dialogResult_ = 0;
};

} // namespace qrQuarviV12_6_0_140
