/*
 * Draws an audio region as its waveform, with a badge showing the stretch factor on top. layout()
 * does the preparing: it refreshes the badge every time, but works out size, start and range of
 * the waveform only when position, size or the waveform's frame-changed flag calls for it.
 * drawContent() then paints that prepared state, and addContentKey() describes the same state as a
 * picture-cache key, so whatever influences the one belongs in the other. setRegion() and
 * forceUpdate() raise the flag so that a later layout() does not stop early.
 */
#include "View/TrackList/AudioRegionView.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cstdio>

#include "Model/Project/AudioRegion.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/AudioEditor/WaveformNode.h"
#include "View/Common/GuiConstants.h"

namespace tonaro {

namespace {

constexpr float kWaveformAlpha = 0.6f;
constexpr uint16_t kWaveformZ = 1;
constexpr uint16_t kStretchIconZ = 3;
constexpr uint8_t kAnchorCentre = 4;
constexpr uint8_t kAnchorUpperRight = 8;
constexpr uint32_t kStretchIconAutoSizeEntry = 240;
constexpr uint32_t kStretchIconManualSizeEntry = 241;
constexpr uint32_t kStretchIconPosEntry = 229;
// The badge needs 1.5 times its own size in both directions: an icon 20 wide appears from a view
// width of 30.
constexpr double kStretchIconRoomFactor = 1.5;

} // namespace

AudioRegionView::AudioRegionView(PWTextureManager* textureManager, const HandleTextures* handles)
    : RegionViewTemplate(textureManager, handles), waveform_(std::make_shared<WaveformNode>(textureManager)),
      stretchIcon_(std::make_shared<PWNode>(textureManager)),
      stretchLabel_(std::make_shared<PWLabel>(textureManager)) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    waveform_->setZ(kWaveformZ);
    waveform_->setPosition({0, 0});
    waveform_->setAlpha(kWaveformAlpha);
    waveform_->setShowStereo(true);
    waveform_->setLowQuality(Settings::sharedInstance().lowQualityWaveforms());
    stretchIcon_->setTextureNamed("audioregion_icon_stretch_man", 0);
    stretchIcon_->setTextureNamed("audioregion_icon_stretch_auto", 1);
    stretchIcon_->setAutoSetSize(false);
    stretchIcon_->setZ(kStretchIconZ);
    stretchIcon_->setAlignment(kAnchorUpperRight);
    stretchIcon_->setSize(gc.getSize(kStretchIconManualSizeEntry));
    stretchLabel_->setFont(gc.fontTiny());
    stretchLabel_->setAlignment(kAnchorCentre);
    stretchLabel_->setTextAlignment(PWLabel::kCentre);
    // Reads the icon's size back, so it has to follow the icon's setSize().
    stretchLabel_->setSize(stretchIcon_->size());
    setTopHandlesVisible(!Project::sharedInstance().manualStretch());
    qualityObserver_ = platform::NotificationCenter::defaultCenter().observeOnMain(
        "updateWaveformQuality", nullptr, [this](const auto&) { updateWaveformQuality(); });
}

AudioRegionView::~AudioRegionView() {
    endAliveToken(); // a queued layout in progress ends before the members go
    // The observer's callback reaches waveform_ through a plain this, so the observation ends
    // while the members still exist.
    qualityObserver_.reset();
}

void AudioRegionView::setRegion(std::shared_ptr<RegionTemplate> region) {
    RegionViewTemplate::setRegion(std::move(region));
    // A new region with the old position and size would otherwise meet the early return in
    // layout() and keep the previous sound and title.
    waveform_->setFrameChanged(true);
}

void AudioRegionView::forceUpdate() {
    RegionViewTemplate::forceUpdate();
    waveform_->setFrameChanged(true);
}

void AudioRegionView::setAllowLowWaveformQuality(bool allow) {
    if (allow == allowLowWaveformQuality_) return;
    allowLowWaveformQuality_ = allow;
    updateWaveformQuality();
}

void AudioRegionView::updateWaveformQuality() {
    waveform_->setLowQuality(allowLowWaveformQuality_ && Settings::sharedInstance().lowQualityWaveforms());
    forceUpdate();
}

// Runs from layout() and again after touches, because touching the top handles changes the badge's
// visibility without moving the view.
void AudioRegionView::updateStretchIcon() {
    const auto* audio = dynamic_cast<const AudioRegion*>(region_.get());
    if (!audio) return;
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const bool autoStretch = audio->autoStretch();
    const float stretch = audio->elastiqueParams().stretch;
    stretchIcon_->setState(autoStretch ? 1 : 0);
    stretchIcon_->setSize(gc.getSize(autoStretch ? kStretchIconAutoSizeEntry : kStretchIconManualSizeEntry));
    const platform::CGSize icon = stretchIcon_->size();
    const bool room = size().width >= kStretchIconRoomFactor * icon.width &&
                      size().height >= kStretchIconRoomFactor * icon.height;
    // An unstretched region needs no badge while its top handles are visible. Once those are
    // hidden, even a factor of 1 is shown, as "100%".
    const bool plain = stretch == 1.0f && !autoStretch && topHandlesVisible();
    const bool shown = !topHandlesTouched() && room && !plain;
    stretchIcon_->setVisible(shown);
    // The automatic icon stands alone; a percentage accompanies just the manual one.
    stretchLabel_->setVisible(shown && !autoStretch);
    const platform::CGPoint p = gc.getPoint(kStretchIconPosEntry);
    stretchIcon_->setPosition({size().width - p.x, size().height - p.y / 2});
    stretchLabel_->setSize(icon);
    // The icon hangs by its upper right corner, the label by its centre. For an icon of 30 by 24
    // the label's centre lies 15 to the left of that corner and 8 lower.
    stretchLabel_->setPosition(
        {stretchIcon_->position().x - icon.width / 2, stretchIcon_->position().y - icon.height / 3});
    char text[32];
    const double percent = double(stretch) * 100;
    // Below 100 one decimal is kept: 0.875 gives "87.5%", 1.25 gives "125%".
    std::snprintf(text, sizeof text, percent >= 100 ? "%.0f%%" : "%.1f%%", percent);
    stretchLabel_->setText(text);
}

