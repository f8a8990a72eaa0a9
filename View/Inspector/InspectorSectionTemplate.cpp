/*
 * Builds and runs a foldable inspector section: a header that stays in view and a content group
 * that unfolds from behind its lower half. A touch that starts and ends on the header toggles the
 * section, and opening posts a notice on which the other sections close. The fold animates only
 * the content's scale, while the root takes its final height at once and keeps its top edge in
 * place. The content height is stored as the content group's own size, from which setFrame() lays
 * out the backgrounds. The track is shared under a lock, and a change of track triggers update().
 */
#include "View/Inspector/InspectorSectionTemplate.h"

#include <algorithm>
#include <cmath>

#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"

namespace tonaro {

namespace {

// An entry number can be read as a size, a point or a rect: entry 163 gives the label's width
// through getSize() and its place through getPoint().
constexpr uint32_t kHeaderEntry = 161;
constexpr uint32_t kContentEntry = 162;
constexpr uint32_t kLabelEntry = 163;
constexpr uint32_t kIconEntry = 164;
constexpr uint32_t kCoverEntry = 165;
constexpr uint8_t kSectionBottomLeft = 0, kSectionBottomRight = 2, kSectionLeftCentre = 3, kSectionCentre = 4,
                  kSectionTopLeft = 6;
constexpr uint32_t kClosedHeaderColor = 0xCCCCCC;
constexpr uint32_t kOpenHeaderColor = 0xFFFFFF;
constexpr uint32_t kLabelColor = 0x434343;
constexpr uint32_t kCoverColor = 0x49C8FA;
constexpr float kFoldExponent = 0.5f;
const char* const kExtendedNotice = "inspectorSectionExtended";

} // namespace

InspectorSectionTemplate::InspectorSectionTemplate(PWNodeGroup* parent, uint16_t z)
    : InspectorSectionTemplate(Pixwell::sharedInstance(), parent, z) {}

// The order matters: build() fills the root group made just before it, and the observer comes
// last, so that no notice can reach close() before the nodes exist. Virtual calls made from here
// run this class's versions, not those of a derived section.
InspectorSectionTemplate::InspectorSectionTemplate(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : ViewTemplate(pixwell) {
    createRootGroupInGroup(parent, z);
    build();
    setVisible(true);
    // No sender is given as a filter, so the notice of every section arrives, this one's included;
    // the handler sorts that out.
    extendedObserver_ = platform::NotificationCenter::defaultCenter().observeOnMain(
        kExtendedNotice, nullptr, [this](const platform::Notification& n) {
            if (n.object != this) close(); // the section that opened is open when a late notice comes
        });
}

InspectorSectionTemplate::~InspectorSectionTemplate() {
    // The handler uses `this`, so the observer goes first, while all members still exist.
    extendedObserver_.reset();
}

void InspectorSectionTemplate::build() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const platform::CGSize header = gc.getSize(kHeaderEntry);
    PWNodeGroup& root = *rootGroup();
    root.setAlignment(kSectionTopLeft);
    root.setSize(header);

    groupHeader_ = root.addGroupAtZ(2);
    groupHeader_->setSize(header);
    headerBg_ = groupHeader_->addNodeAtZ(1, std::string("inspector_section_1"));
    headerBg_->setAutoSetSize(false);
    headerBg_->setAlignment(kSectionBottomLeft);
    headerBg_->setPosition({0, 0});
    headerBg_->setSize(header);
    headerBg_->setColor(PWColor::colorWithHex(kClosedHeaderColor));
    // Rounded so that centred parts sit on whole coordinates; a header 45 high gives 22, as rint
    // takes halves to the even number.
    const double halfHeader = std::rint(header.height * 0.5);

    const std::shared_ptr<PWFont>& font = gc.fontMedium();
    // Without a font the label gets height 0 and no null pointer is followed.
    const double fontSize = font ? font->size() : 0;
    headerLabel_ = groupHeader_->addLabelAtZ(2, font);
    headerLabel_->setAlignment(kSectionLeftCentre);
    headerLabel_->setTextAlignment(PWLabel::kLeft);
    headerLabel_->setSize({gc.getSize(kLabelEntry).width, fontSize});
    headerLabel_->setPosition({gc.getPoint(kLabelEntry).x, gc.getPoint(kLabelEntry).y + halfHeader});
    headerLabel_->setColor(PWColor::colorWithHex(kLabelColor));
    headerLabel_->setTrimming(true);

    headerCoverRight_ = groupHeader_->addNodeAtZ(3, std::string("inspector_section_cover"));
    headerCoverRight_->setAutoSetSize(false);
    headerCoverRight_->setAlignment(kSectionBottomRight);
    headerCoverRight_->setSize(gc.getSize(kCoverEntry));
    // The node is aligned by its bottom right corner, so its x is the header's right edge plus the
    // entry's offset.
    headerCoverRight_->setPosition({gc.getPoint(kCoverEntry).x + header.width, gc.getPoint(kCoverEntry).y});
    headerCoverRight_->setColor(PWColor::colorWithHex(kCoverColor));
    headerCoverRight_->setVisible(false);

    headerIcon_ = groupHeader_->addNodeWithoutTextureAtZ(4);
    headerIcon_->setAlignment(kSectionCentre);
    headerIcon_->setAutoSetSize(false);
    headerIcon_->setSize(gc.getSize(kIconEntry));
    headerIcon_->setPosition({header.width + gc.getPoint(kIconEntry).x, halfHeader});

    // The content sits one z step below the header because the two overlap by half the header's
    // height. It starts folded and hidden, the same state a finished closing animation leaves.
    groupContent_ = root.addGroupAtZ(1);
    groupContent_->setAlignment(kSectionTopLeft);
    groupContent_->setScale({1, kFoldedScale});
    groupContent_->setVisible(false);
    contentBg_ = groupContent_->addNodeAtZ(1, std::string("inspector_section_bg"));
    contentBg_->setAutoSetSize(false);
    contentBg_->setAlignment(kSectionBottomLeft);
    contentBgBottom_ = groupContent_->addNodeAtZ(1, std::string("inspector_section_bottom"));
    contentBgBottom_->setAutoSetSize(false);
    contentBgBottom_->setAlignment(kSectionBottomLeft);
}

double InspectorSectionTemplate::headerHeight() const {
    return GuiConstants::sharedInstance().getSize(kHeaderEntry).height;
}

double InspectorSectionTemplate::contentHeight() const {
    return groupContent_->size().height;
}

// Changes only the group's size. The root and the backgrounds follow with the next setFrame() that
// brings a different frame.
void InspectorSectionTemplate::setContentHeight(double height) {
    groupContent_->setSize({GuiConstants::sharedInstance().getSize(kHeaderEntry).width, height});
}

void InspectorSectionTemplate::setHeaderIcon(const std::string& textureName) {
    headerIcon_->addTexture(pixwell_.textureManager().addTextureNamed(textureName));
}

float InspectorSectionTemplate::getCurrentHeight() const {
    const double h = headerHeight();
    // Follows the content's scale, so the height changes as the fold runs. With a header of 40 and
    // content of 100, scale 1 gives 20 + 100 = 120, while scale 0.1 gives 30 and is raised to the
    // header's 40.
    return float(std::max(h, h * 0.5 + contentHeight() * groupContent_->scale().height));
}

// Returns its own shared pointer, so the track stays alive for the caller even if setTrack()
// replaces it meanwhile.
std::shared_ptr<TrackTemplate> InspectorSectionTemplate::track() const {
    std::lock_guard guard(lock_);
    return track_;
}

void InspectorSectionTemplate::setTrack(std::shared_ptr<TrackTemplate> track) {
    {
        std::lock_guard guard(lock_);
        if (track == track_) return;
        track_ = std::move(track);
    }
    // Called after the lock is released, because an update() that reads track() takes the same
    // lock. Setting the same track again returns before this and redraws nothing.
    update();
}

void InspectorSectionTemplate::setVisible(bool visible) {
    ViewTemplate::setVisible(visible);
}

void InspectorSectionTemplate::close() {
    if (extended_) setExtended(false);
}

// Opens or closes the section; a call with the present state returns at once, so no second notice
// is posted and no fold restarts.
void InspectorSectionTemplate::setExtended(bool extended) {
    if (extended == extended_) return;
    if (extended) {
        // Every other open section closes.
        platform::NotificationCenter::defaultCenter().post(kExtendedNotice, this);
        // The flag must be set before update() below, since sections fill their rows only while
        // open.
        extended_ = true;
        headerBg_->setColor(PWColor::colorWithHex(kOpenHeaderColor));
    } else {
        extended_ = false;
        headerBg_->setColor(PWColor::colorWithHex(kClosedHeaderColor));
    }
    animateContent(extended);
    const double h = headerHeight();
    if (extended) {
        // The root gets its full open height at once, half the header plus the content: 20 + 100 =
        // 120 for a header of 40.
        setHeightKeepingTop(contentHeight() + std::rint(h * 0.5));
        // Must come after animateContent(), which finishes a closing fold that may still be
        // running and would hide the group.
        groupContent_->setVisible(true);
        update();
    } else {
        setHeightKeepingTop(h);
    }
}

// Ends any running fold before adding the new one, so two never work on the scale together. Each
// fold starts from its fixed start scale, not from where the last one stood.
void InspectorSectionTemplate::animateContent(bool opening) {
    PWAnimation animation(PWAnimation::kScale, kFoldSeconds);
    animation.setExponent(kFoldExponent);
    animation.setStartCoord({0, opening ? kFoldedScale : 1.0});
    animation.setEndCoord({0, opening ? 1.0 : kFoldedScale});
    // Only closing hides the group, and only at the end, so the content stays visible while it
    // folds up.
    animation.setHideWhenFinished(!opening);
    groupContent_->finishAnimations();
    groupContent_->addAnimation(animation);
}

// Coordinates grow upwards from the bottom left, so a taller section needs a lower origin. Going
// from y 100 and height 40 to height 120 gives y 20, and the top stays at 140.
void InspectorSectionTemplate::setHeightKeepingTop(double height) {
    const platform::CGRect root = rootGroup()->frame();
    setFrame({{root.origin.x, root.origin.y + (root.size.height - height)}, {root.size.width, height}});
}

// Places the section and lays out its parts in the root's coordinates, where y 0 is the bottom
// edge. An unchanged frame returns at once, without a new layout.
void InspectorSectionTemplate::setFrame(const platform::CGRect& r) {
    PWNodeGroup& root = *rootGroup();
    if (root.frame() == r) return;
    const GuiConstants& gc = GuiConstants::sharedInstance();
    // The root is aligned by its top left corner, so its position is the top edge of the frame,
    // not its origin.
    root.setPosition({r.origin.x, r.origin.y + r.size.height});
    root.setSize(r.size);
    const double rootHeight = r.size.height;
    groupHeader_->setPosition({0, rootHeight - groupHeader_->size().height});
    const platform::CGRect content = gc.getRect(kContentEntry);
    // The present content height is written back unchanged, since this size is the only place
    // where it is kept.
    groupContent_->setSize({content.size.width, contentHeight()});
    // The content hangs from the middle of the header: with a root of 120 and a header of 40 its
    // top is at 100, and content of 100 reaches down to 0.
    groupContent_->setPosition({0, rootHeight - std::rint(headerHeight() * 0.5)});
    contentBgBottom_->setSize(content.size);
    contentBgBottom_->setPosition({content.origin.x, 0});
    // The bottom piece has a fixed height and this one fills the rest above it; for content of 100
    // and a bottom of 10 it is 90 high and starts at y 10.
    contentBg_->setSize({content.size.width, contentHeight() - content.size.height});
    contentBg_->setPosition({content.origin.x, content.size.height});
}

// Gives the touch's present point first and its start second, both relative to the root's origin,
// so they can be compared with the frames of the root's children.
std::pair<platform::CGPoint, platform::CGPoint>
InspectorSectionTemplate::localPoints(const PWTouch& touch) const {
    const platform::CGPoint o = rootGroup()->frame().origin;
    return {{touch.pos().x - o.x, touch.pos().y - o.y}, {touch.posStart().x - o.x, touch.posStart().y - o.y}};
}

// Both points must lie on the header, so a drag that only begins or ends there doesn't toggle the
// section.
bool InspectorSectionTemplate::headerContains(platform::CGPoint end, platform::CGPoint start) const {
    const platform::CGRect header = groupHeader_->frame();
    return platform::CGRectContainsPoint(header, end) && platform::CGRectContainsPoint(header, start);
}

void InspectorSectionTemplate::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    touchMovesControl_ = false;
}

void InspectorSectionTemplate::touchEnded(const PWTouch& touch) {
    // The points are taken before the toggle, because setExtended() moves the root's origin. The
    // touch id is removed at the end in either case.
    const auto [end, start] = localPoints(touch);
    if (headerContains(end, start)) setExtended(!extended_);
    removeTouchId(touch.touchId());
}

} // namespace tonaro
