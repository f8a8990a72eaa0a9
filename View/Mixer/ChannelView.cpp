/*
 * Draws one mixer channel strip and turns touches on it into edits of the track it shows. The
 * constructor builds the nodes, setFrame() places them, and update() copies the track's state into
 * them, after which updateLevels() brings the meters up to date. Touches run from touchBegan()
 * through touchMoved() to touchEnded(), which separates taps from drags and passes them to the
 * button handlers or to sliderDrag(). The handlers change the track, the song or the mediator, and
 * the button nodes get their new look from update(). layout() has to run before the meters can
 * show a height, because it reads their full size.
 */
#include "View/Mixer/ChannelView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Model/Audio/Automator.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackMediator.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWGeometry.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Input/SNAudioBus.h"
#include "Sonnery/Input/SNInputMonitor.h"
#include "Sonnery/Sonnery.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/EditRefusalWhileRebuilding.h"
#include "View/Popup/PopupBtnMatrixView.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {

// Indices into the GuiConstants tables. For a placed node the same index serves getSize() in
// build() and getPoint() in layout(), so changing one moves the node as well as resizing it.
constexpr uint32_t kStripEntry = 962, kStripeEntry = 963, kIconEntry = 964, kNumberEntry = 965,
                   kNameEntry = 966;
constexpr uint32_t kMuteEntry = 968, kSoloEntry = 969, kReadEntry = 970, kWriteEntry = 971,
                   kEffectEntry = 972;
constexpr uint32_t kMonitorEntry = 974, kArmEntry = 975;
constexpr uint32_t kFaderEntry = 976, kHandleEntry = 977, kVolumeLabelEntry = 978;
constexpr uint32_t kPanEntry = 979, kPanHandleEntry = 980, kOutputLabelEntry = 981;
constexpr uint32_t kBarEntries[2] = {982, 983};
constexpr uint32_t kClipEntries[2] = {984, 985};
constexpr uint32_t kMatrixButtonEntry = 65;
constexpr uint8_t kStripBottomLeft = 0, kStripBottomCentre = 1, kStripBottomRight = 2, kStripLeftCentre = 3,
                  kStripCentre = 4;
constexpr uint32_t kIconTint = 0x08090D;
constexpr uint32_t kIconTintSel = 0xFFFFFF;
constexpr uint32_t kValueColor = 0x7EA1B8;
constexpr uint32_t kPanBarColor = 0x3A747D;
constexpr uint32_t kClipColor = 0xCC0000;
constexpr float kNumberAlpha = 0.8f, kNameAlpha = 0.9f;
// Added to a button's state while the strip is highlighted. The textures given to addButton() are
// therefore ordered off, on, highlighted off, highlighted on.
constexpr uint16_t kHighlightOffset = 2;
constexpr int32_t kModeOff = 0, kModeRead = 1, kModeWrite = 2;
constexpr int32_t kInterAppInstrument = 3, kHostedInstrument = 4;
constexpr int32_t kRoutingPortInput = 1;
// Pairs offered by the output popup, as buttons 0 to 11. kAllButton is the index right after them,
// so the two constants have to change together.
constexpr uint16_t kOutputPairs = 12;
constexpr uint16_t kAllButton = 12;
constexpr uint16_t kMatrixColumns = 3;

// A null track gives false, since dynamic_cast of a null pointer is null. layout() relies on this
// when no track has been set yet.
bool channelIsAudio(const TrackTemplate* track) {
    return dynamic_cast<const SoundLane*>(track) != nullptr;
}

} // namespace

ChannelView::ChannelView(PWNodeGroup* parent, uint16_t z)
    : ChannelView(Pixwell::sharedInstance(), parent, z) {}

ChannelView::ChannelView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : ViewTemplate(pixwell), actions_(SectionActions::shared()), iconColor_(PWColor::colorWithHex(kIconTint)),
      iconColorSel_(PWColor::colorWithHex(kIconTintSel)) {
    // The root group comes first because build() adds its nodes to it.
    createRootGroupInGroup(parent, z);
    // The qualified call goes past this class's own setVisible(), which works on level bars that
    // do not exist until build() has run.
    ViewTemplate::setVisible(true);
    build();
    auto& center = platform::NotificationCenter::defaultCenter();
    // The observers capture this and touch the nodes, so they are registered only after build()
    // and are released first in the destructor.
    automationObserver_ =
        center.observeOnMain("automationChanged", nullptr, [this](const auto&) { update(); });
    levelObserver_ = center.observeOnMain("levelMetering", nullptr, [this](const auto&) { updateLevels(); });
    hideInsertsObserver_ =
        center.observeOnMain("hideMixerInsertsView", nullptr, [this](const auto&) { hideInsertsPopup(); });
}

ChannelView::~ChannelView() {
    // Observers go first, so no notice reaches a strip being taken apart.
    automationObserver_.reset();
    levelObserver_.reset();
    hideInsertsObserver_.reset();
}

// The order of the four names is the state number that update() computes: on adds 1 and
// highlighted adds 2. The size is fixed from the table, with automatic sizing switched off.
PWNode* ChannelView::addButton(const std::array<const char*, 4>& textures, uint32_t sizeEntry) {
    PWNode* node = rootGroup()->addNodeAtZ(3, std::vector<std::string>(textures.begin(), textures.end()));
    node->setAutoSetSize(false);
    node->setAlignment(kStripBottomLeft);
    node->setSize(GuiConstants::sharedInstance().getSize(sizeEntry));
    return node;
}

