#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Pixwell/Touch/PWTouch.h"
#include "View/Controllers/ViewTemplate.h"
#include "View/TrackList/TrackListView.h"
#include "platform/Dispatch.h"
#include "platform/Screen.h"

namespace tonaro::testing {

/** The main screen a test sets, restored afterwards. */
struct ScreenForTest {
    explicit ScreenForTest(platform::ScreenInfo info) { platform::Screen::setMainForTesting(info); }
    ~ScreenForTest() { platform::Screen::setMainForTesting(std::nullopt); }
};

/** Touch events as "view phase id" texts, in order (any thread); one that came off the main
    thread, which owns the views, says so. */
class TouchLog {
public:
    void add(std::string event) {
        if (!platform::isMainThread()) event += " (off the main thread)";
        std::lock_guard guard(lock_);
        events_.push_back(std::move(event));
    }
    std::vector<std::string> events() const {
        std::lock_guard guard(lock_);
        return events_;
    }

private:
    mutable std::mutex lock_;
    std::vector<std::string> events_;
};

/** A top-level view with a root group at `z` that logs its touches. */
class RecordingView : public ViewTemplate {
public:
    RecordingView(Pixwell& pixwell, std::string name, TouchLog& log, uint16_t z)
        : ViewTemplate(pixwell), name_(std::move(name)), log_(log) {
        createRootGroupAtZ(z);
    }
    void touchBegan(const PWTouch& t) override {
        ViewTemplate::touchBegan(t);
        log_.add(name_ + " began " + std::to_string(t.touchId()) + where(t));
    }
    void touchMoved(const PWTouch& t) override { log_.add(name_ + " moved " + std::to_string(t.touchId()) + where(t)); }
    void touchEnded(const PWTouch& t) override {
        ViewTemplate::touchEnded(t);
        log_.add(name_ + " ended " + std::to_string(t.touchId()) + where(t));
    }
    /** Entries end with " at x,y from x,y": the touch's scene position and where it started. */
    void setLogsPositions(bool on) { logsPositions_ = on; }

private:
    std::string where(const PWTouch& t) const {
        if (!logsPositions_) return {};
        const auto text = [](platform::CGPoint p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); };
        return " at " + text(t.pos()) + " from " + text(t.posStart());
    }

    std::string name_;
    TouchLog& log_;
    bool logsPositions_ = false;
};

/** The track list's minimal form that also logs its touches and the closing of its panel. */
class RecordingTrackList final : public TrackListView {
public:
    RecordingTrackList(Pixwell& pixwell, TouchLog& log) : TrackListView(pixwell), log_(log) {}
    void touchBegan(const PWTouch& t) override {
        TrackListView::touchBegan(t);
        log_.add("tracks began " + std::to_string(t.touchId()));
    }
    void touchMoved(const PWTouch& t) override { log_.add("tracks moved " + std::to_string(t.touchId())); }
    void touchEnded(const PWTouch& t) override {
        TrackListView::touchEnded(t);
        log_.add("tracks ended " + std::to_string(t.touchId()));
    }
    void closeAddTrackPanel() override { log_.add("closeAddTrackPanel"); }

private:
    TouchLog& log_;
};

} // namespace tonaro::testing
