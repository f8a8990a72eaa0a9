/*
 * Builds and runs the sliding panel beside the song: a system meter and track title at the top,
 * and below them a scrolling stack of foldable sections. Notices lead to updateTrack(), which
 * hands the selected track to the title and the sections and then stacks them anew with
 * layoutSections(). Touches are first judged against the panel's own parts, then either passed to
 * a section or used to scroll, and touchScrolls_ remembers which until the next touch. The order
 * of touchableSections_ settles both the stacking and the search for a touched section.
 * setExtended() slides the panel and refuses to open without a selected track.
 */
#include "View/Inspector/InspectorView.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "Model/File/FileManager.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "View/Common/GuiConstants.h"
#include "View/Inspector/InspectorAutomation.h"
#include "View/Inspector/InspectorChannel.h"
#include "View/Inspector/InspectorColor.h"
#include "View/Inspector/InspectorInserts.h"
#include "View/Inspector/InspectorInstr.h"
#include "View/Inspector/InspectorMidiEffects.h"
#include "View/Inspector/InspectorNotepad.h"
#include "View/Inspector/InspectorRouting.h"
#include "View/Inspector/InspectorSends.h"
#include "View/Inspector/RenderPause.h"
#include "View/Inspector/SectionFormat.h"
#include "View/Popup/PopupTextfieldView.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {

constexpr uint16_t kInspectorDepth = 2;
constexpr uint32_t kMenuEntry = 151;
constexpr uint32_t kPanelEntry = 155;
constexpr uint32_t kMeterEntry = 156, kMeterLabelEntry = 157, kMeterBarEntry = 158, kPanicEntry = 159;
constexpr uint32_t kGapEntry = 160, kSectionEntry = 161;
constexpr uint32_t kTitleEntry = 166, kNumberEntry = 167, kNameEntry = 168, kToggleEntry = 169,
                   kToggleAnchorEntry = 170;
constexpr uint32_t kBoardEntry = 242, kShadowEntry = 244, kLowerShadowEntry = 202;
constexpr uint32_t kMidiEffectPanelEntry = 739, kSlotEntry = 203;
constexpr uint8_t kViewBottomLeft = 0, kViewBottomRight = 2, kViewLeftCentre = 3, kViewCentre = 4,
                  kViewRightCentre = 5, kViewTopLeft = 6;
constexpr uint32_t kPanelColor = 0x252C32, kMeterColor = 0x6E8EA1, kNoTrackColor = 0x3E4347;
constexpr float kShadowAlpha = 0.5f, kTitleAlpha = 0.7f;
constexpr float kSlideExponent = 0.3f;
// Angles of the toggle arrow, whose texture points left: unturned while the panel is out, half a
// turn while it is in.
constexpr float kOutAngle = 0, kInAngle = 180;
constexpr double kScrollDelaySeconds = 0.1;
constexpr float kScrollSeconds = 0.2f;

// Compares the exact type, so a class derived from MidiTrack would not count. Null answers false.
bool inspectorIsMidiTrack(const TrackTemplate* t) {
    return t && typeid(*t) == typeid(MidiTrack);
}

// Expresses a point relative to the origin `by`: (50, 90) by (10, 40) becomes (40, 50).
platform::CGPoint inspectorShift(platform::CGPoint p, platform::CGPoint by) {
    return {p.x - by.x, p.y - by.y};
}

} // namespace

InspectorView::InspectorView() : InspectorView(Pixwell::sharedInstance()) {}

// build() must come before createSections(), which hangs the sections under groupSections_. The
// notices come last because their handlers reach into the title and the sections.
InspectorView::InspectorView(Pixwell& pixwell) : ViewTemplate(pixwell) {
    load_.idle = [] { return Sonnery::sharedInstance().idle(); };
    load_.cpuLoad = [] { return Sonnery::sharedInstance().engine().getCpuLoad(); };
    // The share of voices in use: 12 of 48 gives 0.25. A player without voices gives 0 instead of
    // a division by zero.
    load_.polyphony = [] {
        const SNPlayer& player = Sonnery::sharedInstance().player();
        return player.polyphony() ? float(player.getCurrentPolyphony()) / float(player.polyphony()) : 0.0f;
    };
    build();
    createSections();
    setVisible(true);
    observe();
}