void ChannelView::build() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    PWNodeGroup& g = *rootGroup();
    PWTextureManager& textures = pixwell_.textureManager();
    bg_ = g.addNodeAtZ(1, std::vector<std::string>{"channel_0", "channel_1", "channel_2"});
    bg_->setAutoSetSize(false);
    bg_->setAlignment(kStripBottomLeft);
    bg_->setSize(gc.getSize(kStripEntry));
    colorStripe_ = g.addNodeAtZ(2, std::string("channel_color"));
    colorStripe_->setAutoSetSize(false);
    colorStripe_->setAlignment(kStripBottomLeft);
    colorStripe_->setSize(gc.getSize(kStripeEntry));
    icon_ = g.addNodeWithoutTextureAtZ(4);
    icon_->setAlignment(kStripCentre);
    icon_->setAutoSetSize(false);
    // The icon node starts without a texture; updateIcon() gives it one once a track is set.
    icon_->setSize(gc.getSize(kIconEntry));
    // Both fallback textures are loaded once here and kept, so updateIcon() can switch to them
    // without another lookup by name.
    audioTexture_ = textures.addTextureNamed("trovary_fileicon_audio");
    noInstrumentTexture_ = textures.addTextureNamed("instr_icon_none");

    const std::shared_ptr<PWFont>& small = gc.fontSmall();
    // Without a font the labels get height 0 instead of a null dereference.
    const double fontSize = small ? small->size() : 0;
    // The width comes from the table and the height from the font size, so the height stored in a
    // label's table entry is not used.
    const auto label = [&](uint32_t entry, uint8_t alignment, int32_t textAlignment) {
        PWLabel* l = g.addLabelAtZ(3, small);
        l->setAlignment(alignment);
        l->setTextAlignment(textAlignment);
        l->setSize({gc.getSize(entry).width, fontSize});
        return l;
    };
    numberLabel_ = label(kNumberEntry, kStripBottomCentre, PWLabel::kCentre);
    numberLabel_->setCharSpacing(-pixwell_.screenScale());
    numberLabel_->setColor(PWColor::colorWithHex(0x000000, kNumberAlpha));
    nameLabel_ = label(kNameEntry, kStripBottomCentre, PWLabel::kCentre);
    nameLabel_->setColor(PWColor::colorWithHex(0x000000, kNameAlpha));
    nameLabel_->setCharSpacing(-pixwell_.screenScale());
    nameLabel_->setTrimming(true);

    btnMute_ =
        addButton({"btn_mute_ch_0", "btn_mute_ch_1", "btn_mute_ch_sel_0", "btn_mute_ch_sel_1"}, kMuteEntry);
    btnSolo_ =
        addButton({"btn_solo_ch_0", "btn_solo_ch_1", "btn_solo_ch_sel_0", "btn_solo_ch_sel_1"}, kSoloEntry);
    btnRead_ =
        addButton({"btn_read_ch_0", "btn_read_ch_1", "btn_read_ch_sel_0", "btn_read_ch_sel_1"}, kReadEntry);
    btnWrite_ = addButton({"btn_write_ch_0", "btn_write_ch_1", "btn_write_ch_sel_0", "btn_write_ch_sel_1"},
                          kWriteEntry);
    btnEffect_ =
        addButton({"btn_effect_0", "btn_effect_1", "btn_effect_sel_0", "btn_effect_sel_1"}, kEffectEntry);
    btnMonitor_ = addButton(
        {"btn_monitoring_ch_0", "btn_monitoring_ch_1", "btn_monitoring_ch_sel_0", "btn_monitoring_ch_sel_1"},
        kMonitorEntry);
    btnArm_ = addButton({"btn_arm_ch_0", "btn_arm_ch_1", "btn_arm_ch_sel_0", "btn_arm_ch_1"}, kArmEntry);

    volumeSlider_ = g.addSliderAtZ(4);
    volumeSlider_->setAlignment(kStripBottomCentre);
    volumeSlider_->setIsVertical(true);
    volumeSlider_->addBoard(nullptr, textures.addTextureNamed("slider_vertical_handle"));
    volumeSlider_->setHandleSize(gc.getSize(kHandleEntry));
    volumeSlider_->setSize(gc.getSize(kFaderEntry));
    volumeSlider_->setBoardVisible(false);
    volumeSlider_->setMinValue(0);
    volumeSlider_->setMaxValue(kMaxGain);
    // The range 0 to kMaxGain is spread over the fader on a fourth-power scale, the inverse of the
    // fourth root in faderPositionForGain(). The two have to stay in step, or positions computed
    // there will not match the handle.
    volumeSlider_->setScaleType(PWSlider::kFourthPower);
    volumeLabel_ = label(kVolumeLabelEntry, kStripBottomRight, PWLabel::kRight);
    volumeLabel_->setColor(PWColor::colorWithHex(kValueColor));

    panSlider_ = g.addSliderAtZ(3);
    panSlider_->setAlignment(kStripLeftCentre);
    panSlider_->setIsVertical(false);
    panSlider_->setSize(gc.getSize(kPanEntry));
    panSlider_->setBoardSize(gc.getSize(kPanEntry));
    panSlider_->setBoardVisible(false);
    panSlider_->setHandleVisible(false);
    panSlider_->setHandleSize(gc.getSize(kPanHandleEntry));
    panSlider_->setProgressBarVisible(true);
    // The pan range is -1 to 1 with the centre at 0, and the bar is set to start from zero, so it
    // shows the distance from the centre and not from the left end. The handle itself is hidden,
    // but its rectangle is still what touchBegan() tests.
    panSlider_->setProgressBarStartsAtZero(true);
    panSlider_->setProgressBarTexture(textures.blankTexture());
    panSlider_->setProgressBarColor(PWColor::colorWithHex(kPanBarColor));
    panSlider_->setMinValue(-1);
    panSlider_->setMaxValue(1);
    panSlider_->setScaleType(PWSlider::kLinear);
    outputLabel_ = label(kOutputLabelEntry, kStripBottomCentre, PWLabel::kCentre);
    outputLabel_->setColor(PWColor::colorWithHex(kValueColor));

    for (int i = 0; i < 2; ++i) {
        PWNode* bar = g.addNodeAtZ(3, std::string("levelbar"));
        bar->setAutoSetSize(false);
        bar->setAlignment(kStripBottomCentre);
        // The bars stay empty until drawLevels() sizes them from levelBarSizeMax_, which layout()
        // fills in.
        bar->setSize({0, 0});
        bar->setOpaque(true);
        levelBar_[i] = bar;
        PWNode* light = g.addNodeWithBlankTextureAtZ(3);
        light->setAutoSetSize(false);
        light->setAlignment(kStripBottomCentre);
        light->setColor(PWColor::colorWithHex(kClipColor));
        light->setOpaque(true);
        light->setVisible(false);
        light->setSize(gc.getSize(kClipEntries[i]));
        clippingLight_[i] = light;
    }
}

