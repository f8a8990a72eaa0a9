/*
 * Embeds a channel strip in a foldable section and keeps it on the selected track. Notices about
 * the track lead to update(), which works only while the section is open and visible. Touches that
 * fall on the strip are passed on with their coordinates shifted, while a tap on the header folds
 * or unfolds the section.
 */
#include "View/Inspector/InspectorChannel.h"

#include <cmath>

#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Mixer/ChannelView.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {

constexpr uint32_t kChannelSectionEntry = 196;
constexpr uint32_t kChannelStripEntry = 962;

} // namespace

InspectorChannel::InspectorChannel(PWNodeGroup* parent, uint16_t z)
    : InspectorChannel(Pixwell::sharedInstance(), parent, z) {}

InspectorChannel::InspectorChannel(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : InspectorSectionTemplate(pixwell, parent, z) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    setContentHeight(gc.getSize(kChannelSectionEntry).height - std::rint(headerHeight() * 0.5));
    headerLabel()->setText(platform::L("Channel"));
    setHeaderIcon("icon_channel");
    channel_ = std::make_shared<ChannelView>(pixwell, groupContent(), 1);
    channel_->setShowEffectBtn(false);
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const char* name : {"trackColorChanged", "instrChanged", "trackMuteSoloChanged", "trackArmedChanged",
                             "trackNameChanged", "trackIOChanged"})
        observers_.push_back(
            center.observeOnMain(name, nullptr, [this](const platform::Notification&) { update(); }));
    // The playback's automation tells every track's volume and pan once a main turn: only this
    // section's track shows here (a notice without a sender may concern any).
    observers_.push_back(center.observeOnMain("trackVolumePanChanged", nullptr, [this](const platform::Notification& n) {
        if (!n.object || n.object == track().get()) update();
    }));
}

InspectorChannel::~InspectorChannel() {
    observers_.clear();
}

void InspectorChannel::setFrame(const platform::CGRect& frame) {
    // An unchanged frame needs no work, as the strip's place depends only on the section's size.
    if (rootGroup()->frame() == frame) return;
    InspectorSectionTemplate::setFrame(frame);
    const platform::CGSize strip = GuiConstants::sharedInstance().getSize(kChannelStripEntry);
    const double width = groupContent()->size().width;
    // Centres the strip on whole pixels: a width of 101 and a strip of 80 leave 10.5, which
    // becomes 11.
    const double x = std::ceil((width - strip.width) * 0.5);
    const double y = std::rint((contentHeight() - headerHeight() * 0.5 - strip.height) * 0.5);
    channel_->setFrame({{x, y}, strip});
}

void InspectorChannel::setExtended(bool extended) {
    // Returning on an unchanged state keeps a repeated call from queuing another reset or posting
    // the notice again.
    if (extended == this->extended()) return;
    InspectorSectionTemplate::setExtended(extended);
    if (extended) {
        channel_->updateLevels();
    } else {
        // The state is checked again when the delay ends: closed and reopened after 0.1 s, the
        // section is open at 0.22 s and its bars keep their levels.
        platform::DispatchQueue::main().after(platform::Seconds(kResetBarsSeconds), life_.guarded([this] {
            if (!this->extended()) channel_->resetLevelBars();
        }));
    }
    platform::post("updateLevelMeteringRequirement");
}

void InspectorChannel::update() {
    if (!extended() || !visible()) return;
    std::lock_guard guard(sectionLock());
    const auto t = track();
    // The same track only needs a refresh; another one, or none, is handed over with setTrack().
    if (channel_->track() == t)
        channel_->update();
    else
        channel_->setTrack(t);
}

// Takes a point in the section's own coordinates, so only the content group's origin is subtracted
// before the test against the strip's frame.
bool InspectorChannel::inStrip(platform::CGPoint local) const {
    const platform::CGPoint o = groupContent()->frame().origin;
    return platform::CGRectContainsPoint(channel_->rootGroup()->frame(), {local.x - o.x, local.y - o.y});
}

// Adds both origins, because the forwarded touch has not been made local to the section: a root at
// y 500 and content at y 10 give 510.
platform::CGPoint InspectorChannel::stripOffset() const {
    const platform::CGPoint root = rootGroup()->frame().origin, content = groupContent()->frame().origin;
    return {root.x + content.x, root.y + content.y};
}

void InspectorChannel::touchBegan(const PWTouch& touch) {
    InspectorSectionTemplate::touchBegan(touch);
    if (!extended()) return;
    const auto [p, q] = localPoints(touch);
    if (inStrip(p)) channel_->touchBegan(PWTouch(touch, stripOffset()));
}

// Moves outside the strip are not forwarded. After a forwarded one the section takes over the
// strip's answer on whether the touch is moving a control.
void InspectorChannel::touchMoved(const PWTouch& touch) {
    if (!extended()) return;
    const auto [p, q] = localPoints(touch);
    if (!inStrip(q)) return;
    channel_->touchMoved(PWTouch(touch, stripOffset()));
    setTouchMovesControl(channel_->touchMovesControl());
}

void InspectorChannel::touchEnded(const PWTouch& touch) {
    const auto [p, q] = localPoints(touch);
    // The movement test keeps a drag that ends on the header from folding the section.
    if (!touch.movedAmplyX() && !touch.movedAmplyY() && headerContains(p, q))
        setExtended(!extended());
    else if (extended() && inStrip(q))
        channel_->touchEnded(PWTouch(touch, stripOffset()));
    removeTouchId(touch.touchId());
}

} // namespace tonaro