// The callbacks hold a bare this, so they are dropped before the sections they update are
// destroyed.
InspectorView::~InspectorView() {
    observers_.clear();
}

// The panel keeps its own copy for renaming, and every section gets one. Sections already exist by
// then, as the constructor creates them.
void InspectorView::setActions(SectionActions actions) {
    actions_ = actions;
    for (InspectorSectionTemplate* section : touchableSections_)
        section->setActions(actions);
}

// Creates the fixed nodes with their depth, alignment and colour. Most sizes and positions are
// left to setFrame(), which is why the nodes have automatic sizing switched off.
void InspectorView::build() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    createRootGroupAtZ(kInspectorDepth);
    PWNodeGroup& root = *rootGroup();
    root.setRenderOffScreenNodes(true);
    root.setAlignment(kViewBottomLeft);
    root.setPosition({0, 0});
    root.setSize({gc.getSize(kPanelEntry).width, pixwell_.screenSize().height - gc.getSize(kMenuEntry).height});
    const PWColor panel = PWColor::colorWithHex(kPanelColor);
    const auto blank = [&](uint16_t z, uint8_t alignment) {
        PWNode* node = root.addNodeWithBlankTextureAtZ(z);
        node->setAutoSetSize(false);
        node->setAlignment(alignment);
        node->setColor(panel);
        node->setOpaque(true);
        return node;
    };
    bg_ = blank(1, kViewBottomLeft);
    bg_->setPosition({0, 0});
    const auto shadow = [&](uint8_t alignment) {
        PWNode* node = root.addNodeAtZ(102, std::string("shadow_top"));
        node->setAutoSetSize(false);
        node->setAlignment(alignment);
        return node;
    };
    topShadow_ = shadow(kViewTopLeft);
    topRightShadow_ = shadow(kViewCentre);
    bottomRightShadow_ = shadow(kViewCentre);
    // The side shadows are the same texture as the top one, turned by 90 degrees. Their width
    // therefore runs along the panel's height, which layoutBoards() has to allow for.
    for (PWNode* side : {topRightShadow_, bottomRightShadow_}) {
        side->setRotationAngle(90);
        side->setAlpha(kShadowAlpha);
    }
    topBoard_ = blank(100, kViewTopLeft);
    // Lies above the sections at depth 2 and below the title at 4, so sections scrolled upwards
    // disappear behind it instead of showing around the title.
    topScrollCover_ = blank(3, kViewTopLeft);
    buildSysMeter();
    buildTitle();
    groupSections_ = root.addGroupAtZ(2);
    groupSections_->setAlignment(kViewBottomLeft);
    groupSections_->setScrollable(true);
}

void InspectorView::buildSysMeter() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    groupSysMeter_ = rootGroup()->addGroupAtZ(101);
    groupSysMeter_->setAlignment(kViewBottomLeft);
    sysMeterFrame_ = groupSysMeter_->addNodeAtZ(1, std::string("frame_sysmeter"));
    sysMeterFrame_->setAutoSetSize(false);
    sysMeterFrame_->setAlignment(kViewBottomLeft);
    sysMeterLabel_ = groupSysMeter_->addLabelAtZ(2, gc.fontTiny());
    sysMeterLabel_->setAlignment(kViewLeftCentre);
    sysMeterLabel_->setTextAlignment(PWLabel::kLeft);
    sysMeterLabel_->setColor(PWColor::colorWithHex(kMeterColor));
    sysMeterBar_ = groupSysMeter_->addNodeWithBlankTextureAtZ(3);
    sysMeterBar_->setAutoSetSize(false);
    sysMeterBar_->setAlignment(kViewBottomLeft);
    sysMeterBar_->setColor(PWColor::colorWithHex(kMeterColor));
    // The bar's full width, kept because the bar itself is resized to show the level.
    sysMeterBarMaxSize_ = gc.getSize(kMeterBarEntry);
    btnPanic_ = groupSysMeter_->addNodeAtZ(4, std::string("btn_panic_1"));
    btnPanic_->setAutoSetSize(false);
    btnPanic_->setAlignment(kViewBottomRight);
    // The node is shown only while the button is lit. Its frame is laid out all the same, and
    // touchEnded() tests that frame, not the visibility.
    btnPanic_->setVisible(false);
}