// An unchanged frame returns early, so layout() runs only when the strip really moves or changes
// size.
void ChannelView::setFrame(const platform::CGRect& frame) {
    if (rootGroup()->frame() == frame) return;
    rootGroup()->setPosition(frame.origin);
    rootGroup()->setSize(frame.size);
    layout();
}

// Puts the nodes at their table positions within the strip. The bars' full size has to be read
// before computeLevelBarTouchRect(), which uses its width.
void ChannelView::layout() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    bg_->setPosition({0, 0});
    colorStripe_->setPosition(gc.getPoint(kStripeEntry));
    nameLabel_->setPosition(gc.getPoint(kNameEntry));
    numberLabel_->setPosition(gc.getPoint(kNumberEntry));
    icon_->setPosition(gc.getPoint(kIconEntry));
    btnMute_->setPosition(gc.getPoint(kMuteEntry));
    btnSolo_->setPosition(gc.getPoint(kSoloEntry));
    btnRead_->setPosition(gc.getPoint(kReadEntry));
    btnWrite_->setPosition(gc.getPoint(kWriteEntry));
    btnEffect_->setPosition(gc.getPoint(kEffectEntry));
    btnArm_->setPosition(gc.getPoint(kArmEntry));
    btnMonitor_->setPosition(gc.getPoint(kMonitorEntry));
    volumeSlider_->setPosition(gc.getPoint(kFaderEntry));
    volumeLabel_->setPosition(gc.getPoint(kVolumeLabelEntry));
    panSlider_->setPosition(gc.getPoint(kPanEntry));
    outputLabel_->setPosition(gc.getPoint(kOutputLabelEntry));
    for (int i = 0; i < 2; ++i) {
        levelBar_[i]->setPosition(gc.getPoint(kBarEntries[i]));
        clippingLight_[i]->setPosition(gc.getPoint(kClipEntries[i]));
    }
    btnMonitor_->setVisible(channelIsAudio(track().get()));
    levelBarSizeMax_ = gc.getSize(kBarEntries[0]);
    computeLevelBarTouchRect();
}

// Widens the area of both meters into an easier target for clearing the clip lights. covered runs
// from the origin of the first bar to the far edge of the second, taken at full bar width. With
// covered at 20 the rectangle starts 15 before the first bar and is 50 wide, which leaves 15 on
// either side; in height it reaches 30 past the clip light.
void ChannelView::computeLevelBarTouchRect() {
    const platform::CGRect bar0 = levelBar_[0]->frame();
    const platform::CGRect bar1 = levelBar_[1]->frame();
    const platform::CGRect light = clippingLight_[0]->frame();
    const double covered = (bar1.origin.x + levelBarSizeMax_.width) - bar0.origin.x;
    levelBarTouchRect_ = {
        {bar0.origin.x - 0.75 * covered, bar0.origin.y},
        {2.5 * covered, (light.origin.y + light.size.height) - bar0.origin.y + 1.5 * covered}};
}

void ChannelView::setVisible(bool visible) {
    if (visible == this->visible()) return;
    // The base state has to change before updateLevels(), which returns at once while visible() is
    // still false.
    ViewTemplate::setVisible(visible);
    if (visible)
        updateLevels();
    else
        resetLevelBars();
}

// Returns a copied shared_ptr, so a caller can go on using the track after the lock is released,
// even if setTrack() replaces it meanwhile.
std::shared_ptr<TrackTemplate> ChannelView::track() const {
    std::lock_guard guard(lock_);
    return track_;
}

void ChannelView::setTrack(std::shared_ptr<TrackTemplate> track) {
    {
        std::lock_guard guard(lock_);
        if (track == track_) return;
        track_ = std::move(track);
    }
    // Called outside the block above because update() takes lock_ itself.
    update();
}

void ChannelView::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    update();
}

// A strip without a track counts as frozen, so a caller need not test for a null track separately.
bool ChannelView::frozen() const {
    const auto t = track();
    return !t || t->frozenByTrack() != nullptr;
}

