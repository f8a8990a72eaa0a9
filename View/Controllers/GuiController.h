#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Pixwell/Rendering/PWDelegate.h"
#include "View/Common/ViewLife.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class AudioEditorView;
class AutomationEditorView;
class DragAndDropView;
class EffectRackView;
class GuiConstants;
class HelpView;
class InputView;
class InstrRackView;
class MidiEffectView;
class InspectorView;
class MenuBarView;
class MidiEditorView;
class MixerView;
class NotepadView;
class Pixwell;
class PopupController;
class PWTouch;
class SamplerEditorView;
class SetupView;
class Sonnery;
class ToolBarView;
class TrackListView;
class TrovaryView;
class ViewTemplate;

/** Owns the top-level views, routes every touch to the popup or view that must receive
    it, lays out the menu bar and the arrange view, and once per frame drives what needs a
    steady clock (layout while views animate, level metering). Main thread only, as are its
    views: preRender runs on the render thread, only reads which views animate and queues the
    frame's layout step on the main queue; the touches come from the root view controller's
    touch queue and are routed on the main thread. */
class GuiController final : public PWDelegate {
public:
    /** The top-level views; a view that is not there is null. */
    struct Views {
        std::shared_ptr<ViewTemplate> menuBarView;
        std::shared_ptr<ViewTemplate> toolBarView;
        std::shared_ptr<TrackListView> trackListView;
        std::shared_ptr<TrovaryView> trovaryView;
        std::shared_ptr<DragAndDropView> dragAndDropView;
        std::shared_ptr<SamplerEditorView> samplerEditorView;
        std::shared_ptr<MidiEditorView> midiEditorView;
        std::shared_ptr<AudioEditorView> audioEditorView;
        std::shared_ptr<AutomationEditorView> automationEditorView;
        std::shared_ptr<EffectRackView> effectRackView;
        std::shared_ptr<MixerView> mixerView;
        std::shared_ptr<InputView> inputView;
        std::shared_ptr<MidiEffectView> midiEffectView;
        std::shared_ptr<InstrRackView> instrRackView;
        std::shared_ptr<InspectorView> inspectorView;
        // The settings, the help and the notepad
        std::shared_ptr<SetupView> setupView;
        std::shared_ptr<HelpView> helpView;
        std::shared_ptr<NotepadView> notepadView;
    };

    /** Frames between two level notices while the engine runs. */
    static constexpr uint8_t kLevelMeteringFrames = 3;
    /** Idle frames during which the meters keep falling. */
    static constexpr uint8_t kLevelCooldownFrames = 29;

    /** Creates the views on the shared scene-graph root and lays them out. */
    GuiController();
    /** With views, root, popups, constants and engine of the caller's (tests). */
    GuiController(Views views, Pixwell& pixwell, PopupController& popups, const GuiConstants& constants,
                  Sonnery* sonnery);
    /** Takes itself from the root's render thread first: no preRender() runs on the views once
        they begin to go. */
    ~GuiController() override;
    GuiController(const GuiController&) = delete;
    GuiController& operator=(const GuiController&) = delete;

    /** Layout entries whose height caps how far a bottom panel pushes the arrange view up. */
    static constexpr uint32_t kTrovaryCapEntry = 1054;
    static constexpr uint32_t kEffectRackCapEntry = 739;
    static constexpr uint32_t kMidiEditorCapEntry = 986;
    static constexpr uint32_t kAudioEditorCapEntry = 1004;
    static constexpr uint32_t kAutomationEditorCapEntry = 1025;
    static constexpr uint32_t kMixerCapEntry = 956;
    static constexpr uint32_t kSetupCapEntry = 1100;
    static constexpr uint32_t kNotepadCapEntry = 1123;

    /** Render thread. Once per frame: notes which followed views animate, queues frameStep on
        the main queue (while none waits there) and posts the level notices; changes no view. */
    void preRender() override;
    /** Main thread. A frame's layout: views follow the animations the frames since the last
        step saw (and once more after their last step), their scrolling and glides. */
    void frameStep();
    /** Places the menu bar and the arrange view; also on "updateScreenLayout". */
    void updateLayout();

    // Touch queue: each touch is routed on the main thread, which owns the views, while the
    // queue waits, so touches keep their order with each other and with the main queue's work
    // (typing that came before them, notices their handlers post).

    void touchBegan(const PWTouch& touch);
    void touchMoved(const PWTouch& touch);
    /** A cancelled touch arrives here too. */
    void touchEnded(const PWTouch& touch);

    void didReceiveMemoryWarning() {}
    /** The input monitor meters while the mixer is shown or the inspector shows its channel
        section; also on "updateLevelMeteringRequirement". */
    void updateLevelMeteringRequirement();