void AudioRegionView::touchBegan(PWTouch& touch, uint32_t tick) {
    RegionViewTemplate::touchBegan(touch, tick);
    updateStretchIcon();
}

void AudioRegionView::touchEnded(PWTouch& touch, uint32_t tick) {
    RegionViewTemplate::touchEnded(touch, tick);
    updateStretchIcon();
}

void AudioRegionView::layout() {
    RegionViewTemplate::layout();
    const auto* audio = dynamic_cast<const AudioRegion*>(region_.get());
    if (!audio) return;
    // Comes before the early return, since the stretch can change while the frame stays the same.
    updateStretchIcon();
    if (position() == previousPos_ && size() == previousSize_ && !waveform_->frameChanged()) return;
    previousPos_ = position();
    previousSize_ = size();
    waveform_->setSound(audio->sound());
    titleLabel_->setText(audio->name().value_or(""));
    updateWaveformWindow();
}

void AudioRegionView::updateWaveformWindow() {
    // The unchecked cast relies on layout() having tested the type with dynamic_cast just before.
    const auto* audio = static_cast<const AudioRegion*>(region_.get());
    const Song& s = song();
    const Place place = placeOf(storedFrame());
    // A factor of zero or less counts as 1, which keeps the divisions below defined.
    const double stretch = audio->elastiqueParams().stretch > 0 ? audio->elastiqueParams().stretch : 1.0;
    const double rate = audio->sound() ? audio->sound()->sampleRate() : 0;
    // Converts sample frames to seconds: 22050 at a rate of 44100 gives 0.5. Without a sound or a
    // rate it is 0.
    const double in = rate > 0 ? audio->inPoint() / rate : 0;
    const double secondsPerTick = double(s.convertTicksToSeconds(s.ticksPerBeat())) / s.ticksPerBeat();
    double start = 0, range = 0;
    switch (place.cut) {
    case Place::Cut::kWhole:
        waveform_->setSize(size());
        start = in / stretch;
        range = s.convertTicksToSeconds(int32_t(audio->length())) / stretch;
        break;
    case Place::Cut::kHidden:
        // Width 0 is the sign for "nothing to draw" that drawTexture() and addContentKey() test.
        waveform_->setSize({0, 0});
        break;
    case Place::Cut::kPartly: {
        const double exactSeconds = audio->lengthExact() * secondsPerTick;
        // Seconds per unit of the full, uncut width. With 8 seconds over 400 units k is 0.02;
        // showing 100 to 300 with an in point of 1 second and stretch 1 gives start 3 and range 4.
        // Stretch 2 halves both.
        const double k = exactSeconds / place.size.width;
        waveform_->setSize({place.shownRight - place.shownLeft, size().height});
        const double from = in + k * place.shownLeft;
        start = from / stretch;
        range = std::min(in + k * place.shownRight - from, in + exactSeconds) / stretch;
        break;
    }
    }
    waveform_->setStartSec(float(start), float(range), false);
    waveform_->setFrameChanged(true);
}

void AudioRegionView::drawContent() {
    waveform_->setPosition({clippedLeft() ? 0.0 : 1.0, 0});
    waveform_->preRender();
    waveform_->render();
    PWColor& inherited = parentGlColor();
    inherited.glColorMultipliedWithColor(&labelColor_);
    for (PWNode* node :
         {static_cast<PWNode*>(stretchIcon_.get()), static_cast<PWNode*>(stretchLabel_.get())}) {
        if (!node->visible()) continue;
        node->preRender();
        node->render();
    }
    // The current GL colour outlives this method, so the parent's goes back in place of the label
    // tint for whatever is drawn next.
    inherited.glColor();
}

bool AudioRegionView::addContentKey(PWPictureCache::Key& key) const {
    // Without width (hidden by the clip edges) nothing is drawn: its lines are never filled.
    const double width = waveform_->size().width;
    key.add(uint64_t(width > 0));
    if (width <= 0) return true;
    if (!waveform_->addLinesKey(key)) return false;
    // drawContent() shifts the waveform by one unit depending on this, so the two positions need
    // different keys.
    key.add(uint64_t(clippedLeft()));
    for (const PWNode* node : {static_cast<const PWNode*>(stretchIcon_.get()), static_cast<const PWNode*>(stretchLabel_.get())}) {
        // Visibility goes in even for a hidden node; otherwise pictures with and without the badge
        // could share a key.
        key.add(uint64_t(node->visible()));
        if (node->visible() && !node->addPictureKey(key)) return false;
    }
    return true;
}

void AudioRegionView::drawTexture() {
    if (waveform_->size().width <= 0) return;
    RegionViewTemplate::drawTexture();
}

void AudioRegionView::didReceiveMemoryWarning() {
    waveform_->didReceiveMemoryWarning();
}

} // namespace tonaro