void InspectorView::buildTitle() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    groupTitle_ = rootGroup()->addGroupAtZ(4);
    groupTitle_->setAlignment(kViewBottomLeft);
    titleHeaderBg_ = groupTitle_->addNodeAtZ(2, std::string("inspector_title"));
    titleHeaderBg_->setAutoSetSize(false);
    titleHeaderBg_->setAlignment(kViewBottomLeft);
    titleHeaderBg_->setPosition({0, 0});
    titleNumberLabel_ = groupTitle_->addLabelAtZ(3, gc.fontBig());
    titleNumberLabel_->setAlignment(kViewRightCentre);
    titleNumberLabel_->setTextAlignment(PWLabel::kRight);
    const double bigSize = gc.fontBig() ? gc.fontBig()->size() : 0;
    // Draws the digits closer together by a tenth of the font size, rounded: a size of 32 gives
    // -3. Without a font the spacing is 0.
    titleNumberLabel_->setCharSpacing(float(std::rint(bigSize * -0.1)));
    titleNumberLabel_->setAlpha(kTitleAlpha);
    titleNameLabel_ = groupTitle_->addLabelAtZ(3, gc.fontMedium());
    titleNameLabel_->setAlignment(kViewLeftCentre);
    titleNameLabel_->setTextAlignment(PWLabel::kLeft);
    titleNameLabel_->setAlpha(kTitleAlpha);
    titleNameLabel_->setCharSpacing(-pixwell_.screenScale());
    titleNameLabel_->setTrimming(true);
    btnToggle_ = groupTitle_->addNodeAtZ(3, std::string("icon_arrowleft"));
    btnToggle_->setAutoSetSize(false);
    btnToggle_->setAlignment(kViewCentre);
    const platform::CGSize toggle = gc.getSize(kToggleEntry);
    btnToggle_->setSize(toggle);
    // The arrow turns about its centre moved sideways by the entry's x, so the half turn in
    // setExtended() can also shift it.
    btnToggle_->setRotationAnchor(
        {std::rint(toggle.width * 0.5 + gc.getPoint(kToggleAnchorEntry).x), std::rint(toggle.height * 0.5)});
}

// The unique pointers own the sections and touchableSections_ only refers to them. A section has
// to be in that list to be laid out, touched, closed or given a track and actions.
void InspectorView::createSections() {
    PWNodeGroup* g = groupSections_;
    sectionRouting_ = std::make_unique<InspectorRouting>(pixwell_, g, 1);
    sectionInstr_ = std::make_unique<InspectorInstr>(pixwell_, g, 2);
    sectionInserts_ = std::make_unique<InspectorInserts>(pixwell_, g, 3);
    sectionSends_ = std::make_unique<InspectorSends>(pixwell_, g, 4);
    sectionMidiEffects_ = std::make_unique<InspectorMidiEffects>(pixwell_, g, 5);
    sectionAutomation_ = std::make_unique<InspectorAutomation>(pixwell_, g, 6);
    sectionNotepad_ = std::make_unique<InspectorNotepad>(pixwell_, g, 7);
    sectionChannel_ = std::make_unique<InspectorChannel>(pixwell_, g, 8);
    sectionColor_ = std::make_unique<InspectorColor>(pixwell_, g, 9);
    // This order is the order on screen, from top to bottom.
    touchableSections_ = {sectionRouting_.get(),     sectionInstr_.get(),      sectionInserts_.get(),
                          sectionSends_.get(),       sectionMidiEffects_.get(), sectionAutomation_.get(),
                          sectionNotepad_.get(),     sectionChannel_.get(),    sectionColor_.get()};
}

// Changes to tracks refresh everything. Automation notices only need new positions, as a section's
// height may differ afterwards.
void InspectorView::observe() {
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const char* name : {"trackSelected", "trackListChanged", "trackNameChanged", "trackColorChanged"})
        observers_.push_back(center.observeOnMain(name, nullptr, [this](const auto&) { updateTrack(); }));
    for (const char* name : {"automationChanged", "automationRecorded"})
        observers_.push_back(center.observeOnMain(name, nullptr, [this](const auto&) { layoutSections(); }));
    observers_.push_back(center.observeOnMain("toggleMidiEffectView", nullptr,
                                              [this](const auto&) { scrollToMidiEffects(); }));
}

// Layout

