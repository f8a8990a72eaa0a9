// The sampler keyboard's node tree, frame layout, key geometry and conversions.
#include "View/Sampler/SamplerKeyboardView.h"

#include <cmath>

#include "Model/Instr/Sampler.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "View/Common/GuiConstants.h"
#include "View/Input/InputRenderPause.h"
#include "View/Sampler/RangeView.h"

namespace tonaro {
namespace {

constexpr double kGroupWidthShare = 1.5;
// A share of the unscaled key height, measured up from the lower edge of the keys.
constexpr double kLabelLift = 0.03;
constexpr float kPlainLabelAlpha = 0.5f;
constexpr uint32_t kRowColor = 0x21282C;
// Puts the ghost above the bars at z 2, which in turn lie above the row's background at 1.
constexpr uint16_t kGhostZ = 999;
constexpr uint16_t kBarZ = 2;
constexpr uint8_t kBottomCentre = 1;

// Automatic sizing is turned off because placeKeys sets the sizes later, for the overlays from the
// key under them.
PWNode* addKeyNode(PWNodeGroup& group, uint16_t z, std::vector<std::string> textures, bool opaque) {
    PWNode* node = group.addNodeAtZ(z, textures);
    node->setAutoSetSize(false);
    node->setAlignment(0);
    node->setOpaque(opaque);
    return node;
}

} // namespace

SamplerKeyboardView::SamplerKeyboardView(Pixwell& pixwell)
    : SamplerKeyboardView(pixwell, nullptr, 1, Sampler::sharedInstance()) {}

// The order matters: build creates the nodes that zooming and scrolling act on, the zoom is set
// before the scroll because a key's x depends on it, and the notices are observed last, when the
// whole tree exists.
SamplerKeyboardView::SamplerKeyboardView(Pixwell& pixwell, PWNodeGroup* group, uint16_t z, Sampler& sampler)
    : KeyboardWindowView(pixwell, {kMinZoom, kMaxZoom}, true), sampler_(sampler), life_(std::make_shared<Life>()) {
    build(group, z);
    setZoom(kInitialZoom, false);
    scrollToKey(kInitialKey, false);
    observe();
}

SamplerKeyboardView::~SamplerKeyboardView() {
    endDeferredTasks(); // a long press or a saved drop's refresh in progress ends first
    observers_.clear();
    // The mutex belongs to Life, not to the view, so a save that holds its share of Life can still
    // lock it after the view is destroyed.
    std::lock_guard guard(life_->lock); // a save in progress finds the view gone
    life_->alive = false;
}

// Each stage uses the one before: the minimap takes the first key, the player takes the keys and
// the minimap's keys, and the range row takes the width that placeKeys gives the key group.
void SamplerKeyboardView::build(PWNodeGroup* group, uint16_t z) {
    PWNodeGroup& root = buildKeyArea(group, z);
    groupKeyLabelsC_ = groupKeys_->addGroupAtZ(5);
    groupKeyLabelsNonC_ = groupKeys_->addGroupAtZ(5);
    for (uint8_t i = 0; i < kKeyCount; ++i) {
        const bool white = keyboard_.isKeyWhite(i);
        // White keys lie at z 1 with overlays at 2 and 3, black keys at 4 with overlays at 5 and
        // 6. A tinted white key therefore never covers a black neighbour.
        const uint16_t z0 = white ? 1 : 4;
        const char* tint = white ? "key_white_2" : "key_black_2";
        keys_[i] = white ? addKeyNode(*groupKeys_, z0, {"key_white_0", "key_white_1"}, true)
                         : addKeyNode(*groupKeys_, z0, {"key_black_0", "key_black_1"}, false);
        keysOverlay_[i] = addKeyNode(*groupKeys_, z0 + 1, {tint}, false);
        // Both overlays are always present and merely transparent. Marking a key changes colour
        // and alpha instead of adding nodes.
        keysOverlay_[i]->setAlpha(0);
        keysGhostOverlay_[i] = addKeyNode(*groupKeys_, z0 + 2, {tint}, false);
        keysGhostOverlay_[i]->setColor(PWColor::colorWithHex(kColGhostRangeAllowed));
        keysGhostOverlay_[i]->setAlpha(0);
    }
    buildMinimap(root, *keys_[0]);
    // Half a white key cut to whole points: a width of 45 gives 22.
    moveRangeThreshold_ = int32_t(whiteKeyWidth_ * 0.5);
    player_ = std::make_unique<KeyboardKeyPlayer>(keyboard_, keys_, minimap_->keys(), *this);
    placeKeys();

    const GuiConstants& gc = GuiConstants::sharedInstance();
    const double rowHeight = gc.getSize(kRowHeightEntry).height;
    groupKeyRanges_ = root.addGroupAtZ(5);
    // Hands the row to the scrolling code of the base class, which keeps it in step with the keys
    // at the y from followingRowY.
    followingRow_ = groupKeyRanges_;
    groupKeyRanges_->setAlignment(0);
    groupKeyRanges_->setRenderOffScreenNodes(true);
    groupKeyRanges_->setSize({groupKeys_->size().width, rowHeight});
    rangesBg_ = groupKeyRanges_->addNodeWithBlankTextureAtZ(1);
    rangesBg_->setAlignment(0);
    rangesBg_->setColor(PWColor::colorWithHex(kRowColor));
    rangesBg_->setOpaque(true);
    rangesBg_->setPosition({0, 0});
    rangesBg_->setSize(groupKeyRanges_->size());
    ghostRangeView_ = std::make_unique<RangeView>(pixwell_, groupKeyRanges_, kGhostZ);
    // Gives the ghost bar a sample of its own from the start, on the first key with a range of one
    // key, so that the bar has something to show before any range is lifted.
    ghostSample_ = std::make_shared<Sample>();
    ghostSample_->setBaseKey(Keyboard::kFirstMidiKey);
    ghostSample_->setKeyRange({Keyboard::kFirstMidiKey, 1});
    ghostRangeView_->setSample(ghostSample_);
    ranges_.reserve(kKeyCount);
    // All bars are created once, as many as there are keys. Each is held by pointer, so reordering
    // the vector leaves a RangeView* such as touchedRangeView_ on the same bar.
    for (uint8_t i = 0; i < kKeyCount; ++i) ranges_.push_back(std::make_unique<RangeView>(pixwell_, groupKeyRanges_, kBarZ));
}

// Lays the keys out at their unscaled size; zoom and final height come later from the group's
// scale in setFrame. It adds a new label for every key, so it is meant to run once, from build.
void SamplerKeyboardView::placeKeys() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const double w = whiteKeyWidth_;
    const double h = gc.getSize(kKeyHeightEntry).height;
    groupKeys_->setSize({w * kGroupWidthShare * KeyboardKeyRow::kLastWhiteIndex, h});
    for (PWNodeGroup* labels : {groupKeyLabelsC_, groupKeyLabelsNonC_}) {
        labels->setAlignment(0);
        labels->setPosition({0, 0});
        labels->setSize(groupKeys_->size());
        labels->setRenderOffScreenNodes(true);
    }
    KeyboardKeyRow::place(keys_, w, h, [&](uint8_t i, double x) {
        const bool c = Keyboard::isKeyC(i);
        PWLabel* label = (c ? groupKeyLabelsC_ : groupKeyLabelsNonC_)->addLabelAtZ(1, gc.fontSmall());
        label->setAlignment(kBottomCentre);
        label->setTextAlignment(1);
        label->setColor(PWColor::black());
        // Centred on the key and slightly above its lower edge: with x 80, a width of 40 and a
        // height of 200, the label stands at (100, 6).
        label->setPosition({x + w / 2, h * kLabelLift});
        label->setSize({w, w});
        // Names are looked up by MIDI key, while isKeyC and the node arrays take the position from
        // 0: position 12 is MIDI key 36.
        label->setText(keyboard_.getStringForKey(i + Keyboard::kFirstMidiKey));
        label->setVisible(c);
        label->setAlpha(kPlainLabelAlpha);
        keyLabels_[i] = label;
    });
    // Runs after the keys are placed, because each overlay copies the position and size of its
    // key.
    for (uint8_t i = 0; i < kKeyCount; ++i)
        for (PWNode* overlay : {keysOverlay_[i], keysGhostOverlay_[i]}) {
            overlay->setPosition(keys_[i]->position());
            overlay->setSize(keys_[i]->size());
        }
}

