#pragma once

#include <atomic>
#include <cstdint>

#include "View/Controllers/ViewTemplate.h"
#include "View/Popup/EditRefusalWhileRebuilding.h"
#include "View/Popup/RefusableGesture.h"

namespace tonaro {

class PWNode;
class PWNodeGroup;

/** The base of the instrument rack's panels: a root group inside the rack's own group (or at a
    depth of the scene-graph root), shown by the rack when the selected MIDI track's instrument
    is of the panel's kind, refreshed by `update`. Threads: the main thread's (ViewTemplate); a
    panel's background pictures load and unload on the render thread
    (setVisibleLoadingPictures). */
class InstrPanelView : public ViewTemplate {
public:
    /** Root group at `z` of `parent` (the scene-graph root for none), hidden. */
    InstrPanelView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);
    /** Refreshes what the panel shows from the selected MIDI track. */
    virtual void update() {}
    /** Screen point minus the root group's absolute position. */
    platform::CGPoint panelPoint(platform::CGPoint scene) const;

protected:
    /** The nodes every panel's menu bar starts with. */
    struct MenuBarNodes {
        PWNodeGroup* group;
        PWNode* background;
        PWNode* leftDivider;
        PWNode* btnBrowser;
    };
    /** The menu bar's group at z 2 with its background, left divider and browser button. */
    MenuBarNodes addMenuBar();
    /** A picture under the rack's menu bar (`setFrame` sizes it); loaded only while shown. */
    void addFillingBackground(const char* texture);
    /** The frame, with the filling background below the menu bar. */
    void setFrameFillingBackground(const platform::CGRect& frame);
    /** Render thread. Loads or unloads the picture `node` shows in state 0, if any. */
    static void setPictureLoaded(const PWNode* node, bool load);
    /** Shows or hides on the main thread, the filling background's picture loaded after the
        frame before showing, unloaded after the frame after hiding. */
    void setVisibleLoadingBackground(bool visible);
    /** Main thread: a touch began; nothing of its gesture is refused yet. */
    void editGestureBegan() { gesture_.begin(); }
    /** Main thread: a change of the touch's gesture (a knob, slider or handle dragged) is refused
        from the first that meets a rebuild of the song to the gesture's end; told once. */
    bool gestureRefused() { return gesture_.refused(refusal_); }
    /** Any thread: a single edit (a button, a choice) is refused and told while the song is
        being rebuilt. */
    static bool editRefused();

private:
    EditRefusalWhileRebuilding refusal_; // the shared project's rebuilds
    RefusableGesture gesture_;            // main thread: the edits of the touch in progress
    PWNode* fillingBg_ = nullptr;
    std::atomic<bool> backgroundShownRequested_{false};
};

} // namespace tonaro
