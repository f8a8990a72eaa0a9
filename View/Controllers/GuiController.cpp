/*
 * Owns the app's views, lays them out together and routes touches to them. Once per rendered frame
 * the render thread steps the level metering and queues at most one layout step on the main queue;
 * that step takes the follow bits gathered since the last one and lets the views catch up with
 * their animations and scrolling. Touches go to the top popup first, then to a view claiming
 * exclusive touch, then through a list in fixed priority order. The threads share only atomics for
 * this, and a shared life object keeps a late step off a destroyed controller.
 */
#include "View/Controllers/GuiController.h"

#include <algorithm>
#include <cmath>

#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Input/SNInputMonitor.h"
#include "Sonnery/Sonnery.h"
#include "View/AudioEditor/AudioEditorView.h"
#include "View/AutomationEditor/AutomationEditorView.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectRackView.h"
#include "View/Effects/MidiEffectView.h"
#include "View/Help/HelpView.h"
#include "View/Input/InputView.h"
#include "View/Input/KeyboardView.h"
#include "View/Input/PadDrumEditView.h"
#include "View/Input/PadView.h"
#include "View/Inspector/InspectorChannel.h"
#include "View/Inspector/InspectorView.h"
#include "View/Instr/InstrRackView.h"
#include "View/MenuBars/MenuBarView.h"
#include "View/MenuBars/ToolBarView.h"
#include "View/MidiEditor/MidiEditorView.h"
#include "View/Mixer/MixerInsertsView.h"
#include "View/Mixer/MixerOutputInsertsView.h"
#include "View/Mixer/MixerView.h"
#include "View/Notepad/NotepadView.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupTimeStretch.h"
#include "View/Sampler/SamplerAudioEditorView.h"
#include "View/Sampler/SamplerEditorView.h"
#include "View/Sampler/SamplerKeyboardView.h"
#include "View/Setup/SetupView.h"
#include "View/TrackList/DragAndDropView.h"
#include "View/TrackList/SongRulerNode.h"
#include "View/TrackList/TrackListView.h"
#include "View/Trovary/TrovaryView.h"
#include "platform/Dispatch.h"

