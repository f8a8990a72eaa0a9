#pragma once
// Shared fixture of the instrument rack's and panels' tests: the input panel's fixture (layout
// class 0 on a 1024 x 768 scene, the shared song, recorded note events) with gestures
// through a view, undo counting and notice recording.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Model/Project/Project.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Controllers/ViewTemplate.h"
#include "platform/NotificationCenter.h"
#include "tests/View/Input/InputTestSupport.h"

namespace tonaro::test {

using platform::CGPoint;
using platform::CGRect;

inline CGPoint centreOf(const CGRect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

/** The notices of some names, in posting order. */
class NoticeLog {
public:
    explicit NoticeLog(std::initializer_list<const char*> names) {
        for (const char* name : names)
            tokens_.push_back(platform::NotificationCenter::defaultCenter().observe(
                name, nullptr, [this, name](const platform::Notification& n) {
                    std::lock_guard guard(lock_);
                    names_.push_back(name);
                    infos_.push_back(n.userInfo);
                }));
    }
    std::vector<std::string> take() {
        std::lock_guard guard(lock_);
        std::vector<std::string> out;
        out.swap(names_);
        infos_.clear();
        return out;
    }
    std::vector<std::string> names() {
        std::lock_guard guard(lock_);
        return names_;
    }
    platform::UserInfo lastInfo() {
        std::lock_guard guard(lock_);
        return infos_.empty() ? platform::UserInfo{} : infos_.back();
    }
    size_t count(const std::string& name) {
        std::lock_guard guard(lock_);
        return size_t(std::count(names_.begin(), names_.end(), name));
    }

private:
    std::mutex lock_;
    std::vector<std::string> names_;       // guarded by lock_
    std::vector<platform::UserInfo> infos_; // guarded by lock_
    std::vector<platform::ObserverToken> tokens_;
};

class InstrFixture : public InputFixture {
protected:
    /** One finger from `from` over `steps` moves to `to`, through the view. */
    void drag(ViewTemplate& view, CGPoint from, CGPoint to, int steps = 4) {
        const std::shared_ptr<PWTouch> t = fingers.down(from);
        view.touchBegan(*t);
        for (int i = 1; i <= steps; ++i) {
            fingers.move(t, {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
            view.touchMoved(*t);
        }
        fingers.lift(t, to);
        view.touchEnded(*t);
        fingers.release(t);
    }
    void tap(ViewTemplate& view, CGPoint p) { drag(view, p, p, 0); }

    /** The undo cursor once every background save has run. */
    static uint32_t undoCursor() {
        Project::sharedInstance().waitForBackgroundSaves();
        return Project::sharedInstance().undoManager().cursor();
    }
    static std::string nextUndoText() {
        Project::sharedInstance().waitForBackgroundSaves();
        return Project::sharedInstance().undoManager().getDescriptionForNextUndo().value_or("");
    }
};

} // namespace tonaro::test