// Fourth root of the gain's share of kMaxGain, limited to 0..1. A gain of one sixteenth of the
// maximum gives 0.5, the middle of the fader, and gains above the maximum stay at 1.
float ChannelView::faderPositionForGain(float gain) {
    return std::pow(std::clamp(gain / kMaxGain, 0.0f, 1.0f), 0.25f);
}

// Names the first stereo pair by its channels, counting pairs from 1. Pair 2 gives c = 3 and
// "3/4", or "3/4+" when further pairs are routed. From pair 6 on c exceeds 9 and the short form is
// used, such as "11+". An empty list gives "-/-".
std::string ChannelView::outputLabelText(const std::vector<uint8_t>& numbers) {
    if (numbers.empty()) return "-/-";
    const auto c = uint8_t(2 * numbers.front() - 1);
    char text[16];
    if (c > 9)
        std::snprintf(text, sizeof text, "%i+", int(c));
    else
        std::snprintf(text, sizeof text, "%i/%i%s", int(c), int(c) + 1, numbers.size() > 1 ? "+" : "");
    return text;
}

// Copies the whole state of the track into the nodes. With no track it returns before touching
// anything, so the strip keeps its last content. It runs on automation notices, on a new track or
// highlight, and when the insert popup opens or closes.
void ChannelView::update() {
    {
        std::lock_guard guard(lock_);
        const std::shared_ptr<TrackTemplate> t = track_;
        if (!t) return;
        const std::shared_ptr<SNBus> bus = t->bus();
        // A track without a bus is shown at unity gain and centred.
        const float gain = bus ? bus->gain() : 1.0f;
        const float pan = bus ? bus->pan() : 0.0f;
        colorStripe_->setColor(t->color());
        char number[8];
        std::snprintf(number, sizeof number, "%u", unsigned(t->trackNumber()));
        numberLabel_->setText(number);
        nameLabel_->setText(t->name().value_or(""));
        numberLabel_->setColor(PWColor::colorWithHex(highlighted_ ? 0xFFFFFF : 0x000000, kNumberAlpha));
        nameLabel_->setColor(PWColor::colorWithHex(highlighted_ ? 0xFFFFFF : 0x000000, kNameAlpha));
        volumeSlider_->setValue(gain);
        panSlider_->setValue(pan);
        btnEffect_->setVisible(showEffectBtn_);
        outputLabel_->setText(outputLabelText(t->getOutputBusNumbers()));
        volumeLabel_->setText(TrackTemplate::getStringForVolume(gain));
        const int32_t mode =
            Automator::sharedInstance().getModeForTarget(TrackMediator::trackTarget(t->trackNumber()));
        const uint16_t h = highlighted_ ? kHighlightOffset : 0;
        // A frozen track shows its mute, solo, read, write and arm buttons as off, whatever the
        // track holds, which matches the handlers that ignore taps on them.
        const bool f = t->frozenByTrack() != nullptr;
        bg_->setState(highlighted_ ? 1 : 0);
        // The sum picks one of the four textures: muted and highlighted gives 1 + 2 = 3, while
        // frozen and highlighted gives 0 + 2 = 2.
        btnMute_->setState(uint16_t((t->mute() && !f) + h));
        btnSolo_->setState(uint16_t((t->solo() && !f) + h));
        // Read lights in read and in write mode, Write only in write mode, so both are lit while
        // writing.
        btnRead_->setState(uint16_t((mode != kModeOff && !f) + h));
        btnWrite_->setState(uint16_t((mode == kModeWrite && !f) + h));
        btnEffect_->setState(uint16_t(insertPopupActive_.load() + h));
        btnArm_->setState(uint16_t((t->armed() && !f) + h));
        updateIcon(*t);
        const auto* lane = dynamic_cast<const SoundLane*>(t.get());
        SNAudioBus* routing = Sonnery::sharedInstance().audiobus();
        // Monitoring is offered for audio lanes only, and not for a lane whose input is the
        // routing port while that port is connected to this app itself.
        const bool monitorShown =
            lane && !(lane->inputType() == kRoutingPortInput && routing && routing->isConnectedToSelf());
        btnMonitor_->setVisible(monitorShown);
        if (monitorShown) btnMonitor_->setState(uint16_t(lane->isMonitoring() + h));
    }
    // Has to follow the locked block, since updateLevels() calls track(), which takes lock_ again.
    updateLevels();
}

// Chooses the icon's tint and texture. A track's own icon is tinted white if the track is audio or
// its instrument is of one of the two hosted kinds; other icons, and the fallbacks used when there
// is none, take the tint for the highlight. update() calls this with lock_ held, so the track is
// passed in and must not be fetched through track().
void ChannelView::updateIcon(const TrackTemplate& t) {
    const bool audio = channelIsAudio(&t);
    const auto* midi = dynamic_cast<const MidiTrack*>(&t);
    const auto instrument = midi ? midi->instr() : nullptr;
    const bool hostedIcon =
        instrument && (instrument->type() == kInterAppInstrument || instrument->type() == kHostedInstrument);
    std::shared_ptr<PWTexture> texture = t.icon();
    if (texture && (audio || hostedIcon)) {
        icon_->setColor(PWColor::white());
    } else {
        icon_->setColor(highlighted_ ? iconColorSel_ : iconColor_);
        if (!texture) texture = audio ? audioTexture_ : noInstrumentTexture_;
    }
    // The icon's textures are replaced only when the path differs.
    if (texture && icon_->getStateOfTextureWithPath(texture->filepath()) < 0) {
        icon_->removeAllTextures();
        icon_->addTexture(texture);
    }
}