void InspectorView::setFrame(const platform::CGRect& r) {
    // Each step below builds on the one before: the title hangs from the top board's lower edge,
    // the cover is measured from the title and the sections start under it. Drawing is paused so
    // that no frame shows a half finished layout. An unchanged frame costs nothing.
    if (rootGroup()->frame() == r) return;
    RenderPause pause(pixwell_.renderThread());
    PWNodeGroup& root = *rootGroup();
    root.setPosition(r.origin);
    root.setSize(r.size);
    layoutBoards(r.size.width, r.size.height);
    layoutSysMeter(r.size.height);
    bg_->setSize({r.size.width, topBoard_->frame().origin.y});
    layoutTitle();
    const double g = GuiConstants::sharedInstance().getPoint(kGapEntry).y;
    const double boardY = topBoard_->frame().origin.y;
    topScrollCover_->setPosition({0, boardY});
    // The cover hangs from the board's lower edge and ends one gap below the title. With the board
    // at 700, the title's lower edge at 650 and a gap of 6 it is 56 high and reaches down to 644.
    topScrollCover_->setSize({r.size.width, boardY - groupTitle_->frame().origin.y + g});
    layoutSections();
}

void InspectorView::layoutBoards(double w, double h) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    topBoard_->setSize({w, gc.getSize(kBoardEntry).height});
    topBoard_->setPosition({0, h});
    topShadow_->setSize({w, gc.getSize(kShadowEntry).height});
    topShadow_->setPosition({0, h});
    // Turned by 90 degrees, the node's width becomes its length down the edge, here the board's
    // height. Its thickness stays as it was.
    topRightShadow_->setSize({gc.getSize(kBoardEntry).height, topRightShadow_->size().height});
    const platform::CGSize upper = topRightShadow_->size();
    // Positions are centres, so half the thickness goes to x and half the length to y. In a panel
    // of 300 by 700 a shadow of 40 by 10 is centred at (295, 680) and covers x from 290 to 300 and
    // y from 660 to 700.
    topRightShadow_->setPosition({w - upper.height * 0.5, h - upper.width * 0.5});
    bottomRightShadow_->setSize({gc.getSize(kLowerShadowEntry).height, bottomRightShadow_->size().height});
    const platform::CGSize lower = bottomRightShadow_->size();
    bottomRightShadow_->setPosition({w - lower.height * 0.5, lower.width * 0.5});
}

// The meter hangs from the panel's top edge, so it depends on h alone.
void InspectorView::layoutSysMeter(double h) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const platform::CGSize meter = gc.getSize(kMeterEntry);
    groupSysMeter_->setSize(meter);
    groupSysMeter_->setPosition({gc.getPoint(kMeterEntry).x, gc.getPoint(kMeterEntry).y + h - meter.height});
    sysMeterFrame_->setSize(meter);
    sysMeterFrame_->setPosition({0, 0});
    sysMeterLabel_->setPosition({gc.getPoint(kMeterLabelEntry).x, gc.getPoint(kMeterLabelEntry).y + meter.height * 0.5});
    sysMeterLabel_->setSize({gc.getSize(kMeterLabelEntry).width,
                             sysMeterLabel_->font() ? double(sysMeterLabel_->font()->size()) : meter.height});
    sysMeterBar_->setPosition(gc.getPoint(kMeterBarEntry));
    btnPanic_->setSize(gc.getSize(kPanicEntry));
    btnPanic_->setPosition({gc.getPoint(kPanicEntry).x + meter.width, gc.getPoint(kPanicEntry).y});
    // Text and bar are refreshed here too, so the meter is right before the first metering pass.
    updateSysMeterMode();
    updateSysMeterLevel();
}

// Needs the top board in its final place. Number and name are centred on the title's half height,
// each in a label as high as its font; a missing font gives a height of 0.
void InspectorView::layoutTitle() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const platform::CGSize title = gc.getSize(kTitleEntry);
    groupTitle_->setSize(title);
    groupTitle_->setPosition(
        {gc.getPoint(kTitleEntry).x, gc.getPoint(kTitleEntry).y + topBoard_->frame().origin.y - title.height});
    groupTitle_->setRenderOffScreenNodes(true);
    titleHeaderBg_->setSize(title);
    const double half = std::rint(title.height * 0.5);
    const double big = titleNumberLabel_->font() ? titleNumberLabel_->font()->size() : 0;
    titleNumberLabel_->setSize({2 * big, big});
    titleNumberLabel_->setPosition({gc.getPoint(kNumberEntry).x, half});
    const double medium = titleNameLabel_->font() ? titleNameLabel_->font()->size() : 0;
    titleNameLabel_->setSize({gc.getSize(kNameEntry).width, medium});
    titleNameLabel_->setPosition({gc.getPoint(kNameEntry).x, half});
    const platform::CGRect bg = titleHeaderBg_->frame();
    btnToggle_->setPosition({bg.size.width + gc.getPoint(kToggleEntry).x, bg.origin.y + std::rint(bg.size.height * 0.5)});
}

