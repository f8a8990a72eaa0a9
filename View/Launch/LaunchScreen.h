#pragma once

namespace tonaro {

class Pixwell;
class PWNodeGroup;

/** What the screen shows until the app is ready: a backdrop with a spinner mark, above
    every view. Shown and hidden on the main thread. */
class LaunchScreen final {
public:
    /** Above the popups. */
    static constexpr unsigned kDepth = 30;

    explicit LaunchScreen(Pixwell& pixwell) : pixwell_(pixwell) {}
    ~LaunchScreen() { hideUILaunchImage(); }
    LaunchScreen(const LaunchScreen&) = delete;
    LaunchScreen& operator=(const LaunchScreen&) = delete;

    void showUILaunchImage();
    /** A second call does nothing. */
    void hideUILaunchImage();
    bool isShown() const { return group_ != nullptr; }

private:
    Pixwell& pixwell_;
    PWNodeGroup* group_ = nullptr; // owned by the scene-graph root while shown
};

} // namespace tonaro