    ViewTemplate* menuBarView() const { return views_.menuBarView.get(); }
    ViewTemplate* toolBarView() const { return views_.toolBarView.get(); }
    TrackListView* trackListView() const;
    TrovaryView* trovaryView() const { return views_.trovaryView.get(); }
    EffectRackView* effectRackView() const { return views_.effectRackView.get(); }
    MidiEffectView* midiEffectView() const { return views_.midiEffectView.get(); }
    MixerView* mixerView() const { return views_.mixerView.get(); }
    MidiEditorView* midiEditorView() const { return views_.midiEditorView.get(); }
    AutomationEditorView* automationEditorView() const { return views_.automationEditorView.get(); }
    InputView* inputView() const { return views_.inputView.get(); }
    InstrRackView* instrRackView() const { return views_.instrRackView.get(); }
    InspectorView* inspectorView() const { return views_.inspectorView.get(); }
    SetupView* setupView() const { return views_.setupView.get(); }
    HelpView* helpView() const { return views_.helpView.get(); }
    NotepadView* notepadView() const { return views_.notepadView.get(); }
    /** After the start-up project has loaded: the inspector slides out with a selected track. */
    void extendInspectorIfTrackIsSelected();
    /** The views that take part in touch routing, first tried first. */
    const std::vector<ViewTemplate*>& touchableViews() const { return touchableViews_; }

private:
    enum class Phase { Began, Moved, Ended };

    struct BottomPanel {
        ViewTemplate* view;
        uint32_t capEntry;
        /** Its height adds to the cap's (0: none). */
        uint32_t capExtraEntry = 0;
    };

    static Views createViews();
    /** The panels that slide in from the bottom, with the entries of their caps. */
    std::vector<BottomPanel> bottomPanels() const;
    /** The top of the highest visible bottom panel, each counted up to its cap. */
    float bottomOfArrangeView() const;
    /** What a frame step follows: the views whose animations it was seen for. */
    enum Follow : uint32_t {
        kFollowLayout = 1,        // a view whose frame the layout follows
        kFollowInputKeys = 2,     // the input panel's keyboard glides
        kFollowInputSides = 4,    // the input panel's side groups slide
        kFollowInputPanel = 8,    // the input panel's own height
        kFollowSamplerKeys = 16,  // the sampler keyboard glides
        kFollowInstrRack = 32,    // the instrument rack's slide
        kFollowEffectRack = 64,   // the effect rack's slide
        kFollowMidiEffects = 128, // the MIDI-effect rack's slide
    };
    /** A view whose frame the layout follows is animating. */
    bool isLayoutAnimating() const;
    /** Render thread. The follows due in this frame: those animating now and those whose last
        step was in the frame before. */
    uint32_t animatedFollows();
    /** The effect rack follows its sliding frame and scrolling list. */
    void followEffectRack(uint32_t due);
    /** The MIDI-effect rack sits on a moving input panel and follows its own slide. */
    void followMidiEffectView(uint32_t due);
    /** The instrument rack on the input panel's animated height, its own slide and its list. */
    void followInstrRack(uint32_t due);
    /** The play area follows sliding side groups; the minimap a gliding keyboard. */
    void followInputView(uint32_t due);
    /** The sampler keyboard's minimap follows its gliding keys, once more after the glide. */
    void followSamplerKeyboard(uint32_t due);
    /** The input panel's cap: less beside a hosted instrument's view. */
    uint32_t inputViewCapEntry() const;
    /** One step of each ruler's animated range change; with the MIDI editor
        shown, also of its key glide, its lane-height easing and its list's scroll bar. */
    void scrollRulers();
    /** The audio editor's waveform glide and its playhead while the preview plays. */
    void followAudioEditor();
    /** Gives the views their peers. */
    void wireViews();
    /** The media browser while it claims every touch: true when it took the touch. */
    bool routeToExclusiveView(Phase phase, const PWTouch& touch);
    /** Popup steps of the routing: true when the touch went to the front popup. */
    bool routeToPopup(Phase phase, const PWTouch& touch);
    void deliver(ViewTemplate& view, Phase phase, const PWTouch& touch);
    /** Main thread. The routing of each phase. */
    void routeBegan(const PWTouch& touch);
    void routeMoved(const PWTouch& touch);
    void routeEnded(const PWTouch& touch);
    void levelMetering();
    void postLevels(bool cooldown);
    /** A touch elsewhere closes an insert panel of the mixer that is not in use. */
    void closeUnusedMixerInserts(const ViewTemplate* receiver);

    Views views_;
    Pixwell& pixwell_;
    PopupController& popupController_;
    const GuiConstants& constants_;
    Sonnery* sonnery_; // null: the shared engine
    std::vector<ViewTemplate*> touchableViews_;
    platform::ObserverToken layoutObserver_;
    platform::ObserverToken meteringObserver_;

    std::shared_ptr<ViewLife<GuiController>> life_ = std::make_shared<ViewLife<GuiController>>(this);
    std::atomic<bool> frameStepQueued_{false};
    /** Follows the frames saw since the last step took them (render thread to main thread). */
    std::atomic<uint32_t> followsDue_{0};

    // preRender state (render thread)
    uint32_t animatedLastFrame_ = kFollowLayout; // the first frame lays out once
    uint8_t meteringFrames_ = 0;
    uint8_t idleFrames_ = 0;
    bool cooldownEnded_ = false;
};

} // namespace tonaro
