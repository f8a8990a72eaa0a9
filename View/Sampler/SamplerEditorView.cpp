/*
 * Opens, closes, places and feeds touches to a panel that stacks a sample editor on a keyboard.
 * Notices and the close button lead to toggle or close, and both go through setVisible, which
 * slides the panel out or calls open. An opening reaches finishOpening either directly or after a
 * polling wait on a global queue, and that is where the instrument is loaded. The root group's y
 * is the state that the slides, the raised position and the touch forwarding share: moveTo changes
 * it and forward subtracts it from the touch points.
 */
#include "View/Sampler/SamplerEditorView.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Instr/Sampler.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWGeometry.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/AudioEditor/WaveformNode.h"
#include "View/Common/EditorPanelParts.h"
#include "View/Common/GuiConstants.h"
#include "View/Sampler/RangeView.h"
#include "View/Sampler/SamplerAudioEditorView.h"
#include "View/Sampler/SamplerKeyboardView.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {

using platform::CGPoint;
using platform::CGRect;

namespace {

constexpr uint32_t kMenuBarEntry = 151, kCloseEntry = 32;
constexpr float kSlideSeconds = 0.2f;

// Serves both progress popups, the wait for a save and the load of a large instrument. The text is
// shown as passed, so callers localize it first.
PopupContent progressContent(std::string text) {
    PopupContent content;
    content.title = "DeruRidarev";
    content.text = std::move(text);
    content.icon = "popup_icon_info";
    return content;
}

} // namespace

SamplerEditorView::SamplerEditorView() : SamplerEditorView(Pixwell::sharedInstance()) {}

SamplerEditorView::SamplerEditorView(Pixwell& pixwell) : SamplerEditorView(pixwell, Sampler::sharedInstance()) {}

SamplerEditorView::SamplerEditorView(Pixwell& pixwell, Sampler& sampler)
    : ViewTemplate(pixwell), sampler_(sampler), life_(std::make_shared<Life>(this)) {
    createRootGroupAtZ(kDepth);
    PWNodeGroup* root = rootGroup();
    // Hides the node itself. Going through this class's setVisible would run the closing branch or
    // an opening, with their notices.
    root->setVisible(false);
    shadow_ = editor_panel::addNode(root, 0, "shadow_bottom", 0);
    bg_ = editor_panel::addBlank(root, 1, 0x111D22, 1, 0);
    bg_->setPosition({0, 0});
    btnClose_ = editor_panel::addNode(root, 3, "btn_close_0", 8);
    btnClose_->setSize(GuiConstants::sharedInstance().getSize(kCloseEntry));
    // Both children share z 2, above the background at 1 and below the close button at 3.
    samplerKeyboardView_ = std::make_unique<SamplerKeyboardView>(pixwell, root, 2, sampler);
    samplerKeyboardView_->setVisible(true);
    samplerAudioEditorView_ = std::make_unique<SamplerAudioEditorView>(pixwell, root, 2, sampler);
    samplerAudioEditorView_->setVisible(true);
    // The editor gets a bare pointer to the keyboard. The keyboard member is declared before the
    // editor member, so it is destroyed after it and the pointer outlives its user.
    samplerAudioEditorView_->setSamplerKeyboardView(samplerKeyboardView_.get());
    root->sortNodes();
    const platform::CGSize screen = pixwell.screenSize();
    // Must come after both children exist, because setFrame lays them out through their pointers.
    // The panel covers the screen except for the height of the menu bar.
    setFrame({{0, 0}, {screen.width, screen.height - GuiConstants::sharedInstance().getSize(kMenuBarEntry).height}});
    auto& center = platform::NotificationCenter::defaultCenter();
    // The handlers take no argument, so the notification's contents are dropped here. The tokens
    // are kept in observers_ for the life of the view.
    const auto on = [&](const char* name, std::function<void()> handler) {
        observers_.push_back(center.observeOnMain(
            name, nullptr, [handler = std::move(handler)](const platform::Notification&) { handler(); }));
    };
    on("toggleSamplerEditor", [this] { toggle(); });
    on("closeSamplerEditor", [this] { close(); });
    on("trovaryOpened", [this] { trovaryOpened(); });
    on("trovaryClosed", [this] { trovaryClosed(); });
    on("sampleChanged", [this] { sampleChanged(); });
    on("samplerInstrChanged", [this] { sampleChanged(); });
}

