#include "View/Sampler/SamplerEditorView.h"

#include <cmath>

#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Instr/Sampler.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Sampler/SamplerKeyboardView.h"

namespace tonaro {
namespace {

constexpr uint32_t kMenuBarEntry = 151;

} // namespace

SamplerEditorView::SamplerEditorView() : SamplerEditorView(Pixwell::sharedInstance()) {}

SamplerEditorView::SamplerEditorView(Pixwell& pixwell) : SamplerEditorView(pixwell, Sampler::sharedInstance()) {}

SamplerEditorView::SamplerEditorView(Pixwell& pixwell, Sampler& sampler) : ViewTemplate(pixwell), sampler_(sampler) {
    createRootGroupAtZ(kDepth);
    rootGroup()->setVisible(false);
    samplerKeyboardView_ = std::make_unique<SamplerKeyboardView>(pixwell, rootGroup(), 2, sampler);
    const platform::CGSize screen = pixwell.screenSize();
    const double keyboardHeight = std::floor(screen.height * kKeyboardHeightShare);
    ViewTemplate::setFrame({{0, 0}, {screen.width, keyboardHeight}});
    samplerKeyboardView_->setFrame({{0, 0}, {screen.width, keyboardHeight}});
    samplerKeyboardView_->setVisible(true);
    auto& center = platform::NotificationCenter::defaultCenter();
    observers_.push_back(center.observe("toggleSamplerEditor", nullptr, [this](const auto&) { toggle(); }));
    observers_.push_back(center.observe("trovaryOpened", nullptr, [this](const auto&) {
        trovaryOpen_.store(true);
        place();
    }));
    observers_.push_back(center.observe("trovaryClosed", nullptr, [this](const auto&) {
        trovaryOpen_.store(false);
        samplerKeyboardView_->setMediaDragIsHovering(false);
        place();
    }));
}

void SamplerEditorView::place() {
    const platform::CGSize screen = pixwell_.screenSize();
    const double raised = screen.height - GuiConstants::sharedInstance().getSize(kMenuBarEntry).height -
                          std::floor(screen.height * kKeyboardHeightShare);
    rootGroup()->setPosition({0, trovaryOpen_.load() ? raised : 0});
}

SamplerEditorView::~SamplerEditorView() = default;

void SamplerEditorView::toggle() {
    if (visible()) {
        // Released while still shown: the keyboard silences only keys it can show.
        samplerKeyboardView_->releaseAllTouchedKeys();
        setVisible(false);
        platform::post("samplerViewClosed");
        return;
    }
    setVisible(true);
    place();
    platform::post("samplerViewOpened");
    const std::shared_ptr<MidiTrack> track = Project::sharedInstance().song().selectedMidiTrack();
    const std::shared_ptr<Instrument> instr = track ? track->instr() : nullptr;
    if (instr && instr->isSamplerInstr()) sampler_.setInstrument(instr);
    if (!sampler_.instrument()) return;
    samplerKeyboardView_->updateKeyboard();
    if (const std::shared_ptr<Sample> first = sampler_.instrument()->getSampleAtIndex(0)) {
        samplerKeyboardView_->setTouchedRangeViewWithSample(first);
        samplerKeyboardView_->scrollToKey(float(first->baseKey()) - 24, false);
    }
}

void SamplerEditorView::forward(const PWTouch& touch, void (ViewTemplate::*step)(const PWTouch&)) {
    SamplerKeyboardView& keyboard = *samplerKeyboardView_;
    if (!keyboard.visible()) return;
    PWTouch shifted(touch, rootGroup()->frame().origin);
    (keyboard.*step)(shifted);
    const_cast<PWTouch&>(touch).setFlag(shifted.flag());
}

void SamplerEditorView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    if (platform::CGRectContainsPoint(samplerKeyboardView_->rootGroup()->frame(),
                                      {touch.pos().x - rootGroup()->frame().origin.x,
                                       touch.pos().y - rootGroup()->frame().origin.y}))
        forward(touch, &ViewTemplate::touchBegan);
}

void SamplerEditorView::touchMoved(const PWTouch& touch) {
    forward(touch, &ViewTemplate::touchMoved);
}

void SamplerEditorView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    forward(touch, &ViewTemplate::touchEnded);
}

} // namespace tonaro