namespace tonaro {

GuiController::Views GuiController::createViews() {
    Views views;
    views.menuBarView = std::make_shared<MenuBarView>();
    views.inspectorView = std::make_shared<InspectorView>();
    views.trackListView = std::make_shared<TrackListView>();
    // The mixer observes "toggleMixer" after the menu bar, which creates first.
    views.mixerView = std::make_shared<MixerView>();
    views.midiEditorView = std::make_shared<MidiEditorView>();
    views.audioEditorView = std::make_shared<AudioEditorView>();
    views.automationEditorView = std::make_shared<AutomationEditorView>();
    views.toolBarView = std::make_shared<ToolBarView>();
    views.inputView = std::make_shared<InputView>();
    views.instrRackView = std::make_shared<InstrRackView>();
    views.effectRackView = std::make_shared<EffectRackView>();
    views.midiEffectView = std::make_shared<MidiEffectView>();
    views.trovaryView = std::make_shared<TrovaryView>();
    views.setupView = std::make_shared<SetupView>();
    views.helpView = std::make_shared<HelpView>();
    views.dragAndDropView = std::make_shared<DragAndDropView>();
    views.samplerEditorView = std::make_shared<SamplerEditorView>();
    views.notepadView = std::make_shared<NotepadView>();
    return views;
}

// A null engine stands for the shared one, which the metering code looks up at each use instead of
// here.
GuiController::GuiController()
    : GuiController(createViews(), Pixwell::sharedInstance(), PopupController::sharedInstance(),
                    GuiConstants::sharedInstance(), nullptr) {}

GuiController::GuiController(Views views, Pixwell& pixwell, PopupController& popups,
                             const GuiConstants& constants, Sonnery* sonnery)
    : views_(std::move(views)), pixwell_(pixwell), popupController_(popups), constants_(constants),
      sonnery_(sonnery) {
    // The views get to know each other before the first layout, since the calls and the
    // notification further down may already make one view turn to another.
    wireViews();
    // Priority order of the routing; views not there yet are left out.
    for (ViewTemplate* view :
         {static_cast<ViewTemplate*>(views_.dragAndDropView.get()), views_.menuBarView.get(),
          static_cast<ViewTemplate*>(views_.helpView.get()),
          static_cast<ViewTemplate*>(views_.setupView.get()),
          static_cast<ViewTemplate*>(views_.samplerEditorView.get()),
          static_cast<ViewTemplate*>(views_.midiEffectView.get()),
          static_cast<ViewTemplate*>(views_.inputView.get()),
          static_cast<ViewTemplate*>(views_.trovaryView.get()),
          static_cast<ViewTemplate*>(views_.instrRackView.get()),
          static_cast<ViewTemplate*>(views_.effectRackView.get()),
          static_cast<ViewTemplate*>(views_.mixerView.get()),
          static_cast<ViewTemplate*>(views_.midiEditorView.get()),
          static_cast<ViewTemplate*>(views_.audioEditorView.get()),
          static_cast<ViewTemplate*>(views_.automationEditorView.get()),
          static_cast<ViewTemplate*>(views_.notepadView.get()),
          static_cast<ViewTemplate*>(views_.inspectorView.get()), views_.toolBarView.get(),
          static_cast<ViewTemplate*>(views_.trackListView.get())})
        if (view) touchableViews_.push_back(view);
    if (views_.menuBarView) views_.menuBarView->setVisible(true);
    if (views_.trackListView) views_.trackListView->setVisible(true);
    updateLayout();
    if (views_.trackListView) views_.trackListView->updateTrackList();
    if (auto* toolBar = dynamic_cast<ToolBarView*>(views_.toolBarView.get())) toolBar->update();
    // The app opens with the media browser shown.
    if (views_.trovaryView) {
        platform::post("toggleTrovary");
        // Ends the slide at once, if the toggle started one, so that the layout that follows reads
        // the panel's final position and not one part way.
        views_.trovaryView->rootGroup()->finishAnimations();
        updateLayout();
    }
    // Registered last, when the views are wired and laid out, so a request finds them complete.
    layoutObserver_ = platform::NotificationCenter::defaultCenter().observeOnMain(
        "updateScreenLayout", nullptr, [this](const platform::Notification&) { updateLayout(); });
    meteringObserver_ = platform::NotificationCenter::defaultCenter().observeOnMain(
        "updateLevelMeteringRequirement", nullptr,
        [this](const platform::Notification&) { updateLevelMeteringRequirement(); });
}

GuiController::~GuiController() {
    life_->end(); // a frame step queued on the main queue finds the controller gone
    // The render thread calls preRender() until the root lets go of the controller: the views
    // it reads go with the controller.
    if (pixwell_.delegate() != this) return;
    // The delegate is cleared before the wait. The other way round, a new frame could start
    // between the two calls and run preRender() while the views are being destroyed.
    pixwell_.setDelegate(nullptr);
    pixwell_.renderThread().waitUntilAfterRendering();
}

TrackListView* GuiController::trackListView() const {
    return views_.trackListView.get();
}

// Hands the views raw pointers to each other; views_ keeps the ownership. A setter may receive
// null when the other view is missing. The casts give null both for a missing bar and for a bar of
// another type, and its wiring is then skipped.
void GuiController::wireViews() {
    if (TrackListView* trackList = views_.trackListView.get()) {
        trackList->setMidiEditor(views_.midiEditorView.get());
        trackList->setAudioEditor(views_.audioEditorView.get());
        trackList->setAutomationEditor(views_.automationEditorView.get());
    }
    if (auto* menuBar = dynamic_cast<MenuBarView*>(views_.menuBarView.get())) {
        menuBar->setMidiEditor(views_.midiEditorView.get());
        menuBar->setAudioEditor(views_.audioEditorView.get());
        menuBar->setSamplerEditorView(views_.samplerEditorView.get());
        menuBar->setEffectRack(views_.effectRackView.get());
        menuBar->setNotepadView(views_.notepadView.get());
    }
    if (auto* toolBar = dynamic_cast<ToolBarView*>(views_.toolBarView.get())) {
        toolBar->setTrackList(views_.trackListView.get());
        toolBar->setMidiEditor(views_.midiEditorView.get());
        toolBar->setAudioEditor(views_.audioEditorView.get());
        toolBar->setAutomationEditor(views_.automationEditorView.get());
        toolBar->setEffectRack(views_.effectRackView.get());
        toolBar->setMidiEffectRack(views_.midiEffectView.get());
    }
    if (MidiEffectView* midiEffects = views_.midiEffectView.get()) {
        midiEffects->setInputView(views_.inputView.get());
        if (views_.inputView) views_.inputView->setMidiEffectView(midiEffects);
    }
    if (InstrRackView* rack = views_.instrRackView.get()) {
        if (auto* menuBar = dynamic_cast<MenuBarView*>(views_.menuBarView.get())) menuBar->setInstrRack(rack);
        if (auto* toolBar = dynamic_cast<ToolBarView*>(views_.toolBarView.get())) toolBar->setInstrRack(rack);
        rack->setInputView(views_.inputView.get());
        if (views_.inputView) views_.inputView->setInstrRackView(rack);
    }
    if (views_.trovaryView) views_.trovaryView->setDragAndDropView(views_.dragAndDropView.get());
    if (DragAndDropView* overlay = views_.dragAndDropView.get()) {
        overlay->setTrovary(views_.trovaryView.get());
        overlay->setTrackList(views_.trackListView.get());
        overlay->setSamplerEditorView(views_.samplerEditorView.get());
    }
}

// Lists the panels that can push up the arrange area, each with the entry whose height caps its
// share. An extra entry of 0 means that there is no second cap to add, so entry 0 itself can't
// serve as one.
std::vector<GuiController::BottomPanel> GuiController::bottomPanels() const {
    std::vector<BottomPanel> panels;
    const auto add = [&](ViewTemplate* view, uint32_t capEntry, uint32_t capExtraEntry = 0) {
        if (view) panels.push_back({view, capEntry, capExtraEntry});
    };
    add(views_.inputView.get(), inputViewCapEntry());
    add(views_.instrRackView.get(), InstrRackView::kHeightEntry);
    add(views_.effectRackView.get(), kEffectRackCapEntry, EffectRackView::kMenuEntry);
    add(views_.mixerView.get(), kMixerCapEntry);
    add(views_.trovaryView.get(), kTrovaryCapEntry);
    add(views_.midiEditorView.get(), kMidiEditorCapEntry);
    add(views_.audioEditorView.get(), kAudioEditorCapEntry);
    add(views_.automationEditorView.get(), kAutomationEditorCapEntry);
    add(views_.setupView.get(), kSetupCapEntry);
    add(views_.notepadView.get(), kNotepadCapEntry);
    return panels;
}

// The input panel has a different cap while the instrument rack is visible and shows its AUX view.
// The lower edge of the arrange area can therefore change without the input panel moving, which is
// why the cap is looked up at each call. A missing rack counts as not shown.
uint32_t GuiController::inputViewCapEntry() const {
    const InstrRackView* rack = views_.instrRackView.get();
    return rack && rack->visible() && rack->isAUXVisible() ? InputView::kHeightBesideUnitEntry
                                                           : InputView::kHeightEntry;
}

// Finds the highest top edge among the shown panels; y grows upwards from the screen's lower edge.
// With a cap of 385, a panel 500 high at y = -100 counts up to 285. At y = -400 it would give -15,
// which loses against the starting value of 0, also the answer when no panel is shown.
float GuiController::bottomOfArrangeView() const {
    float bottom = 0.0f;
    for (const BottomPanel& panel : bottomPanels()) {
        PWNodeGroup* group = panel.view->rootGroup();
        // The group is asked, not the view, so a panel sliding out keeps its share for as long as
        // its group stays visible.
        if (!group || !group->visible()) continue;
        const double cap = constants_.getSize(panel.capEntry).height +
                           (panel.capExtraEntry ? constants_.getSize(panel.capExtraEntry).height : 0);
        bottom = std::max(bottom, float(group->frame().origin.y + std::min(group->size().height, cap)));
    }
    return bottom;
}

// Fits the inspector and the track list between the bottom panels and the tool bar. It reads the
// positions of the moment, even in the middle of a slide, and so has to run again while one of
// these views moves. On a 1024 x 768 screen, a menu bar 50 high sits at y = 718; an inspector at x
// = -50 and 202 wide makes the track list start at x = 152 with a width of 872.
void GuiController::updateLayout() {
    const double menuH = constants_.getSize(GuiConstants::kMenuBarHeightEntry).height;
    InspectorView* inspector = views_.inspectorView.get();
    const platform::CGRect inspFrame = inspector ? inspector->rootGroup()->frame() : platform::CGRect{};
    const double inspX = inspFrame.origin.x, inspW = inspector ? inspector->rootGroup()->size().width : 0;
    const float bottom = bottomOfArrangeView();
    const platform::CGSize screen = pixwell_.screenSize();
    // Without a tool bar the arrange area reaches up to the menu bar's lower edge.
    const double toolY = views_.toolBarView && views_.toolBarView->rootGroup()
                             ? views_.toolBarView->rootGroup()->position().y
                             : screen.height - menuH;
    if (views_.menuBarView) views_.menuBarView->setFrame({{0, screen.height - menuH}, {screen.width, menuH}});
    if (inspector) {
        // The inspector's lower edge is rounded to a whole number, ties going to even in the
        // default rounding mode (100.5 gives 100). Its height is computed from the rounded edge,
        // so its top still meets the tool bar. The track list keeps the unrounded edge.
        const double b = std::nearbyint(double(bottom));
        inspector->setFrame({{inspX, b}, {inspW, toolY - b}});
    }
    if (views_.trackListView)
        views_.trackListView->setFrame(
            {{inspX + inspW, bottom}, {screen.width - (inspX + inspW), toolY - double(bottom)}});
    if (views_.helpView) views_.helpView->setFrame({{0, 0}, {screen.width, screen.height - menuH}});
    if (views_.dragAndDropView) views_.dragAndDropView->setFrame({{0, 0}, screen});
    // This comes after setFrame(), so the sections are arranged for the frame just set.
    if (inspector && inspector->rootGroup()->areAnimationsActive()) inspector->layoutSections();
}

// The list holds the inspector, the tool bar and the views of bottomPanels(), which are those
// whose positions updateLayout() reads. A new bottom panel must be added here too, or the arrange
// area won't follow its slide.
bool GuiController::isLayoutAnimating() const {
    for (ViewTemplate* view : {static_cast<ViewTemplate*>(views_.inspectorView.get()),
                               views_.toolBarView.get(), static_cast<ViewTemplate*>(views_.inputView.get()),
                               static_cast<ViewTemplate*>(views_.instrRackView.get()),
                               static_cast<ViewTemplate*>(views_.trovaryView.get()),
                               static_cast<ViewTemplate*>(views_.mixerView.get()),
                               static_cast<ViewTemplate*>(views_.midiEditorView.get()),
                               static_cast<ViewTemplate*>(views_.audioEditorView.get()),
                               static_cast<ViewTemplate*>(views_.automationEditorView.get()),
                               static_cast<ViewTemplate*>(views_.effectRackView.get()),
                               static_cast<ViewTemplate*>(views_.setupView.get()),
                               static_cast<ViewTemplate*>(views_.notepadView.get())})
        if (view && view->rootGroup() && view->rootGroup()->animationsPending()) return true;
    return false;
}

// Returns the bits due in this frame: what is animating now, joined with what was animating in the
// frame before. An animation pending in frames 1 to 3 is thus due in frames 1 to 4, so its final
// position is followed as well. Call it just once per frame, because each call overwrites the
// remembered state.
uint32_t GuiController::animatedFollows() {
    uint32_t now = isLayoutAnimating() ? kFollowLayout : 0;
    const auto note = [&now](const PWNodeTemplate* node, Follow follow) {
        if (node && node->animationsPending()) now |= follow;
    };
    if (InputView* input = views_.inputView.get()) {
        note(input->keyboardView()->groupKeys(), kFollowInputKeys);
        if (input->animationsPending()) now |= kFollowInputSides;
        note(input->rootGroup(), kFollowInputPanel);
    }
    if (views_.samplerEditorView)
        note(views_.samplerEditorView->samplerKeyboardView().groupKeys(), kFollowSamplerKeys);
    if (views_.instrRackView) note(views_.instrRackView->rootGroup(), kFollowInstrRack);
    if (views_.effectRackView) note(views_.effectRackView->rootGroup(), kFollowEffectRack);
    if (views_.midiEffectView) note(views_.midiEffectView->rootGroup(), kFollowMidiEffects);
    const uint32_t due = now | animatedLastFrame_;
    animatedLastFrame_ = now;
    return due;
}

void GuiController::preRender() {
    // The views are laid out on the main thread: one step per frame is queued there, and the
    // render thread draws what the step left. The animations are stepped here, and the main
    // thread may run a step only after several frames: what they saw animate is kept for it, so
    // that no view misses the last step of a slide.
    followsDue_.fetch_or(animatedFollows());
    // The bits are stored before the flag is tested. If the flag is still set, the queued step has
    // yet to clear it and collects the bits only after that, so these are included; if it is
    // clear, a new step is queued. A slow main thread thus finds one waiting step instead of a
    // backlog.
    if (!frameStepQueued_.exchange(true))
        platform::DispatchQueue::main().async([life = life_] {
            // Held during the whole step, so that end() in the destructor waits for it. Nothing
            // within the step may therefore destroy the controller: end() would lock a mutex that
            // this thread already holds. The block shares ownership of the life object, so the
            // mutex outlasts the controller.
            std::lock_guard guard(life->lock);
            if (!life->view) return;
            // Cleared before the work starts, so a frame rendered during the step can already
            // queue the next one.
            life->view->frameStepQueued_.store(false);
            life->view->frameStep();
        });
    levelMetering();
}

void GuiController::frameStep() {
    // Reads and zeroes the bits in one operation; a bit set just afterwards stays for the next
    // step. If three frames have passed since the last step, their bits arrive merged and each
    // follower handles them in a single call.
    const uint32_t due = followsDue_.exchange(0);
    // Visible list popups follow their scrolling.
    popupController_.followScrolling();
    // Layout follows animating views and settles once after their last step.
    if (due & kFollowLayout) updateLayout();
    // The input panel's own contents are brought up to date before the instrument rack and the
    // MIDI effect view, which react to the same panel's movement.
    followInputView(due);
    followSamplerKeyboard(due);
    followInstrRack(due);
    followEffectRack(due);
    followMidiEffectView(due);
    if (views_.trovaryView && views_.trovaryView->isScrolling()) views_.trovaryView->updateScrollbars();
    scrollRulers();
    if (views_.mixerView) views_.mixerView->refreshStripsComingIntoView();
    followAudioEditor();
    if (views_.inspectorView) views_.inspectorView->preRenderSystemMetering();
}

void GuiController::extendInspectorIfTrackIsSelected() {
    if (views_.inspectorView) views_.inspectorView->extendIfTrackIsSelected();
}

void GuiController::followInputView(uint32_t due) {
    InputView* input = views_.inputView.get();
    if (!input) return;
    // The minimap follows a gliding keyboard, the play area sliding side groups.
    if (due & kFollowInputKeys) input->keyboardView()->updateMinimap();
    // The panel gets the frame it already has: the call is there to lay out its contents again,
    // not to move it.
    if (due & kFollowInputSides) input->setFrame(input->rootGroup()->frame());
    if (PadDrumEditView* drums = input->padView()->drumPadEditPopup(); drums->isScrolling())
        drums->updateScrollbars();
}

// The minimap depends on its bit alone and is updated even when the editor is hidden. The playhead
// needs the sampler editor and the audio editor inside it to be visible, and playback to be
// running.
void GuiController::followSamplerKeyboard(uint32_t due) {
    if (!views_.samplerEditorView) return;
    if (due & kFollowSamplerKeys) views_.samplerEditorView->samplerKeyboardView().updateMinimap();
    SamplerAudioEditorView& editor = views_.samplerEditorView->samplerAudioEditorView();
    if (views_.samplerEditorView->visible() && editor.visible() && editor.samplerAudioEditor().playing())
        editor.updatePlayhead();
}

void GuiController::followInstrRack(uint32_t due) {
    InstrRackView* rack = views_.instrRackView.get();
    if (!rack) return;
    // The adjustment to the input panel comes first. The next line reads the group's frame afresh
    // and so passes on whatever this call left there.
    if (due & kFollowInputPanel) rack->autoUpdateFrame();
    if (due & kFollowInstrRack) rack->setFrame(rack->rootGroup()->frame());
    if (rack->isScrolling()) rack->updateScrollbars();
}

void GuiController::followEffectRack(uint32_t due) {
    EffectRackView* rack = views_.effectRackView.get();
    if (!rack) return;
    if (due & kFollowEffectRack) rack->setFrame(rack->rootGroup()->frame());
    if (rack->isScrolling()) rack->updateScrollbars();
}

// Unlike the instrument and effect racks, this view is skipped while hidden. The bits were already
// taken from followsDue_, so those that fall due in that time are dropped, not saved up.
void GuiController::followMidiEffectView(uint32_t due) {
    MidiEffectView* midiEffects = views_.midiEffectView.get();
    if (!midiEffects || !midiEffects->visible()) return;
    if (due & kFollowInputPanel) midiEffects->autoUpdateFrame();
    if (due & kFollowMidiEffects) midiEffects->setFrame(midiEffects->rootGroup()->frame());
    if (midiEffects->isScrolling()) midiEffects->updateScrollbars();
}

// Moves scrolling rulers on by one step. The track list's ruler is stepped whether or not its view
// is visible, while the MIDI and automation editors get their ruler, inertia and scrollbar steps
// only when shown.
void GuiController::scrollRulers() {
    const auto step = [](SongRulerNode* ruler) {
        if (ruler && ruler->scrolling()) ruler->scroll();
    };
    if (views_.trackListView) step(views_.trackListView->ruler());
    if (MidiEditorView* midi = views_.midiEditorView.get(); midi && midi->visible()) {
        step(midi->ruler());
        if (midi->needsInertiaStep()) midi->updatePianorollInertia();
        if (midi->needsParamAreaStep()) midi->preRender();
        if (midi->isScrolling()) midi->updateScrollbars();
    }
    if (AutomationEditorView* automation = views_.automationEditorView.get();
        automation && automation->visible()) {
        step(automation->ruler());
        if (automation->isScrolling()) automation->updateScrollbars();
    }
}

void GuiController::followAudioEditor() {
    AudioEditorView* audio = views_.audioEditorView.get();
    if (!audio || !audio->visible()) return;
    // Inertia is stepped before the playhead, so the playhead is placed after the content has
    // moved.
    if (audio->needsInertiaStep()) audio->updateInertia();
    if (audio->audioEditor().playing()) audio->updatePlayhead();
}

// Paces the level notifications by counting rendered frames. While the engine works, every
// kLevelMeteringFrames-th frame posts: with a value of 4, frames 4, 8 and 12. Once the engine is
// idle, each frame posts for the length of the cooldown, and the frame after that announces its
// end a single time. With kLevelCooldownFrames at 30, idle frames 1 to 30 would post levels and
// frame 31 the end.
void GuiController::levelMetering() {
    Sonnery& sonnery = sonnery_ ? *sonnery_ : Sonnery::sharedInstance();
    if (!sonnery.idle()) {
        // Work resuming at any point, even halfway through a cooldown, resets the idle state, so
        // the next pause gets a full cooldown and its own closing notification.
        cooldownEnded_ = false;
        idleFrames_ = 0;
        if (++meteringFrames_ >= kLevelMeteringFrames) {
            meteringFrames_ = 0;
            postLevels(false);
        }
        return;
    }
    // After the closing notification, idle frames cost nothing more until the engine works again.
    if (cooldownEnded_) return;
    if (++idleFrames_ <= kLevelCooldownFrames) {
        postLevels(true);
        return;
    }
    cooldownEnded_ = true;
    idleFrames_ = 0;
    platform::post("levelCooldownEnds");
}

void GuiController::postLevels(bool cooldown) {
    Sonnery& sonnery = sonnery_ ? *sonnery_ : Sonnery::sharedInstance();
    platform::post("levelMetering");
    if (cooldown) platform::post("levelCooldown");
    // The levels are reset after the posts. In the opposite order, a receiver reading them in its
    // handler would find them already cleared.
    sonnery.router().resetLevels();
    if (sonnery.inputMonitor().levelMeteringEnabled()) sonnery.inputMonitor().resetLevels();
}

void GuiController::updateLevelMeteringRequirement() {
    const InspectorView* inspector = views_.inspectorView.get();
    const SamplerEditorView* sampler = views_.samplerEditorView.get();
    const bool needed = (views_.mixerView && views_.mixerView->visible()) ||
                        (inspector && inspector->extended() && inspector->sectionChannel()->extended()) ||
                        (sampler && sampler->visible() && sampler->samplerAudioEditorView().monitoring());
    Sonnery& sonnery = sonnery_ ? *sonnery_ : Sonnery::sharedInstance();
    sonnery.inputMonitor().setLevelMeteringEnabled(needed);
    // levelMetering() posts at its regular pace only while the engine isn't idle, so a view that
    // needs levels wakes it. When the need ends, the idle state is left as it is.
    if (needed) sonnery.setIdle(false);
}

// Expects the view that got the touch, or null if none was hit, which also closes the panels. A
// touch the mixer received leaves them alone. A panel held by another finger doesn't count as
// unused, but one visible, untouched panel is enough to post the notification.
void GuiController::closeUnusedMixerInserts(const ViewTemplate* receiver) {
    MixerView* mixer = views_.mixerView.get();
    if (!mixer || !mixer->visible() || receiver == mixer) return;
    const auto unused = [](const ViewTemplate* panel) {
        return panel && panel->visible() && !panel->isTouched();
    };
    if (unused(mixer->outputInserts()) || unused(mixer->trackInserts()))
        platform::post("hideMixerInsertsView");
}

// Returns whether the touch stops here. Only the topmost popup is offered the touch; those beneath
// it get nothing. A modal popup stops the touch even when it made no use of it, so nothing behind
// it reacts.
bool GuiController::routeToPopup(Phase phase, const PWTouch& touch) {
    if (!popupController_.isPopupVisible()) return false;
    const std::shared_ptr<PopupView> popup = popupController_.getTopPopup();
    if (!popup) return false;
    bool used = false;
    switch (phase) {
    case Phase::Began:
        used = popup->touchBegan(touch);
        break;
    case Phase::Moved:
        used = popup->touchMoved(touch);
        break;
    case Phase::Ended:
        used = popup->touchEnded(touch);
        break;
    }
    // Popups are modal, except the time-stretch popup, which lets unused touches through.
    return used || !dynamic_cast<PopupTimeStretch*>(popup.get());
}

// Exclusive claims are checked anew in each phase, not remembered from the start of the gesture,
// so a view that makes its claim midway gets the rest of it. If both views claim the touch,
// trovaryView wins.
bool GuiController::routeToExclusiveView(Phase phase, const PWTouch& touch) {
    if (views_.trovaryView && views_.trovaryView->exclusiveTouch()) {
        deliver(*views_.trovaryView, phase, touch);
        return true;
    }
    // An open pad edit popup claims every touch for the input panel.
    InputView* input = views_.inputView.get();
    if (!input || !input->padView()->visible() || !input->padView()->exclusiveTouch()) return false;
    deliver(*input, phase, touch);
    return true;
}

void GuiController::deliver(ViewTemplate& view, Phase phase, const PWTouch& touch) {
    switch (phase) {
    case Phase::Began:
        view.touchBegan(touch);
        break;
    case Phase::Moved:
        view.touchMoved(touch);
        break;
    case Phase::Ended:
        view.touchEnded(touch);
        break;
    }
}

// The block refers to the caller's touch and so relies on being finished before this call returns.
// Routing on the main thread also keeps it from overlapping with frameStep(), which runs there
// too.
void GuiController::touchBegan(const PWTouch& touch) {
    platform::runOnMainWithoutDeadlocking([&] { routeBegan(touch); });
}

void GuiController::touchMoved(const PWTouch& touch) {
    platform::runOnMainWithoutDeadlocking([&] { routeMoved(touch); });
}

void GuiController::touchEnded(const PWTouch& touch) {
    platform::runOnMainWithoutDeadlocking([&] { routeEnded(touch); });
}

void GuiController::routeBegan(const PWTouch& touch) {
    if (routeToPopup(Phase::Began, touch) || routeToExclusiveView(Phase::Began, touch)) return;
    ViewTemplate* receiver = nullptr;
    // The first visible view whose frame contains the point gets the touch, whether or not it uses
    // it, and the views after it aren't asked. The help view, for example, covers everything below
    // the menu bar and comes before the input panel and the track list, so while shown it keeps
    // touches from both.
    for (ViewTemplate* view : touchableViews_) {
        if (!view->visible() || !view->rootGroup()) continue;
        if (platform::CGRectContainsPoint(view->rootGroup()->frame(), touch.pos())) {
            receiver = view;
            break;
        }
    }
    if (receiver) deliver(*receiver, Phase::Began, touch);
    // Both clean-ups also run when no view was hit. Touches taken by a popup or an exclusive view
    // return earlier and don't trigger them.
    closeUnusedMixerInserts(receiver);
    // Touching anywhere else closes the track list's panel for adding a track.
    if (views_.trackListView && receiver != views_.trackListView.get())
        views_.trackListView->closeAddTrackPanel();
}

// Moves go to the view that holds the touch, wherever the finger is now: a drag that starts on the
// keyboard and ends up over the track list still belongs to the input panel. A view hidden
// meanwhile gets no moves.
void GuiController::routeMoved(const PWTouch& touch) {
    if (routeToPopup(Phase::Moved, touch) || routeToExclusiveView(Phase::Moved, touch)) return;
    for (ViewTemplate* view : touchableViews_) {
        if (view->visible() && view->isTouchedBy(touch)) {
            deliver(*view, Phase::Moved, touch);
            return;
        }
    }
}

void GuiController::routeEnded(const PWTouch& touch) {
    if (routeToPopup(Phase::Ended, touch) || routeToExclusiveView(Phase::Ended, touch)) return;
    // A view hidden during the gesture still sees it end.
    for (ViewTemplate* view : touchableViews_) {
        if (view->isTouchedBy(touch)) {
            deliver(*view, Phase::Ended, touch);
            return;
        }
    }
}

} // namespace tonaro
