#pragma once
// The browser's panels on the test browser, tapped through the browser as a finger would,
// and the notices they post.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Trovary/TrovaryPanel.h"
#include "platform/NotificationCenter.h"
#include "tests/View/Trovary/TrovaryTestSupport.h"

namespace tonaro::test {

/** A fake of a platform screen or peer, installed for one test. */
template <typename Base, typename Fake>
struct Installed {
    Fake fake;
    Installed() { Base::install(&fake); }
    ~Installed() { Base::install(nullptr); }
};

struct PanelRig : TrovaryRig {
    PanelRig() {
        browser();
        selected = platform::NotificationCenter::defaultCenter().observe(
            "selectFile", nullptr, [this](const platform::Notification& n) {
                std::lock_guard guard(selectedLock);
                selectedPaths.push_back(n.userInfo.stringValue("path"));
            });
    }

    static platform::CGPoint middleOf(const platform::CGRect& r) {
        return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    }
    void tap(platform::CGPoint p) {
        browser().touchBegan(trovaryTouch(7, p, p, platform::TouchPhase::Began, view));
        browser().touchEnded(trovaryTouch(7, p, p, platform::TouchPhase::Ended, view));
    }
    void tap(PWButton* button) { tap(middleOf(button->getAbsoluteFrame())); }
    /** Shown at once, without its fade. */
    void show(TrovaryPanel& panel) {
        panel.setVisible(true);
        panel.rootGroup()->finishAnimations();
    }
    std::vector<std::string> selectedFiles() {
        std::lock_guard guard(selectedLock);
        return selectedPaths;
    }

    std::mutex selectedLock;
    std::vector<std::string> selectedPaths; // guarded by selectedLock
    platform::ObserverToken selected;
};

} // namespace tonaro::test
