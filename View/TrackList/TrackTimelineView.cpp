/*
 * Keeps one row's region views in step with its track in three stages: matching views to regions,
 * colouring them, then placing them along the ruler. A new track or a content notice runs all
 * three through updateRegions, a colour notice only the second, and a ruler change only the third.
 * Each stage returns at once while the project loads, so a track set during loading is kept but
 * not shown until a later update. The track pointer and the view list have separate locks, and the
 * track is copied out before the list is locked.
 */
#include "View/TrackList/TrackTimelineView.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <utility>

#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "View/Common/GuiConstants.h"
#include "View/TrackList/AudioRegionView.h"
#include "View/TrackList/MidiRegionView.h"
#include "View/TrackList/SongRulerNode.h"

namespace tonaro {

namespace {

// These are indexes for GuiConstants::getSize. The first two are read once in the constructor for
// their width, the third for each new MIDI view for its height.
constexpr uint32_t kHandleLineWidthEntry = 222;
constexpr uint32_t kBorderWidthEntry = 223;
constexpr uint32_t kMaxNoteHeightEntry = 228;
constexpr float kNoteVerticalBorder = 0.1f;
constexpr uint32_t kSelectedBgColor = 0x687D8B;
constexpr float kSelectedBgAlpha = 0.8f;
constexpr float kContentSaturationFactor = 5.0f;
constexpr float kContentLightnessFactor = 0.5f;

/** The children's frames, with the region titles as wide as their text on either side. */
PWPictureCache::Bounds rowPictureBounds(const PWNodeGroup::Children& children) {
    PWPictureCache::Bounds bounds;
    for (const auto& child : children) {
        // Hidden children add nothing, so the background widens the picture only while the track
        // is selected.
        if (!child->visible()) continue;
        const platform::CGRect& f = child->storedFrame();
        bounds.include(f);
        if (const auto* view = dynamic_cast<const RegionViewTemplate*>(child.get())) {
            const PWLabel& label = view->titleLabel();
            // The label's frame is relative to its region view, so the view's origin is added to
            // bring it into the row's coordinates.
            platform::CGRect lf = label.storedFrame();
            lf.origin.x += f.origin.x;
            lf.origin.y += f.origin.y;
            bounds.include(lf, std::max(double(label.textWidth()), lf.size.height));
        }
    }
    return bounds;
}

} // namespace

TrackTimelineView::TrackTimelineView(PWNodeGroup* group, uint16_t z, SongRulerNode* ruler)
    : TrackTimelineView(Pixwell::sharedInstance(), group, z, ruler) {}

TrackTimelineView::TrackTimelineView(Pixwell& pixwell, PWNodeGroup* group, uint16_t z, SongRulerNode* ruler)
    : ViewTemplate(pixwell), ruler_(ruler) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    handleLineWidth_ = float(gc.getSize(kHandleLineWidthEntry).width);
    borderWidth_ = float(gc.getSize(kBorderWidthEntry).width);
    PWTextureManager& manager = pixwell_.textureManager();
    bgTextureOff_ = manager.addTextureNamed("event_bg_0");
    bgTextureOn_ = manager.addTextureNamed("event_bg_1");
    recordingIconTexture_ = manager.addTextureNamed("spinner_rec");
    freezeIconTexture_ = manager.addTextureNamed("event_icon_freeze");
    handleTextures_ = RegionViewTemplate::HandleTextures::named(&manager);
    createRootGroupInGroup(group, z);
    setVisible(true);
    // The background sits at z 0 and region views start at z 1, so it stays beneath them.
    selectedBg_ = rootGroup()->addNodeWithBlankTextureAtZ(0);
    selectedBg_->setAlignment(0);
    selectedBg_->setPosition({0, 0});
    selectedBg_->setColor(PWColor::colorWithHex(kSelectedBgColor, kSelectedBgAlpha));
    selectedBg_->setVisible(false);
    rootGroup()->keepPicture(rowPictureBounds);
    auto& center = platform::NotificationCenter::defaultCenter();
    // The observers come last because their handlers use the root group and selectedBg_, which
    // must exist by then.
    contentObserver_ =
        center.observeOnMain("trackContentChanged", nullptr, [this](const auto&) { updateRegions(); });
    colorObserver_ =
        center.observeOnMain("trackColorChanged", nullptr, [this](const auto&) { updateRegionColors(); });
}

TrackTimelineView::~TrackTimelineView() {
    // The observer tokens go before the track and the views, which their handlers work on.
    contentObserver_.reset();
    colorObserver_.reset();
    track_.reset();
    std::lock_guard guard(regionViewsLock_);
    regionViews_.clear();
}

bool TrackTimelineView::projectLoading() const {
    return Project::sharedInstance().loading();
}

void TrackTimelineView::setTrack(std::shared_ptr<TrackTemplate> track) {
    std::shared_ptr<TrackTemplate> previous; // let go outside the lock
    {
        std::lock_guard guard(trackLock_);
        if (track == track_) return;
        previous = std::exchange(track_, std::move(track));
    }
    // This must stay outside the block above: updateRegions calls track(), which takes trackLock_
    // again, and a std::mutex cannot be locked twice by one thread.
    updateRegions();
}