// Stacks the visible sections downwards from the title, one gap apart; hidden ones take no room.
// With the title's lower edge at 600, a gap of 5 and heights of 40 and 200, the sections land at y
// 555 and 350. Called again whenever a height or a visibility may have changed.
void InspectorView::layoutSections() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const double x = gc.getPoint(kSectionEntry).x;
    const double g = gc.getPoint(kGapEntry).y;
    const platform::CGRect title = groupTitle_->frame();
    double top = title.origin.y;
    double total = title.size.height + g;
    for (InspectorSectionTemplate* section : touchableSections_) {
        if (!section->visible()) continue;
        const double h = section->getCurrentHeight();
        section->setFrame({{x, top - g - h}, {section->rootGroup()->size().width, h}});
        // Read back from the placed section, so the next one follows its actual lower edge.
        top = section->rootGroup()->frame().origin.y;
        total += h + g;
    }
    const double rootHeight = rootGroup()->size().height;
    groupSections_->setSize({rootGroup()->size().width, total});
    groupSections_->setScrollMinPos({0, 0});
    // The stack moves up by what doesn't fit, with room for the title and a gap added. A total of
    // 900 in a panel 700 high, with a title of 50 and a gap of 5, can scroll by 255; a short stack
    // gets 0 and stays put.
    groupSections_->setScrollMaxPos({0, std::max(0.0, std::ceil(total - rootHeight + title.size.height + g))});
}

// A request to open without a selected track counts as a request to close. Nothing happens when
// the state is already the wanted one, which also ends the calls between this method and
// updateTrack().
void InspectorView::setExtended(bool flag) {
    const bool extended = flag && Project::sharedInstance().song().selectedTrack() != nullptr;
    if (extended == extended_) return;
    extended_ = extended;
    btnToggle_->setRotationAngle(extended ? kOutAngle : kInAngle);
    // The shut position lies a full panel width to the left: an entry x of 0 and a width of 300
    // give -300.
    const double x0 = GuiConstants::sharedInstance().getPoint(kPanelEntry).x - rootGroup()->size().width;
    const platform::CGPoint in{x0, 0}, out{0, 0};
    PWNodeGroup& root = *rootGroup();
    if (pixwell_.running()) {
        PWAnimation slide = PWAnimation::move(float(kSlideSeconds), extended ? in : out, extended ? out : in);
        slide.setExponent(kSlideExponent);
        // Settles a slide still under way before the new one is added, so that two slides don't
        // work on the position together.
        root.finishAnimations();
        root.addAnimation(slide);
    } else {
        // Without a running renderer the panel jumps to its place instead of sliding, and the
        // screen is told to lay itself out.
        root.setPosition(extended ? out : in);
        root.frame();
        platform::post("updateScreenLayout");
    }
    // The flag is already set at this point, so anything called from here sees the new state.
    // Opening brings title and sections up to date; closing folds every section.
    if (extended)
        updateTrack();
    else
        closeAllSections();
}

void InspectorView::extendIfTrackIsSelected() {
    if (Project::sharedInstance().song().selectedTrack()) setExtended(true);
}

void InspectorView::closeAllSections() {
    for (InspectorSectionTemplate* section : touchableSections_)
        section->setExtended(false);
}

// Does nothing while a project loads. Otherwise title, visibility, track and layout are brought up
// to date in that order under the lock.
void InspectorView::updateTrack() {
    if (Project::sharedInstance().loading()) return;
    std::lock_guard guard(lock_);
    const auto selected = Project::sharedInstance().song().selectedTrack();
    showTrackInTitle(selected.get());
    // Comes before the sections are refreshed, because a section may skip its update while hidden,
    // as InspectorSends does.
    showSectionsFor(selected.get());
    // Closing never calls back into updateTrack(), so the lock isn't asked for a second time on
    // this path.
    if (!selected) setExtended(false);
    for (InspectorSectionTemplate* section : touchableSections_) {
        // setTrack() runs the section's update itself, so a section gets one refresh either way.
        if (section->track() == selected)
            section->update();
        else
            section->setTrack(selected);
    }
    // Last, as both visibility and heights may have changed above.
    layoutSections();
}