// Looks at the root group and up to two groups above it; a missing ancestor counts as visible. It
// spares updateLevels() the work when the strip is hidden by a group around it, which the strip's
// own visible() does not tell.
bool ChannelView::enclosingGroupsVisible() const {
    const PWNodeGroup* root = rootGroup();
    if (!root || !root->visible()) return false;
    const PWNodeGroup* parent = root->parentGroup();
    if (parent && !parent->visible()) return false;
    const PWNodeGroup* grand = parent ? parent->parentGroup() : nullptr;
    return !(grand && !grand->visible());
}

void ChannelView::updateLevels() {
    if (!visible() || !enclosingGroupsVisible()) return;
    const auto t = track();
    if (!t) return;
    float levels[2] = {0, 0};
    bool clipping[2] = {false, false};
    const auto* lane = dynamic_cast<const SoundLane*>(t.get());
    // Recording counts as idle here, so a monitored lane shows its input while stopped and while
    // recording. During plain playback it shows its bus like other tracks.
    const bool transportIdle = !actions_.playing() || actions_.recording();
    if (transportIdle && lane && lane->isMonitoring()) {
        Sonnery::sharedInstance().inputMonitor().getType(lane->inputType(), lane->inputId(), lane->stereo(),
                                                         levels, clipping);
    } else {
        const auto bus = t->bus();
        // Without a metering bus nothing is drawn, and the bars and lights stay as they are.
        if (!bus || !bus->levelMetering()) return;
        const auto l = bus->levels();
        const auto c = bus->clipping();
        levels[0] = l[0], levels[1] = l[1];
        clipping[0] = c[0], clipping[1] = c[1];
    }
    drawLevels(levels, clipping);
}

// Sets both bars and clip lights from one reading. Levels under kLevelThreshold count as silence,
// and louder ones are limited to 1 and bent by kMeterExponent before they become a share of the
// full height.
void ChannelView::drawLevels(const float* levels, const bool* clipping) {
    const double full = levelBarSizeMax_.height;
    for (int i = 0; i < 2; ++i) {
        float v = levels[i] < kLevelThreshold ? 0.0f : std::pow(std::min(levels[i], 1.0f), kMeterExponent);
        // A bar rises at once but drops by at most kMeterFall per call. A bar 100 high out of 200
        // stands at 0.5, so silence takes it to 0.5 - kMeterFall and not to 0. The test on full
        // prevents a division by zero before layout() has run.
        if (full > 0) v = std::max(v, float(levelBar_[i]->size().height / full) - kMeterFall);
        v = std::max(v, 0.0f);
        levelBar_[i]->setSize({levelBarSizeMax_.width, full * v});
        const auto texture = levelBar_[i]->getTextureForState(0);
        const double textureHeight = texture ? texture->contentSize().height : 0;
        // The texture is cut to the same share as the bar's height, so its picture is cropped and
        // not squeezed as the level falls.
        levelBar_[i]->setClipping(true, {0, 0}, {1, v * textureHeight});
        clippingLight_[i]->setVisible(clipping[i]);
    }
}

void ChannelView::resetLevelBars() {
    for (PWNode* bar : levelBar_)
        bar->setSize({levelBarSizeMax_.width, 0});
}

// The Write button switches between write and read, entering write from off too. The Read button
// switches between off and read, and a tap on it in write mode turns automation off altogether.
int32_t ChannelView::nextAutomationMode(int32_t mode, bool write) {
    if (write) return mode == kModeWrite ? kModeRead : kModeWrite;
    return mode == kModeOff ? kModeRead : kModeOff;
}

void ChannelView::muteBtnTouched() {
    const auto t = track();
    // The rebuilding check comes last, so it is asked only for a tap that would otherwise change
    // the track.
    if (!t || t->frozenByTrack() || actions_.refusedWhileRebuilding()) return;
    TrackMediator::setTrackNumberMuteWrite(t->trackNumber(), !t->mute(), true);
}

void ChannelView::soloBtnTouched() {
    const auto t = track();
    if (!t || t->frozenByTrack() || actions_.refusedWhileRebuilding()) return;
    Project::sharedInstance().song().setTrackSolo(t, !t->solo());
}

void ChannelView::readWriteBtnTouched(bool write) {
    const auto t = track();
    if (!t || t->frozenByTrack() || actions_.refusedWhileRebuilding()) return;
    const int32_t mode =
        Automator::sharedInstance().getModeForTarget(TrackMediator::trackTarget(t->trackNumber()));
    TrackMediator::setTrackNumberAutomationModeEffects(t->trackNumber(), nextAutomationMode(mode, write),
                                                       true);
    // Saved after the mode has been set, under the undo type for automation modes.
    actions_.save(kUndoAutomationMode, t->trackNumber());
}

// Opens the insert popup for this track. While insertPopupActive_ is set further taps are ignored;
// the "hideMixerInsertsView" notice clears it through hideInsertsPopup().
void ChannelView::effectBtnTouched() {
    if (insertPopupActive_.load()) return;
    const auto t = track();
    if (!t) return;
    const int64_t number = t->trackNumber();
    platform::DispatchQueue::main().async(life_.guarded([this, number] {
        // The flag is set before update(), which reads it for the look of the effect button.
        insertPopupActive_.store(true);
        update();
        platform::post("showMixerInsertsView", platform::UserInfo{{"trackNumber", number}});
    }));
}