std::vector<std::shared_ptr<RegionViewTemplate>> TrackTimelineView::regionViews() const {
    std::lock_guard guard(regionViewsLock_);
    return regionViews_;
}

std::shared_ptr<RegionViewTemplate>
TrackTimelineView::getNewViewForRegion(const std::shared_ptr<RegionTemplate>& region) {
    const std::shared_ptr<TrackTemplate> track = this->track();
    if (!region || !track) return nullptr;
    PWTextureManager* manager = &pixwell_.textureManager();
    std::shared_ptr<RegionViewTemplate> view;
    // typeid compares the exact class, so an object of a class derived from AudioRegion or
    // MidiRegion gets no view either.
    const std::type_info& type = typeid(*region);
    if (type == typeid(AudioRegion)) {
        view = std::make_shared<AudioRegionView>(manager, &handleTextures_);
    } else if (type == typeid(MidiRegion)) {
        auto midi = std::make_shared<MidiRegionView>(manager, &handleTextures_);
        midi->setMaxNoteHeight(uint8_t(GuiConstants::sharedInstance().getSize(kMaxNoteHeightEntry).height));
        midi->setVerticalBorder(kNoteVerticalBorder);
        view = std::move(midi);
    } else {
        return nullptr;
    }
    view->setZ(1);
    // editable_ is read only here, when the view is made; a later setEditable leaves existing
    // views as they are.
    view->setHighlightIfSelected(editable_);
    view->setDrawHandlesIfHighlighted(editable_);
    view->setDrawHandleLinesAlways(editable_);
    view->setHandleLineWidth(handleLineWidth_);
    view->setBorderWidth(borderWidth_);
    view->setClippingEnabled(true);
    view->setClippingLeftX(0);
    view->setClippingRightX(float(rootGroup()->size().width));
    view->setLabelColor(PWColor::white());
    view->setBgTextureOff(bgTextureOff_);
    view->setBgTextureOn(bgTextureOn_);
    view->setRecordingTexture(recordingIconTexture_);
    view->setFreezeTexture(freezeIconTexture_);
    view->setTrack(track);
    view->setRegion(region);
    return view;
}

// The caller holds regionViewsLock_ and passes a valid index. With a null view the old one is only
// removed, and the views behind it move down by one index.
void TrackTimelineView::replaceView(size_t index, std::shared_ptr<RegionViewTemplate> view) {
    rootGroup()->removeNode(regionViews_[index].get());
    regionViews_.erase(regionViews_.begin() + std::ptrdiff_t(index));
    if (!view) return;
    regionViews_.insert(regionViews_.begin() + std::ptrdiff_t(index), view);
    rootGroup()->addNode(view);
}

// Reuses views where it can. The same region gets a forced update, another region of the same
// class is put into the existing view, and another class needs a new view. If an audio region X is
// inserted before audio A and MIDI M, A's view takes X, M's view is replaced by an audio view for
// A, and M gets a new view at the end.
void TrackTimelineView::updateRegions() {
    if (projectLoading()) return;
    {
        // This copy keeps the track alive for the whole pass, even if setTrack swaps it meanwhile.
        const std::shared_ptr<TrackTemplate> track = this->track();
        std::lock_guard guard(regionViewsLock_);
        // Stays 0 without a track, so the trimming loop below removes all views.
        size_t n = 0;
        if (track) {
            platform::MonitorGuard regionsGuard(track->regionsLock());
            const auto& regions = track->regions();
            n = regions.size();
            for (size_t d = 0; d < regions.size(); ++d) {
                const std::shared_ptr<RegionTemplate>& r = regions[d];
                if (d < regionViews_.size()) {
                    RegionViewTemplate& v = *regionViews_[d];
                    if (v.region() == r) {
                        v.forceUpdate();
                    } else if (v.region() && r && typeid(*v.region()) == typeid(*r)) {
                        v.setRegion(r);
                        v.setTrack(track);
                    } else {
                        replaceView(d, getNewViewForRegion(r));
                    }
                } else if (auto view = getNewViewForRegion(r)) {
                    regionViews_.push_back(view);
                    rootGroup()->addNode(view);
                }
                // Later regions lie above earlier ones. getRegionViewAtPoint relies on this when
                // it searches the list from the back.
                if (d < regionViews_.size()) regionViews_[d]->setZ(uint16_t(d + 1));
            }
        }
        while (regionViews_.size() > n) {
            rootGroup()->removeNode(regionViews_.back().get());
            regionViews_.pop_back();
        }
        rootGroup()->setRequireSorting(true);
    }
    // New views have no colours, size or position from this class until these two calls have run.
    updateRegionColors();
    gridChanged();
}