// Without a track the title turns to a neutral colour and loses its texts. A track without a name
// shows an empty one.
void InspectorView::showTrackInTitle(const TrackTemplate* t) {
    if (!t) {
        titleHeaderBg_->setColor(PWColor::colorWithHex(kNoTrackColor));
        titleNumberLabel_->setText("");
        titleNameLabel_->setText("");
        return;
    }
    titleHeaderBg_->setColor(t->color());
    titleNumberLabel_->setText(sectionFormat("%u", unsigned(t->trackNumber())));
    titleNameLabel_->setText(t->name().value_or(""));
}

// Sets all sections alike first, then corrects the two that need a MIDI track. The MIDI effects
// also stay hidden when the iOS app runs on a Mac.
void InspectorView::showSectionsFor(const TrackTemplate* t) {
    const bool midi = inspectorIsMidiTrack(t);
    for (InspectorSectionTemplate* section : touchableSections_)
        section->setVisible(t != nullptr);
    if (!t) return;
    sectionInstr_->setVisible(midi);
    sectionMidiEffects_->setVisible(midi && !Sonnery::sharedInstance().isiOSAppOnMac());
}

void InspectorView::scrollToMidiEffects() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const double panel = gc.getSize(kMidiEffectPanelEntry).height;
    // The section's lower edge on the screen. If it already lies at or above the top of the MIDI
    // effect panel, nothing would be covered and no scroll is needed.
    const double y = sectionMidiEffects_->rootGroup()->getAbsoluteFrame().origin.y;
    if (y >= panel) return;
    // Lifts the section clear of the panel by one slot height: with a panel of 300, an edge at 120
    // and slots of 40 the stack moves up by 220, and the edge ends at 340.
    const double by = panel - y + gc.getSize(kSlotEntry).height;
    platform::DispatchQueue::main().after(platform::Seconds(kScrollDelaySeconds), life_.guarded([this, by] {
        // The distance was fixed before the delay, but the position is read only now, so scrolling
        // done in between is kept. The guard is there because the block runs later, when this
        // object may be gone.
        const platform::CGPoint at = groupSections_->position();
        groupSections_->scrollToPos({at.x, at.y + by}, kScrollSeconds);
    }));
}

// System meter

void InspectorView::preRenderSystemMetering() {
    // A closed panel isn't metered. While the screen is being drawn anyway the bar is refreshed on
    // each call; otherwise only one call in kMeterFrames looks at the load.
    if (!extended_) return;
    if (pixwell_.renderThread().requireRendering()) {
        updateSysMeterLevel();
        meterIdle_ = false;
        return;
    }
    if (++meterFrames_ < kMeterFrames) return;
    meterFrames_ = 0;
    if (load_.idle && load_.idle()) {
        // Once the engine idles the bar is emptied a single time and then left alone, until a load
        // or a redraw clears the flag.
        if (meterIdle_) return;
        setBarWidth(0);
        meterIdle_ = true;
        updateSysMeterLevel();
        return;
    }
    updateSysMeterLevel();
    meterIdle_ = false;
}

void InspectorView::updateSysMeterMode() {
    sysMeterLabel_->setText(platform::L(sysMeterMode_ == kPolyphonyMode ? "POLY" : "CPU"));
}

void InspectorView::setBarWidth(double width) {
    sysMeterBar_->setSize({width, sysMeterBarMaxSize_.height});
}

