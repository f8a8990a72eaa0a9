#pragma once

#include <mutex>
#include <string>

#include "View/Trovary/TrovaryPanel.h"

namespace tonaro {

/** The media browser's share panel. Smallest form: the file to share and the panel's board
    titled "Share", toggled by the browser's share button; the share targets come later. */
class ShareView final : public TrovaryPanel {
public:
    ShareView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
        : TrovaryPanel(pixwell, parent, z, "Share", "popup_icon_share") {}

    std::string path() const {
        std::lock_guard guard(lock_);
        return path_;
    }
    void setPath(std::string path) {
        std::lock_guard guard(lock_);
        path_ = std::move(path);
    }

private:
    mutable std::mutex lock_;
    std::string path_; // guarded by lock_
};

} // namespace tonaro