SamplerEditorView::~SamplerEditorView() {
    endDeferredTasks();
    // The handlers capture a bare this, so their tokens go before the members they use are
    // destroyed.
    observers_.clear();
    life_->end();
}

// Rendering stays off while the nodes move, so no frame shows a half-finished layout. y grows
// upwards from the panel's bottom edge, with the keyboard at 0.
void SamplerEditorView::setFrame(const CGRect& f) {
    PWThread& render = pixwell_.textureManager().renderThread();
    render.setAllowRendering(false);
    ViewTemplate::setFrame(f);
    const double w = f.size.width, h = f.size.height;
    rootGroup()->setSize({w, h});
    bg_->setSize({w, h});
    shadow_->setPosition({0, h - 1});
    shadow_->setSize({w, GuiConstants::sharedInstance().getSize(33).height});
    btnClose_->setPosition({w, h});
    const platform::CGSize screen = pixwell_.screenSize();
    // The keyboard's height is a share of the whole screen, not of the panel. With a screen 768
    // high, a scale of 2 and a panel 700 high, the keyboard takes about 332, the editor starts at
    // about 334 and gets the remaining 366. The gap between them is one screenScale.
    const auto kh = float(screen.height * kKeyboardHeightShare);
    const double scale = pixwell_.screenScale();
    samplerKeyboardView_->setFrame({{0, 0}, {screen.width, kh}});
    samplerAudioEditorView_->setFrame({{0, kh + scale}, {screen.width, h - (kh + scale)}});
    render.setAllowRendering(true);
}

// Opening and closing

void SamplerEditorView::setVisible(bool on) {
    // Repeating the current state does nothing, so the notices below are posted once per change.
    if (on == visible()) return;
    if (on)
        open();
    else {
        ViewTemplate::setVisible(false);
        editor_panel::slide(*rootGroup(), false, kSlideSeconds);
        // Keys still held down are let go with the panel, so that none stays pressed on a closed
        // keyboard.
        samplerKeyboardView_->releaseAllTouchedKeys();
        platform::post("samplerViewClosed");
        platform::post("updateLevelMeteringRequirement");
    }
}