// The bar rises at once but falls by at most kMeterFall of its full width per call. The level last
// shown isn't stored, it is worked out from the bar's width. With a fall of 0.05, a bar at 0.8 and
// a load of 0.3 the bar goes to 0.75; a load of 0.9 is shown directly.
void InspectorView::updateSysMeterLevel() {
    float level = 0;
    if (sysMeterMode_ == kPolyphonyMode && load_.polyphony)
        level = load_.polyphony();
    else if (sysMeterMode_ == kCpuMode && load_.cpuLoad)
        level = load_.cpuLoad() / kFullCpuLoad;
    const double maxWidth = sysMeterBarMaxSize_.width;
    // The test for a width above 0 avoids a division by zero.
    const double shown = maxWidth > 0 ? sysMeterBar_->size().width / maxWidth : 0;
    level = std::clamp(std::max(level, float(shown - kMeterFall)), 0.0f, 1.0f);
    double width = std::rint(maxWidth * level);
    // In CPU mode a thin bar remains even at no load; in polyphony mode the bar may vanish.
    if (sysMeterMode_ == kCpuMode) width = std::max(width, double(pixwell_.screenScale()));
    setBarWidth(width);
}

void InspectorView::sysMeterTouched() {
    sysMeterMode_ = (sysMeterMode_ + 1) % 2;
    updateSysMeterMode();
    // Empties the bar before measuring. Otherwise the slow fall would carry the old mode's level
    // over into the new one.
    setBarWidth(0);
    updateSysMeterLevel();
}

// Lights the button for a moment and sends the panic from a background queue, so the main thread
// doesn't wait for it.
void InspectorView::panicButtonTouched() {
    btnPanic_->setVisible(true);
    platform::DispatchQueue::main().after(platform::Seconds(kPanicPressSeconds),
                                          life_.guarded([this] { btnPanic_->setVisible(false); }));
    platform::DispatchQueue::global().async([] { TrackMediator::midiPanic(); });
}

void InspectorView::renameTrack() {
    const auto selected = Project::sharedInstance().song().selectedTrack();
    if (!selected) return;
    auto popup = std::make_shared<PopupTextfieldView>();
    popup->setHasCancelBtn(true);
    popup->setTitle(platform::L("Rename"));
    popup->setText("");
    popup->setTextfieldText(selected->name().value_or(""));
    // The block holds the track itself, so the name goes to the track that was selected when the
    // popup opened, even if the selection changes meanwhile. The actions are copied for the same
    // reason.
    popup->setOkTextFieldBlock([selected, actions = actions_](const std::string& text) {
        // Text that yields no valid file name becomes empty and is dropped by the test below,
        // leaving the old name.
        const std::string name = FileManager::sharedInstance().getValidFileName(text).value_or("");
        // Only a changed name makes an undo step.
        if (name.empty() || selected->name() == name || actions.refusedWhileRebuilding()) return;
        selected->setName(name);
        if (actions.save) actions.save(kUndoTrackRenamed, selected->trackNumber());
    });
    if (actions_.showPopup) actions_.showPopup(popup, false);
}

// Touches

platform::CGPoint InspectorView::local(platform::CGPoint screen) const {
    return inspectorShift(screen, rootGroup()->frame().origin);
}

// The origin of the section stack on the screen, including how far it has scrolled. It goes along
// with every touch forwarded to a section.
platform::CGPoint InspectorView::sectionOffset() const {
    const platform::CGPoint root = rootGroup()->frame().origin, stack = groupSections_->frame().origin;
    return {root.x + stack.x, root.y + stack.y};
}

// Takes a point relative to the panel. Subtracting the stack's origin accounts for scrolling,
// since the sections' frames don't change when the stack moves.
InspectorSectionTemplate* InspectorView::sectionAt(platform::CGPoint p) const {
    const platform::CGPoint inStack = inspectorShift(p, groupSections_->frame().origin);
    for (InspectorSectionTemplate* section : touchableSections_)
        if (section->visible() && platform::CGRectContainsPoint(section->rootGroup()->frame(), inStack))
            return section;
    return nullptr;
}

// Finds the section by the touch it holds, not by position, so a drag stays with its section after
// the finger has left it.
InspectorSectionTemplate* InspectorView::sectionTouchedBy(const PWTouch& touch) const {
    for (InspectorSectionTemplate* section : touchableSections_)
        if (section->isTouchedBy(touch)) return section;
    return nullptr;
}

// A tap must start and end inside the frame without moving far in either direction.
bool InspectorView::isTap(const PWTouch& touch, const platform::CGRect& frame, platform::CGPoint end,
                          platform::CGPoint start) {
    return !touch.movedAmplyX() && !touch.movedAmplyY() && platform::CGRectContainsPoint(frame, end) &&
           platform::CGRectContainsPoint(frame, start);
}