void ChannelView::hideInsertsPopup() {
    insertPopupActive_.store(false);
    update();
}

void ChannelView::armBtnTouched() {
    const auto t = track();
    if (!t || t->frozenByTrack() || actions_.refusedWhileRebuilding()) return;
    TrackMediator::setTrack(t, !t->armed(), true);
}

void ChannelView::monitorBtnTouched() {
    const auto t = track();
    if (!t || t->frozenByTrack() || actions_.refusedWhileRebuilding()) return;
    // A track that is not an audio lane fails the cast and is left alone.
    if (auto lane = std::dynamic_pointer_cast<SoundLane>(t)) lane->setMonitoring(!lane->isMonitoring(), true);
}

// Opens a popup of stereo pairs in which several can be switched on and off before it closes. Its
// two callbacks hold the track itself and not this strip, so they keep editing the same track if
// the strip is given another one.
void ChannelView::outputLabelTouched() {
    const auto t = track();
    if (!t) return;
    const GuiConstants& gc = GuiConstants::sharedInstance();
    auto popup = std::make_shared<PopupBtnMatrixView>();
    popup->setDimScreen(false);
    popup->setAnimateScaling(false);
    popup->setClosesOnOutsideTouch(true);
    popup->setHasOkBtn(false);
    popup->setHasCancelBtn(false);
    popup->setTitle(platform::L("Stereo Outputs"));
    popup->setClosesAfterSelection(false);
    popup->setLastButtonSpansColumns(true);
    popup->setButtonSize(gc.getSize(kMatrixButtonEntry));
    // Thirteen buttons in three columns make four full rows and one last button, which spans the
    // columns.
    popup->setButtonCount(kOutputPairs + 1, kMatrixColumns);
    popup->setButton(kAllButton, platform::L("ALL"));
    for (uint16_t i = 0; i < kOutputPairs; ++i) {
        char title[16];
        // Button 0 reads "1/2" and button 11 reads "23/24".
        std::snprintf(title, sizeof title, "%u/%u", unsigned(2 * i + 1), unsigned(2 * i + 2));
        popup->setButton(i, title);
    }
    const platform::CGRect label = outputLabel_->getAbsoluteFrame();
    const platform::CGSize screen = pixwell_.screenSize();
    const platform::CGSize size = popup->rootGroup() ? popup->rootGroup()->size() : platform::CGSize{};
    const double fontSize = outputLabel_->font() ? outputLabel_->font()->size() : 0;
    double x = label.origin.x + label.size.width;
    // A label in the right half of the screen gets the popup on its left, with the arrow on the
    // right. On a screen 1000 wide, a label at 600 and a popup 200 wide give x = 400.
    if (label.origin.x >= screen.width * 0.5) {
        popup->setArrowRight(true);
        x = label.origin.x - size.width;
    }
    double y = std::max(label.origin.y + 0.5 * fontSize, 0.0);
    if (y + size.height * 0.5 > screen.height) y = screen.height - size.height;
    popup->setAnchor({x, y});
    // Buttons count from 0 and output buses from 1, hence i + 1. With four buses, buttons 0 to 3
    // can be used and 4 to 11 are disabled; ALL needs at least two buses. The routing is read
    // again on each call, because it changes while the popup is open.
    popup->setGetBtnStateBlock([t](uint16_t i) -> int32_t {
        const uint8_t n = Sonnery::sharedInstance().router().outputBusCount();
        if (i == kAllButton) return n < 2 ? PopupBtnMatrixView::kDisabledState : 0;
        if (i >= n) return PopupBtnMatrixView::kDisabledState;
        const auto numbers = t->getOutputBusNumbers();
        return std::find(numbers.begin(), numbers.end(), uint8_t(i + 1)) != numbers.end() ? 1 : 0;
    });
    popup->setBtnTapBlock([t, refusal = actions_.editRefusal()](uint16_t i) {
        if (refusal.refused()) return;
        // This is a copy, so has() goes on testing the routing as it was before the tap while the
        // loop below adds buses.
        const auto numbers = t->getOutputBusNumbers();
        const auto has = [&](uint8_t n) {
            return std::find(numbers.begin(), numbers.end(), n) != numbers.end();
        };
        if (i < kAllButton) {
            const auto number = uint8_t(i + 1);
            if (has(number))
                t->removeOutputBusNumber(number);
            else
                t->addOutputBusNumber(number);
            return;
        }
        // ALL only adds. With four buses and pairs 1 and 3 already routed it adds 2 and 4, and a
        // second tap changes nothing.
        const uint8_t n = Sonnery::sharedInstance().router().outputBusCount();
        for (uint8_t number = 1; number <= n; ++number)
            if (!has(number)) t->addOutputBusNumber(number);
    });
    actions_.showPopup(popup, false);
}