// The view counts as visible from the start, even while a save is waited for, so a toggle during
// the wait closes instead of opening again.
void SamplerEditorView::open() {
    ViewTemplate::setVisible(true);
    const std::shared_ptr<Instrument> instr = sampler_.instrument();
    if (!instr || !instr->saving()) return finishOpening();
    // A background save of the instrument runs: it is waited for off this queue, and opening goes
    // on the main thread once it ended.
    opening_.store(true);
    PopupPresenter& popups = PopupPresenter::shared();
    const auto popup = popups.showProgress(progressContent(platform::L("Saving event pending...")), nullptr, true);
    // The task captures no this: it shares life and the instrument, which keeps both alive however
    // long the save takes. It checks every 10 ms, so a save of 25 ms is noticed after about 30.
    platform::DispatchQueue::global().async([life = life_, instr, popup] {
        while (instr->saving()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        PopupPresenter::shared().dismiss(popup);
        // The view is read and used under the same lock, which makes the null check and the call
        // after it one step.
        std::lock_guard guard(life->lock);
        SamplerEditorView* view = life->view;
        if (!view) return;
        view->afterOnMain(0, [view] {
            view->finishOpening();
            // Cleared last, so opening() turns false only after finishOpening has returned.
            view->opening_.store(false);
        });
    });
}

// Asks the sampler for its instrument again, since time may have passed in a wait. Without an
// instrument nothing is loaded, but the panel still slides in and the notices are posted.
void SamplerEditorView::finishOpening() {
    const std::shared_ptr<Instrument> instr = sampler_.instrument();
    // The limit is 15 MiB (15 × 1024 × 1024), and an instrument of exactly that size still loads
    // without a popup.
    if (instr && instr->getSize() > kLoadingPopupBytes) {
        std::string text = platform::L("Loading %@");
        // Puts the name in place of the first "%@": a name of "Piano" gives "Loading Piano". A
        // translation without the placeholder is shown unchanged, and an instrument without a name
        // leaves the place empty.
        if (const size_t at = text.find("%@"); at != std::string::npos) text.replace(at, 2, instr->name().value_or(""));
        PopupPresenter& popups = PopupPresenter::shared();
        const auto popup = popups.showProgress(progressContent(text), nullptr, true);
        sampler_.loadInstrument();
        popups.dismiss(popup);
    } else if (instr) {
        sampler_.loadInstrument();
    }
    editor_panel::slide(*rootGroup(), true, kSlideSeconds);
    // Opened above an open media browser, the keyboard stays in view and takes its drops.
    if (trovaryOpen_.load()) moveTo(raisedY(), 0.1f);
    platform::post("samplerViewOpened");
    platform::post("samplerInstrEdited");
    samplerAudioEditorView_->updateRecBtn();
    if (instr && !instr->isEditable()) {
        PopupContent content;
        content.title = platform::L("Factory Instrument");
        content.text = platform::L(
            "Edits to this instrument will not be saved.\nIt will be restored to its initial state at the next launch of "
            "the app.");
        content.icon = "popup_icon_info";
        content.hasOkBtn = true;
        PopupPresenter::shared().showMessage(content, true);
    }
    platform::post("updateLevelMeteringRequirement");
}

// Closing remembers the instrument. If the next opening finds the same one, the earlier selection
// stays; if it is another one, or none was remembered, the first sample is shown.
void SamplerEditorView::toggle() {
    if (visible()) {
        setVisible(false);
        lastInstr_ = sampler_.instrument();
        return;
    }
    // The instrument switches before the panel loads waveforms, so they are the new one's.
    const std::shared_ptr<MidiTrack> track = Project::sharedInstance().song().selectedMidiTrack();
    const std::shared_ptr<Instrument> instr = track ? track->instr() : nullptr;
    // With no selected track, or a track whose instrument is not a sampler one, the sampler keeps
    // the instrument it has and the panel opens with that.
    if (instr && instr->isSamplerInstr()) sampler_.setInstrument(instr);
    setVisible(true);
    if (sampler_.instrument() == lastInstr_ && lastInstr_) return;
    showFirstSample();
}

void SamplerEditorView::showFirstSample() {
    const std::shared_ptr<Instrument> instr = sampler_.instrument();
    const std::shared_ptr<Sample> first = instr ? instr->getSampleAtIndex(0) : nullptr;
    SamplerAudioEditorView& editor = *samplerAudioEditorView_;
    // A missing instrument and one without samples end the same way, with an empty waveform and no
    // sample in the editor.
    if (!first) {
        editor.waveform()->setSound(nullptr);
        editor.setSample(nullptr);
        return;
    }
    // Rebuilding the bars clears the selection, so this has to run before a bar is selected below.
    samplerKeyboardView_->updateKeyboard();
    editor.setSample(first);
    const std::shared_ptr<Sample> shown = editor.sample() ? editor.sample() : first;
    samplerKeyboardView_->setTouchedRangeViewWithSample(shown);
    // Position 0 on the keyboard plays MIDI key 24, so the subtraction turns a MIDI key into a
    // position: base key 60 scrolls to 36.
    samplerKeyboardView_->scrollToKey(float(shown->baseKey()) - 24, false);
    editor.setSample(first);
}

// Unlike toggle, this does not open a closed panel, so a close notice that comes late has no
// effect.
void SamplerEditorView::close() {
    if (visible()) setVisible(false);
}

// The root's y at which the keyboard's top edge meets the menu bar's lower edge. With a screen 768
// high and a menu bar of 40, this is 768 - 40 - 332 = 396, and the keyboard then reaches up to
// 728.
double SamplerEditorView::raisedY() const {
    const platform::CGSize screen = pixwell_.screenSize();
    return double(float(screen.height - GuiConstants::sharedInstance().getSize(kMenuBarEntry).height -
                        screen.height * kKeyboardHeightShare));
}

void SamplerEditorView::moveTo(double y, float exponent) {
    PWNodeGroup& root = *rootGroup();
    // A slide still running is finished first, so the new move starts from a settled position.
    // That start is read before setPosition below overwrites it with the target.
    root.finishAnimations();
    PWAnimation move = PWAnimation::move(kSlideSeconds, root.position(), {0, y});
    move.setExponent(exponent);
    root.addAnimation(move);
    root.setPosition({0, y});
}

void SamplerEditorView::trovaryOpened() {
    // The flag is stored even while the panel is closed, because finishOpening reads it to raise a
    // panel opened later.
    trovaryOpen_.store(true);
    moveTo(raisedY(), 0.1f);
}

void SamplerEditorView::trovaryClosed() {
    trovaryOpen_.store(false);
    moveTo(0, 0.9f);
    // Once the browser is closed, the keyboard must no longer act as if a file from it were being
    // dragged above.
    samplerKeyboardView_->setMediaDragIsHovering(false);
}

void SamplerEditorView::sampleChanged() {
    SamplerAudioEditorView& editor = *samplerAudioEditorView_;
    // An edit in progress keeps its sample. Otherwise the editor follows the selected bar and is
    // emptied when no bar is selected.
    if (editor.working()) return;
    const RangeView* bar = samplerKeyboardView_->touchedRangeView();
    editor.setSample(bar ? bar->sample() : nullptr);
}

// Touches

bool SamplerEditorView::forward(const PWTouch& touch, CGPoint at, void (ViewTemplate::*step)(const PWTouch&)) {
    // Finds the child under the given point and passes it the touch in the panel's coordinates.
    // With the panel raised to y 396, a touch at y 500 reaches the child at 104.
    const CGPoint origin = rootGroup()->frame().origin;
    const CGPoint p{at.x - origin.x, at.y - origin.y};
    // The keyboard is asked first, and the first visible child that contains the point takes the
    // touch alone.
    for (ViewTemplate* child : {static_cast<ViewTemplate*>(samplerKeyboardView_.get()),
                                static_cast<ViewTemplate*>(samplerAudioEditorView_.get())}) {
        if (!child->visible() || !platform::CGRectContainsPoint(child->rootGroup()->frame(), p)) continue;
        PWTouch shifted(touch, origin);
        (child->*step)(shifted);
        // The child worked on a shifted copy, so a flag it set there has to be carried back to the
        // caller's touch.
        const_cast<PWTouch&>(touch).setFlag(shifted.flag());
        return true;
    }
    return false;
}

void SamplerEditorView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    forward(touch, touch.pos(), &ViewTemplate::touchBegan);
}

// The child is chosen by where the touch started, so a drag that leaves the keyboard still belongs
// to the keyboard.
void SamplerEditorView::touchMoved(const PWTouch& touch) {
    forward(touch, touch.posStart(), &ViewTemplate::touchMoved);
}

void SamplerEditorView::touchEnded(const PWTouch& touch) {
    // Comes before the close button's early return, so the id is removed on that path too.
    removeTouchId(touch.touchId());
    const CGPoint origin = rootGroup()->frame().origin;
    const CGPoint p{touch.pos().x - origin.x, touch.pos().y - origin.y};
    const CGPoint s{touch.posStart().x - origin.x, touch.posStart().y - origin.y};
    // The touch must both start and end on the button. Sliding onto it or off it does not close
    // the panel.
    if (CGRectContainsPoints(btnClose_->frame(), p, s)) {
        platform::post("toggleSamplerEditor");
        return;
    }
    forward(touch, touch.posStart(), &ViewTemplate::touchEnded);
}

} // namespace tonaro