// Takes the touch out of the handler altogether. The handler is asked by region, so the id picks
// out the one meant and leaves other fingers alone.
void InspectorView::consumeTouch(const PWTouch& touch) {
    PWTouchHandler& handler = pixwell_.touchHandler();
    for (const auto& held : handler.getTouchesWithStartPosInRect(rootGroup()->getAbsoluteFrame()))
        if (held && held->touchId() == touch.touchId()) handler.removeTouch(held);
}

void InspectorView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    touchScrolls_ = false;
    const platform::CGPoint p = local(touch.pos());
    if (!extended_) {
        // Looked up before the panel opens, because opening refreshes and lays out the sections
        // again. The one found may be hidden afterwards, hence the second look at its visibility.
        InspectorSectionTemplate* under = sectionAt(p);
        setExtended(true);
        removeTouchId(touch.touchId());
        // The touch that opens the panel is used up, or its end could count as a tap on the title
        // and close the panel again.
        consumeTouch(touch);
        if (under && under->visible()) under->setExtended(true);
        return;
    }
    if (platform::CGRectContainsPoint(groupTitle_->frame(), p)) return;
    // A finger that lands while the stack still moves is kept from the sections, so stopping a
    // scroll doesn't press a control.
    if (!groupSections_->isMoving()) {
        if (InspectorSectionTemplate* section = sectionAt(p)) section->touchBegan(PWTouch(touch, sectionOffset()));
    }
    // Only a single finger on the panel prepares a scroll.
    if (pixwell_.touchHandler().getTouchCountWithStartPosInRect(rootGroup()->getAbsoluteFrame()) == 1)
        groupSections_->touchBegan(p);
}

void InspectorView::touchMoved(const PWTouch& touch) {
    // Once set, this holds until the next touch begins: a scroll never turns back into a touch on
    // a section.
    touchScrolls_ = touchScrolls_ || groupSections_->isMoving();
    if (!touchScrolls_) {
        if (InspectorSectionTemplate* section = sectionTouchedBy(touch)) {
            section->touchMoved(PWTouch(touch, sectionOffset()));
            // The section moves a control with this touch, so the stack must stay still under the
            // finger.
            if (section->touchMovesControl()) return;
        }
    }
    const bool single = pixwell_.touchHandler().getTouchCountWithStartPosInRect(rootGroup()->getAbsoluteFrame()) == 1;
    // One finger has to move clearly up or down to start a scroll. After that every move scrolls,
    // whatever its direction.
    if ((single && touch.movedAmplyY()) || touchScrolls_) {
        groupSections_->touchMovedFrom(local(touch.posPrev()), local(touch.pos()));
        touchScrolls_ = true;
    }
}

void InspectorView::touchEnded(const PWTouch& touch) {
    const platform::CGPoint p = local(touch.pos()), q = local(touch.posStart());
    if (isTap(touch, groupSysMeter_->frame(), p, q)) {
        const platform::CGPoint meter = groupSysMeter_->frame().origin;
        // The button's frame is relative to the meter group, so the point is converted first. The
        // rest of the meter switches between CPU and polyphony.
        if (platform::CGRectContainsPoint(btnPanic_->frame(), inspectorShift(p, meter)))
            panicButtonTouched();
        else
            sysMeterTouched();
    } else if (isTap(touch, groupTitle_->frame(), p, q)) {
        const platform::CGRect title = groupTitle_->frame();
        // The name's area is as wide as its label but as high as the whole title, which makes it
        // easier to hit. A tap beside it toggles the panel.
        const platform::CGRect name{{title.origin.x + titleNameLabel_->position().x, title.origin.y},
                                    {titleNameLabel_->size().width, title.size.height}};
        if (platform::CGRectContainsPoint(name, p))
            renameTrack();
        else
            setExtended(!extended_);
    } else if (InspectorSectionTemplate* section = sectionTouchedBy(touch)) {
        // After a scroll the section only forgets its touch. Passing the end on could set off
        // whatever lay under the finger at the start.
        if (touchScrolls_)
            section->clearTouches();
        else
            section->touchEnded(PWTouch(touch, sectionOffset()));
    }
    if (touchScrolls_) groupSections_->touchEnded(p);
    groupSections_->setTouched(false);
    removeTouchId(touch.touchId());
}

} // namespace tonaro