// One path for both sliders through a whole drag; set receives the value, the write flag and the
// only-if-changed flag. A drag that begins writes the old value, moves the slider, then writes the
// new value if it differs. Later moves repeat the last two steps.
void ChannelView::sliderDrag(PWSlider& slider, platform::CGPoint point, int64_t phase,
                             const std::function<void(float, bool, bool)>& set, uint32_t automationType,
                             int32_t undoType, uint16_t trackNumber) {
    if (phase == kPhaseBegan) sliderDrag_.begin();
    if (sliderDrag_.refused(actions_.editRefusal())) {
        // A refused drag still has to release the slider at its end, or the slider would stay
        // marked as touched.
        if (phase == kPhaseEnded) slider.setTouched(false);
        return;
    }
    if (phase == kPhaseEnded) {
        // The end does not move the slider again. It writes the last value unconditionally, closes
        // the automation touch and saves, so a drag leads to one save however many moves it had.
        slider.setTouched(false);
        set(slider.value(), true, false);
        touchEndedForAutomationType(automationType);
        actions_.save(undoType, trackNumber);
        return;
    }
    // The value before the move becomes an automation point while the song plays in write mode.
    if (phase == kPhaseBegan) set(slider.value(), true, false);
    slider.touchedAt(point);
    set(slider.value(), true, true);
}

void ChannelView::volumeSliderTouchedAt(platform::CGPoint point, int64_t phase) {
    const auto t = track();
    if (!t || t->frozenByTrack()) return;
    // The number is copied into the callback, so the whole step addresses one track even if the
    // strip's track is replaced.
    const uint16_t n = t->trackNumber();
    sliderDrag(
        *volumeSlider_, point, phase,
        [n](float v, bool write, bool onlyIfChanged) {
            TrackMediator::setTrackNumberVolumeWriteOnlyIfChanged(n, v, write, onlyIfChanged);
        },
        kVolumeType, kUndoVolume, n);
    // The text is taken from the slider itself, so it follows the finger without waiting for
    // update().
    volumeLabel_->setText(TrackTemplate::getStringForVolume(volumeSlider_->value()));
}

void ChannelView::panSliderTouchedAt(platform::CGPoint point, int64_t phase) {
    const auto t = track();
    if (!t || t->frozenByTrack()) return;
    const uint16_t n = t->trackNumber();
    sliderDrag(
        *panSlider_, point, phase,
        [n](float v, bool write, bool onlyIfChanged) {
            TrackMediator::setTrackNumberPanWriteOnlyIfChanged(n, v, write, onlyIfChanged);
        },
        kPanType, kUndoPan, n);
}

// Resets the gain to 1. Nothing is written or saved if the gain is already there.
void ChannelView::volumeSliderDoubleTapped() {
    const auto t = track();
    if (!t || t->frozenByTrack()) return;
    // Releasing the slider keeps touchEnded() from running its end phase afterwards, which would
    // write the slider's value after the reset.
    volumeSlider_->setTouched(false);
    const auto bus = t->bus();
    if (!bus || bus->gain() == 1.0f || actions_.refusedWhileRebuilding()) return;
    const uint16_t n = t->trackNumber();
    // The old gain is written first and then the new one, as at the start of a drag, so that
    // automation records a step from the one to the other.
    TrackMediator::setTrackNumberVolumeWriteOnlyIfChanged(n, bus->gain(), true, false);
    TrackMediator::setTrackNumberVolumeWriteOnlyIfChanged(n, 1.0f, true, false);
    touchEndedForAutomationType(kVolumeType);
    actions_.save(kUndoVolume, n);
}

// Resets the pan to 0, the centre of its range, by the same sequence as
// volumeSliderDoubleTapped().
void ChannelView::panSliderDoubleTapped() {
    const auto t = track();
    if (!t || t->frozenByTrack()) return;
    panSlider_->setTouched(false);
    const auto bus = t->bus();
    if (!bus || bus->pan() == 0.0f || actions_.refusedWhileRebuilding()) return;
    const uint16_t n = t->trackNumber();
    TrackMediator::setTrackNumberPanWriteOnlyIfChanged(n, bus->pan(), true, false);
    TrackMediator::setTrackNumberPanWriteOnlyIfChanged(n, 0.0f, true, false);
    touchEndedForAutomationType(kPanType);
    actions_.save(kUndoPan, n);
}

// Clears the clip state at the source that holds it, then redraws. An audio lane whose input is
// being metered is reset at the input monitor while the transport is idle or recording; otherwise
// the track's bus is reset.
void ChannelView::clippingLightsTouched() {
    const auto t = track();
    if (!t) return;
    // Read before the hop to the other queue, so the choice of source reflects the moment of the
    // touch.
    const bool transportIdle = !actions_.playing() || actions_.recording();
    platform::DispatchQueue::global().async(life_.guarded([this, t, transportIdle] {
        SNInputMonitor& monitor = Sonnery::sharedInstance().inputMonitor();
        const auto* lane = dynamic_cast<const SoundLane*>(t.get());
        if (transportIdle && lane &&
            monitor.isMeteringType(lane->inputType(), lane->inputId(), lane->stereo()))
            monitor.resetClippingForType(lane->inputType(), lane->inputId(), lane->stereo());
        else if (const auto bus = t->bus())
            bus->resetClipping();
        // The meters are redrawn where the view is owned.
        platform::DispatchQueue::main().async(life_.guarded([this] { updateLevels(); }));
    }));
}

void ChannelView::touchEndedForAutomationType(uint32_t type) {
    const auto t = track();
    if (t) TrackMediator::touchEndedForAutomationType(type, t->trackNumber());
}

// Returns the present point first and the starting point second, both relative to the strip. For a
// strip at (100, 0), a touch at (130, 50) becomes (30, 50). Node frames use the same coordinates.
std::pair<platform::CGPoint, platform::CGPoint> ChannelView::stripPoints(const PWTouch& touch) const {
    const platform::CGPoint o = rootGroup()->frame().origin;
    return {{touch.pos().x - o.x, touch.pos().y - o.y}, {touch.posStart().x - o.x, touch.posStart().y - o.y}};
}