void TrackTimelineView::updateRegionColors() {
    if (projectLoading()) return;
    const std::shared_ptr<TrackTemplate> track = this->track();
    if (track) {
        std::lock_guard guard(regionViewsLock_);
        const PWColor& trackColor = track->color();
        // The content colour is derived on a copy, which leaves the track's own colour unchanged.
        // The hue stays: saturation 0.1 and lightness 0.6 become 0.5 and 0.3. Selected content
        // uses the track colour itself.
        PWColor content = trackColor.copy();
        float h = 0, s = 0, l = 0;
        content.getH(&h, &s, &l);
        content.setH(h, s * kContentSaturationFactor, l * kContentLightnessFactor);
        for (const auto& view : regionViews_) {
            if (auto* audio = dynamic_cast<AudioRegionView*>(view.get()))
                audio->setAllowLowWaveformQuality(allowLowWaveformQuality_);
            view->setContentColor(content);
            view->setContentColorSel(trackColor);
        }
    }
    // Also runs without a track, and then hides the background.
    selectedBg_->setVisible(track && Project::sharedInstance().song().selectedTrack() == track);
}

// Both arguments are ignored, as the placement reads the ruler directly.
void TrackTimelineView::updateGrid(RulerGridData*, uint8_t) {
    gridChanged();
}

void TrackTimelineView::gridChanged() {
    if (projectLoading()) return;
    std::lock_guard guard(regionViewsLock_);
    gridChangedLocked();
}

// The caller holds regionViewsLock_. Without a ruler nothing is placed.
void TrackTimelineView::gridChangedLocked() {
    if (!ruler_) return;
    const double rowHeight = rootGroup()->size().height;
    const double scale = pixwell_.screenScale();
    const double h = rowHeight * regionHeightFactor_;
    for (size_t i = 0; i < regionViews_.size(); ++i) {
        RegionViewTemplate& view = *regionViews_[i];
        const auto& region = view.region();
        if (!region) continue;
        // The screen scale is the least width, so very short regions stay visible: at scale 2, a
        // length of 0.4 px rounds to 0 and is raised to 2.
        const double width =
            std::max(scale, double(std::nearbyint(ruler_->convertTicksToPx(float(region->length())))));
        view.setSize({width, h});
        const double x = std::nearbyint(ruler_->getXfromTick(float(region->pos())));
        // Centres the view in the row: with a row height of 100 and a factor of 0.98, the view is
        // 98 high and starts at y 1.
        view.setPosition({x, std::nearbyint((rowHeight - h) * 0.5)});
        // Old marks are cleared first, or they would pile up with each grid change.
        view.clearOverlappingRegions();
        // Only views of lower index, which lie beneath this one, are compared. Spans are relative
        // to this view's left edge: for a view at x 100 with width 50 and another from 80 to 120,
        // the span runs from 0 to 20.
        for (size_t j = 0; j < i; ++j) {
            const RegionViewTemplate& other = *regionViews_[j];
            const double otherX = other.position().x, otherRight = otherX + other.size().width;
            if (otherRight > x)
                view.addOverlappingRegionFrom(float(std::max(x, otherX) - x),
                                              float(std::min(otherRight, x + width) - x));
        }
    }
}

std::shared_ptr<RegionViewTemplate> TrackTimelineView::getRegionViewAtPoint(platform::CGPoint point) const {
    const platform::CGPoint origin = rootGroup()->frame().origin;
    const platform::CGPoint local{point.x - origin.x, point.y - origin.y};
    std::lock_guard guard(regionViewsLock_);
    std::vector<std::shared_ptr<RegionViewTemplate>> candidates;
    // Walking backwards puts the topmost view first among the candidates, so it is the answer when
    // none of them is selected.
    for (auto it = regionViews_.rbegin(); it != regionViews_.rend(); ++it)
        if (platform::CGRectContainsPoint((*it)->frame(), local)) candidates.push_back(*it);
    if (candidates.empty()) return nullptr;
    if (candidates.size() > 1)
        for (const auto& view : candidates)
            if (view->region() && view->region()->selected()) return view;
    return candidates.front();
}

bool TrackTimelineView::areRegionsSelected() const {
    std::lock_guard guard(regionViewsLock_);
    for (const auto& view : regionViews_)
        if (view->region() && view->region()->selected()) return true;
    return false;
}

void TrackTimelineView::setFrame(const platform::CGRect& frame) {
    // An unchanged frame ends here. Otherwise the background and the clipping edges follow the new
    // size, while region sizes and positions are worked out in gridChanged.
    if (rootGroup()->frame() == frame) return;
    ViewTemplate::setFrame(frame);
    selectedBg_->setSize(rootGroup()->size());
    std::lock_guard guard(regionViewsLock_);
    for (const auto& view : regionViews_) {
        view->setClippingLeftX(0);
        view->setClippingRightX(float(rootGroup()->size().width));
    }
}

void TrackTimelineView::setAllowLowWaveformQuality(bool allow) {
    if (allow == allowLowWaveformQuality_) return;
    allowLowWaveformQuality_ = allow;
    // The colour update is what hands the flag to the audio views. While the project loads it does
    // nothing, and the stored flag reaches them with the next one that runs.
    updateRegionColors();
}

void TrackTimelineView::didReceiveMemoryWarning() {
    // Drops the row's kept picture before passing the warning on to each region view.
    rootGroup()->releasePicture();
    std::lock_guard guard(regionViewsLock_);
    for (const auto& view : regionViews_)
        view->didReceiveMemoryWarning();
}

} // namespace tonaro