void SamplerKeyboardView::observe() {
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto on = [&](const char* name, std::function<void(const platform::Notification&)> handler) {
        observers_.push_back(center.observeOnMain(name, nullptr, std::move(handler)));
    };
    on("drawKeyboardKey", [this](const platform::Notification& n) {
        // A hidden keyboard ignores the notice, and so does one whose selected track is not the
        // track that plays. A notice without a track number counts as -1.
        if (!rootGroup()->isReallyVisible()) return;
        const std::shared_ptr<MidiTrack> track = Project::sharedInstance().song().selectedMidiTrack();
        if (!track || n.userInfo.intValue("trackNumber", -1) != track->trackNumber()) return;
        drawKey(uint8_t(n.userInfo.intValue("key") & 0xFF), n.userInfo.boolValue("down"));
    });
    on("releaseAllButTouchedKeys", [this](const auto&) { releaseAllButTouchedKeys(); });
    on("releaseAllTouchedKeys", [this](const auto&) { releaseAllTouchedKeys(); });
    on("releaseAllKeys", [this](const auto&) { releaseAllKeys(); });
    on("samplerInstrChanged", [this](const auto&) {
        clampKeyboard();
        updateKeyboard();
    });
    on("samplerRecordingStopped", [this](const auto&) { samplerRecordingStopped(); });
}