// A tap counts only if it starts and ends on the node, so sliding off a button cancels it. Hidden
// nodes take no taps, which covers the monitor button on tracks without monitoring.
bool ChannelView::tapOn(PWNode* node, platform::CGPoint end, platform::CGPoint start) {
    if (!node || !node->visible()) return false;
    const platform::CGRect f = node->frame();
    return platform::CGRectContainsPoint(f, end) && platform::CGRectContainsPoint(f, start);
}

void ChannelView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    touchMovesControl_ = false;
    const auto [p, q] = stripPoints(touch);
    (void)q;
    // The fader is tested first and the loop stops at the first hit, so one touch holds at most
    // one slider.
    for (PWSlider* slider : {volumeSlider_, panSlider_}) {
        if (!slider->visible() || !platform::CGRectContainsPoint(slider->handleRect(), p)) continue;
        const platform::CGPoint centre = slider->getCenterOfHandle();
        // The offset keeps the handle from jumping to the finger. With the handle's centre at y =
        // 100 and a touch at 108 the offset is 8, so the drag begins at 100, and a move to 120
        // gives 112.
        touchSliderOffset_ = {p.x - centre.x, p.y - centre.y};
        slider->setTouched(true);
        touchMovesControl_ = true;
        const platform::CGPoint at{p.x - touchSliderOffset_.x, p.y - touchSliderOffset_.y};
        if (slider == volumeSlider_)
            volumeSliderTouchedAt(at, touch.phase());
        else
            panSliderTouchedAt(at, touch.phase());
        return;
    }
}

void ChannelView::touchMoved(const PWTouch& touch) {
    const auto [p, q] = stripPoints(touch);
    (void)q;
    const platform::CGPoint at{p.x - touchSliderOffset_.x, p.y - touchSliderOffset_.y};
    // The fader follows vertical movement only and the pan slider horizontal movement only.
    if (volumeSlider_->touched() && touch.movedY()) {
        volumeSliderTouchedAt(at, touch.phase());
        touchMovesControl_ = true;
    } else if (panSlider_->touched() && touch.movedX()) {
        panSliderTouchedAt(at, touch.phase());
        touchMovesControl_ = true;
    }
    // Every move of a fader or pan drag clears the clip indicators.
    if (touchMovesControl_) clippingLightsTouched();
}

// Gives the tap to the first control that contains both points and returns whether one did. True
// also covers a control that then refuses the edit, so the tap does not go on to count as a slider
// tap.
bool ChannelView::tapButtons(platform::CGPoint p, platform::CGPoint q) {
    if (tapOn(btnMute_, p, q)) {
        muteBtnTouched();
    } else if (tapOn(btnSolo_, p, q)) {
        soloBtnTouched();
    } else if (tapOn(btnRead_, p, q)) {
        readWriteBtnTouched(false);
    } else if (tapOn(btnWrite_, p, q)) {
        readWriteBtnTouched(true);
    } else if (tapOn(btnEffect_, p, q)) {
        effectBtnTouched();
    } else if (tapOn(btnArm_, p, q)) {
        armBtnTouched();
        // touchEnded() sets this to true before the tap is handled, so the false from an arm tap
        // lasts until the next touch ends.
        allowSelection_ = false;
    } else if (tapOn(btnMonitor_, p, q)) {
        monitorBtnTouched();
    } else if (CGRectContainsPoints(CGRectUpsize(outputLabel_->frame(), 2), p, q)) {
        outputLabelTouched();
    } else if ((clippingLight_[0]->visible() || clippingLight_[1]->visible()) &&
               CGRectContainsPoints(levelBarTouchRect_, p, q)) {
        clippingLightsTouched();
    } else {
        return false;
    }
    return true;
}

// Pairs two taps into a double tap. A time of 0 means that no first tap is waiting; it is restored
// after a double tap, so a quick third tap starts a new pair instead of resetting the slider
// again.
void ChannelView::sliderTapped(platform::CGPoint start) {
    PWThread& clock = pixwell_.renderThread();
    if (lastTouchTime_ != 0 && clock.getElapsedSecondsSince(lastTouchTime_) < kDoubleTapSeconds) {
        lastTouchTime_ = 0;
        if (platform::CGRectContainsPoint(volumeSlider_->frame(), start))
            volumeSliderDoubleTapped();
        else
            panSliderDoubleTapped();
        return;
    }
    lastTouchTime_ = clock.getMachTime();
}

void ChannelView::touchEnded(const PWTouch& touch) {
    allowSelection_ = true;
    const auto [p, q] = stripPoints(touch);
    // Taps are handled before the drag is closed below, because a double tap has to release its
    // slider first. The sliders are considered only when no button took the tap.
    if (!touch.movedAmplyX() && !touch.movedAmplyY() && !tapButtons(p, q)) {
        if (platform::CGRectContainsPoint(volumeSlider_->getFrameIncludingHandle(), q) ||
            platform::CGRectContainsPoint(panSlider_->getFrameIncludingHandle(), q))
            sliderTapped(q);
    }
    const platform::CGPoint at{p.x - touchSliderOffset_.x, p.y - touchSliderOffset_.y};
    if (volumeSlider_->touched())
        volumeSliderTouchedAt(at, kPhaseEnded);
    else if (panSlider_->touched())
        panSliderTouchedAt(at, kPhaseEnded);
    removeTouchId(touch.touchId());
}

} // namespace tonaro