void SamplerKeyboardView::setVisible(bool visible) {
    ViewTemplate::setVisible(visible);
}

// Counts down from the top edge: a view 332 high with a minimap of 50 and a row of 30 gives 252,
// or 253 when scrolled. As the keys start at 0, the unscrolled value is also the height left for
// them.
double SamplerKeyboardView::rowY(bool scrolled) const {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const double y = rootGroup()->size().height - gc.getSize(KeyboardMinimap::kHeightEntry).height -
                     gc.getSize(kRowHeightEntry).height;
    return scrolled ? y + 1 : y;
}

void SamplerKeyboardView::setFrame(const platform::CGRect& frame) {
    PWNodeGroup& root = *rootGroup();
    if (root.frame() == frame) return;
    {
        // The pause lasts until the end of this block, so the minimap, row and keys change between
        // two frames. The update calls after the block run without it, and updateKeyboard takes
        // its own.
        InputRenderPause pause(pixwell_.renderThread());
        root.setPosition(frame.origin);
        root.setSize(frame.size);
        const double width = frame.size.width;
        minimap_->layOut(width, frame.size.height, kMinimapKeysHeightEntry, pixwell_.screenScale());
        // The row keeps the keys' scroll offset, so that bars and keys stay in line.
        groupKeyRanges_->setPosition({groupKeys_->position().x, rowY(false)});
        groupKeys_->setPosition({groupKeys_->position().x, 0});
        // Stretches the keys to fill the space under the row: with 252 available and an unscaled
        // height of 210, the factor is 1.2. Horizontally the scale is just the zoom.
        groupKeys_->setScale({zoom_.load(), rowY(false) / keys_[0]->size().height});
        // Reads the key group's frame, so it has to follow the lines that move and scale that
        // group.
        keyboardBg_->setPosition({0, groupKeys_->frame().origin.y});
        keyboardBg_->setSize({width, rowY(false)});
    }
    updateMinimap();
    updateKeyboard();
}

void SamplerKeyboardView::updateKeyboard() {
    // Without an instrument, the bars and marks stay as they are.
    if (!instrument()) return;
    {
        InputRenderPause pause(pixwell_.renderThread());
        std::lock_guard guard(rangesLock_);
        resetKeyMarks();
    }
    updateRanges();
}

// The caller holds rangesLock_. plainKey takes a MIDI key, hence the offset added to the position.
void SamplerKeyboardView::resetKeyMarks() {
    for (uint8_t i = 0; i < kKeyCount; ++i) {
        keysOverlay_[i]->setColor(PWColor::black());
        keysOverlay_[i]->setAlpha(0);
        keysGhostOverlay_[i]->setColor(PWColor::colorWithHex(kColGhostRangeAllowed));
        keysGhostOverlay_[i]->setAlpha(0);
        plainKey(i + Keyboard::kFirstMidiKey);
    }
}

std::shared_ptr<Instrument> SamplerKeyboardView::instrument() const {
    return sampler_.instrument();
}

// The height as drawn. An unscaled height of 210 at a scale of 1.2 gives 252.
double SamplerKeyboardView::keyHeight() const {
    return keys_[0]->size().height * groupKeys_->scale().height;
}

// Built from the current frame and zoom on each call, so hits follow scrolling and zooming: a
// white key of 40 at zoom 0.9 counts as 36 wide.
KeyboardKeyRow::HitArea SamplerKeyboardView::hitArea() const {
    const platform::CGRect keys = groupKeys_->frame();
    return {keyboardBg_->frame(), keys.origin.x, keys.origin.y, whiteKeyWidth_ * zoom_.load(), keyHeight()};
}

int16_t SamplerKeyboardView::getKeyIndexFromPoint(platform::CGPoint p) const {
    return KeyboardKeyRow::keyIndexAt(p, hitArea(), keyboard_.touchBetweenBlackKeys());
}

// Uses the same area and black-key setting as getKeyIndexFromPoint, so that key and velocity are
// judged by one geometry.
float SamplerKeyboardView::getVelocityFromPoint(platform::CGPoint p, bool keyIsWhite) const {
    return KeyboardKeyRow::velocityAt(p, hitArea(), keyIsWhite, keyboard_.touchBetweenBlackKeys());
}

// The list is a copy made under the lock and keeps its order if the bars are sorted later. The
// view still owns the bars, so the pointers must not outlive it.
std::vector<RangeView*> SamplerKeyboardView::ranges() const {
    std::lock_guard guard(rangesLock_);
    std::vector<RangeView*> bars;
    for (const auto& bar : ranges_) bars.push_back(bar.get());
    return bars;
}

} // namespace tonaro
