// The sample-based instruments' panel: nodes, layout, refresh and pad assignment.

#include "View/Instr/SonimoView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "View/Common/GuiConstants.h"
#include "platform/Localize.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;
using platform::CGSize;

// Builds the panel's nodes once, places them when the frame changes, and copies the selected
// track's values into them on each refresh. The menu bar and groupGui_ hang from the root; the
// pads and two overlapping pages, the envelope and the pitch-bend editor, hang from groupGui_.
// Notices, showing and mode changes lead to update(), which sets name, slider, handles and
// category buttons, while updatePadAssignments() decides which keys and chords the touch code
// plays. Both do nothing while the panel is hidden or the project loads, so showing the panel
// refreshes both. Sizes and points come from GuiConstants by entry number.
constexpr uint32_t kSonimoClose = 32;
constexpr uint32_t kSonimoPanel = 295;
constexpr uint32_t kSonimoMenu = 296;
constexpr uint32_t kSonimoDivider = 297;
constexpr uint32_t kSonimoBrowser = 306;
constexpr uint32_t kSonimoDisplay = 307;
constexpr uint32_t kSonimoLogo = 308;
constexpr uint32_t kSonimoPrev = 309;
constexpr uint32_t kSonimoNext = 310;
constexpr uint32_t kSonimoName = 311;
constexpr uint32_t kSonimoCategory = 312;
constexpr uint32_t kSonimoCategoryStep = 313;
constexpr uint32_t kSonimoPitchbendLabel = 314;
constexpr uint32_t kSonimoSliderHandle = 315;
constexpr uint32_t kSonimoEnvelopeLabel = 316;
constexpr uint32_t kSonimoAttackLabel = 317;
constexpr uint32_t kSonimoReleaseLabel = 318;
constexpr uint32_t kSonimoHandle = 319;
constexpr uint32_t kSonimoAxisLabel = 320;
constexpr uint32_t kSonimoAxis = 321;
constexpr uint32_t kSonimoAttack = 322;
constexpr uint32_t kSonimoRelease = 323;
constexpr uint32_t kSonimoPad = 324;
constexpr uint32_t kSonimoPadLabel = 325;
constexpr uint32_t kSonimoMonoBlock = 326;
constexpr uint32_t kSonimoPolyBlock = 327;
constexpr uint32_t kSonimoMonoTitle = 328;
constexpr uint32_t kSonimoPolyTitle = 329;

constexpr uint32_t kOrange = 0xFFAD00;
constexpr uint32_t kGrey = 0x858585;
constexpr uint32_t kLightGrey = 0xBBBBBB;
constexpr float kBodyAlpha = 0.19f;
constexpr float kEditFadeSeconds = 0.2f;

// The keys and chords the pads play for instruments other than drum kits. The index is the pad's
// number in both arrays, matching the order in which setFrame places the pads.
constexpr std::array<int8_t, SonimoView::kPadCount> kDefaultKeys = {24, 48, 72, 96};
constexpr std::array<Chord, SonimoView::kPadCount> kDefaultChords = {
    Chord{36, Chord::kMajor, 0}, Chord{57, Chord::kSus4, 0}, Chord{65, Chord::kMajorSeventh, 0},
    Chord{81, Chord::kMinor, 0}};

} // namespace

// One row per category button. The word completes the picture name, as in "sonimo_instr_piano",
// instrId is what a tap selects, and category is what update() compares with the instrument's own
// to light the button. The row order is the order of the buttons on screen.
const std::array<SonimoView::CategoryButton, SonimoView::kCategoryCount> SonimoView::kCategories = {{
    {"piano", 1, 1},      {"keys", 40, 4},     {"organ", 196, 5},   {"synth", 133, 13},
    {"guitar", 32, 3},    {"bass", 176, 2},    {"strings", 191, 11}, {"brass", 100, 10},
    {"woodwind", 94, 9},  {"choir", 81, 8},    {"chromperc", 122, 12}, {"perc", 70, 7},
    {"drums", 162, 6},
}};

SonimoView::SonimoView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : InstrPanelView(pixwell, parent, z), constants_(GuiConstants::sharedInstance()) {
    // The pads get valid keys and chords at once, because updatePadAssignments() leaves them alone
    // until the panel is visible with a track.
    monoPadKeys_ = kDefaultKeys;
    polyPadChords_ = kDefaultChords;
    buildMenu();
    // buildDisplay() must run before the next three calls, which add their nodes to the groupGui_
    // it creates. The notices come last because their handlers use nodes from all of these steps.
    buildDisplay();
    buildPads();
    buildEnvelope();
    buildEditPage();
    observeNotices();
}

SonimoView::~SonimoView() {
    endDeferredTasks(); // a show or hide step in progress ends first
    // The handlers capture this, so they are dropped before the members they use go away.
    observers_.clear();
}

// Nodes

void SonimoView::buildMenu() {
    const GuiConstants& c = constants_;
    const MenuBarNodes menu = addMenuBar();
    groupMenu_ = menu.group;
    menuBg_ = menu.background;
    leftDivider_ = menu.leftDivider;
    btnBrowser_ = menu.btnBrowser;
    btnBrowser_->setSize(c.getSize(kSonimoBrowser));
    btnClose_ = groupMenu_->addNodeAtZ(3, std::string("btn_close_0"));
    btnClose_->setAlignment(8);
    btnClose_->setSize(c.getSize(kSonimoClose));
}

void SonimoView::buildDisplay() {
    const GuiConstants& c = constants_;
    groupGui_ = rootGroup()->addGroupAtZ(1);
    PWTextureManager& textures = pixwell_.textureManager();
    // Automatic loading is switched off just while the body picture's node is created, then put
    // back to what it was. setVisible() loads and unloads that picture itself.
    const bool autoLoad = textures.autoLoadNewTextures();
    textures.setAutoLoadNewTextures(false);
    bg_ = groupGui_->addNodeAtZ(1, std::string("sonimo_bg"));
    textures.setAutoLoadNewTextures(autoLoad);
    bg_->setAlignment(0);
    bg_->setPosition({0, 0});
    bg_->setOpaque(true);
    display_ = groupGui_->addNodeAtZ(2, std::string("sonimo_display"));
    display_->setAlignment(4);
    display_->setSize(c.getSize(kSonimoDisplay));
    display_->setOpaque(true);
    logo_ = groupGui_->addNodeAtZ(2, std::string("sonimo_logo"));
    logo_->setAlignment(2);
    instrNameLabel_ = groupGui_->addLabelAtZ(3, c.fontBig());
    instrNameLabel_->setAlignment(1);
    instrNameLabel_->setTextAlignment(PWLabel::kCentre);
    instrNameLabel_->setSize(c.getSize(kSonimoName));
    instrNameLabel_->setPosition(c.getPoint(kSonimoName));
    instrNameLabel_->setColor(PWColor::colorWithHex(kOrange));
    instrNameLabel_->setCharSpacing(0);
    instrNameLabel_->setTrimming(true);
    // Previous and next have no nodes of their own here; touchEnded() tests these rectangles,
    // which are in body coordinates.
    btnPrevRect_ = c.getRect(kSonimoPrev);
    btnNextRect_ = c.getRect(kSonimoNext);
    const auto button = [&](const std::string& stem) {
        // The two pictures are the node's states 0 and 1, which update() switches to show the
        // current category or edit mode.
        PWNode* b = groupGui_->addNodeAtZ(3, std::vector<std::string>{stem + "_0", stem + "_1"});
        b->setAlignment(4);
        b->setSize(c.getSize(kSonimoCategory));
        return b;
    };
    for (int i = 0; i < kCategoryCount; ++i)
        categoryBtn_[size_t(i)] = button(std::string("sonimo_instr_") + kCategories[size_t(i)].word);
    editBtn_ = button("sonimo_btn_edit");
}

void SonimoView::buildPads() {
    const GuiConstants& c = constants_;
    const auto title = [&](uint32_t entry, const char* text) {
        PWLabel* l = groupGui_->addLabelAtZ(2, c.fontTiny());
        l->setAlignment(1);
        l->setTextAlignment(PWLabel::kCentre);
        l->setSize(c.getSize(entry));
        l->setPosition(c.getPoint(entry));
        l->setColor(PWColor::colorWithHex(kLightGrey));
        l->setText(platform::L(text));
        return l;
    };
    padMonoLabel_ = title(kSonimoMonoTitle, "Monophone preview");
    padPolyLabel_ = title(kSonimoPolyTitle, "Polyphone preview");
    const CGSize padSize = c.getSize(kSonimoPad);
    // Without a font the size falls back to 0, so the label sizes below can still be computed.
    const double fontSize = c.fontTiny() ? c.fontTiny()->size() : 0;
    const CGPoint labelAt = c.getPoint(kSonimoPadLabel);
    // The pointers are taken by reference so that one lambda can fill the entries of both the mono
    // and the poly arrays.
    const auto pad = [&](PWNodeGroup*& group, PWNode*& face, PWLabel*& label) {
        group = groupGui_->addGroupAtZ(2);
        face = group->addNodeAtZ(1, std::vector<std::string>{"sonimo_pad_0", "sonimo_pad_1"});
        face->setAlignment(0);
        face->setSize(padSize);
        face->setPosition({0, 0});
        label = group->addLabelAtZ(2, c.fontTiny());
        label->setAlignment(1);
        label->setTextAlignment(PWLabel::kCentre);
        // The label is one font size narrower than the pad, which leaves half a font size free on
        // each side before a long name is trimmed.
        label->setSize({padSize.width - fontSize, fontSize});
        label->setPosition({labelAt.x + padSize.width / 2, labelAt.y + padSize.height / 2});
        label->setColor(PWColor::colorWithHex(kGrey));
        label->setTrimming(true);
    };
    for (size_t i = 0; i < kPadCount; ++i) {
        // Both kinds share one index, so mono pad i and poly pad i always exist together; the
        // touch code's marks i + 1 and -(i + 1) rely on this.
        pad(groupPadsMono_[i], padsMono_[i], padLabelsMono_[i]);
        pad(groupPadsPoly_[i], padsPoly_[i], padLabelsPoly_[i]);
    }
}

void SonimoView::buildEnvelope() {
    const GuiConstants& c = constants_;
    groupEnvelope_ = groupGui_->addGroupAtZ(3);
    PWNodeGroup& g = *groupEnvelope_;
    const CGPoint O = c.getPoint(kSonimoAxis);
    const double t = c.getSize(kSonimoAxis).width, k = c.getSize(kSonimoAxis).height;
    // Along the x axis the graph runs O.x, A, R, E: the attack lies between O.x and A, the held
    // level between A and R, the release between R and E. E mirrors the left margin: with a
    // display 300 wide and O.x at 10, E is 290.
    const double A = c.getPoint(kSonimoAttack).x, H = c.getSize(kSonimoAttack).height;
    const double R = c.getPoint(kSonimoRelease).x, E = c.getSize(kSonimoDisplay).width - O.x;
    const PWColor orange = PWColor::colorWithHex(kOrange);
    const auto line = [&](uint16_t z, uint8_t alignment, CGSize size, CGPoint at) {
        PWNode* n = g.addNodeWithBlankTextureAtZ(z);
        n->setAlignment(alignment);
        n->setSize(size);
        n->setPosition(at);
        n->setColor(orange);
        return n;
    };
    // The body's fill is the one piece that is not solid orange, so the colour set by the lambda
    // is replaced with a translucent one.
    line(1, 0, {R - A, H}, {A, O.y})->setColor(PWColor::colorWithHex(kOrange, kBodyAlpha));
    line(2, 3, {A - O.x, t}, {O.x, O.y});
    line(2, 3, {R - A, t}, {A, O.y + H});
    line(2, 5, {E - R, t}, {E, O.y});
    line(2, 1, {t, H}, {A, O.y});
    line(2, 1, {t, H}, {R, O.y});
    // The attack ticks start at O.x and stop short of A, and the release ticks start after R and
    // end at E. A and R themselves already carry the vertical edges of the body.
    for (int j = 0; j < 3; ++j) line(3, 1, {t, k}, {O.x + (A - O.x) * j / 3, O.y - k / 2});
    for (int j = 1; j <= 3; ++j) line(3, 1, {t, k}, {R + (E - R) * j / 3, O.y - k / 2});
    const auto label = [&](PWNodeGroup& in, uint16_t z, const std::shared_ptr<PWFont>& font, uint8_t alignment,
                           int32_t textAlignment, uint32_t entry, const std::string& text) {
        PWLabel* l = in.addLabelAtZ(z, font);
        l->setAlignment(alignment);
        l->setTextAlignment(textAlignment);
        l->setSize(c.getSize(entry));
        l->setPosition(c.getPoint(entry));
        l->setColor(orange);
        l->setText(text);
        return l;
    };
    for (int j = 0; j <= 3; ++j) {
        char text[16];
        // Only the last label carries the unit, giving 0, 1, 2 and 3s. These texts are fixed and
        // not derived from kMaxEnvelopeSeconds, so a change of that limit must be matched here.
        std::snprintf(text, sizeof text, "%i%s", j, j == 3 ? "s" : "");
        // Time grows outwards from the body on both sides: 0 stands at A and at R, 3s at O.x and
        // at E. The position the label lambda took from the constants is replaced.
        for (const double x : {A - (A - O.x) * j / 3, R + (E - R) * j / 3})
            label(g, 2, c.fontTiny(), 4, PWLabel::kCentre, kSonimoAxisLabel, text)->setPosition({x, O.y - k / 2});
    }
    label(g, 4, c.fontTiny(), 1, PWLabel::kCentre, kSonimoEnvelopeLabel, platform::L("Envelope"));
    label(g, 4, c.fontTiny(), 2, PWLabel::kRight, kSonimoAttackLabel, platform::L("Attack"));
    label(g, 4, c.fontTiny(), 0, PWLabel::kLeft, kSonimoReleaseLabel, platform::L("Release"));
    const auto handle = [&](const char* letter) {
        // A handle is a group so that its face and letter move together; the touch code also keeps
        // its touched flag on this group.
        PWNodeGroup* h = g.addGroupAtZ(6);
        h->setAlignment(4);
        h->setSize(c.getSize(kSonimoHandle));
        PWNode* face = h->addNodeAtZ(1, std::string("sonimo_envelope_handle"));
        face->setAlignment(0);
        face->setSize(c.getSize(kSonimoHandle));
        face->setPosition({0, 0});
        label(*h, 2, c.fontSmall(), 1, PWLabel::kCentre, kSonimoAxisLabel, letter);
        return h;
    };
    attackHandleGroup_ = handle("A");
    releaseHandleGroup_ = handle("R");
    const auto overlay = [&](uint32_t entry) {
        PWNode* n = g.addNodeAtZ(5, std::string("sonimo_envelope_overlay"));
        n->setAlignment(0);
        // The overlay starts at the zero point of its side. Its size is left to update(), which
        // stretches it to the current attack or release time.
        n->setPosition(c.getPoint(entry));
        return n;
    };
    attackOverlay_ = overlay(kSonimoAttack);
    releaseOverlay_ = overlay(kSonimoRelease);
}

void SonimoView::buildEditPage() {
    const GuiConstants& c = constants_;
    groupEdit_ = groupGui_->addGroupAtZ(3);
    // The envelope is the page shown first, matching edit mode being off; setEditMode() swaps the
    // two.
    groupEdit_->setVisible(false);
    PWNodeGroup& g = *groupEdit_;
    const CGPoint O = c.getPoint(kSonimoAxis);
    const double t = c.getSize(kSonimoAxis).width, k = c.getSize(kSonimoAxis).height;
    const double E = c.getSize(kSonimoDisplay).width - O.x;
    const PWColor orange = PWColor::colorWithHex(kOrange);
    PWNode* axis = g.addNodeWithBlankTextureAtZ(2);
    axis->setAlignment(3);
    axis->setSize({E - O.x, t});
    axis->setPosition(O);
    axis->setColor(orange);
    for (int j = 0; j < 12; ++j) {
        // Twelve ticks span eleven gaps, so the first falls on O.x and the last on E. The label j
        // + 1 then stands where the slider has that value: 12 is at j = 11.
        const double x = O.x + (E - O.x) * j / 11;
        PWNode* tick = g.addNodeWithBlankTextureAtZ(3);
        tick->setAlignment(1);
        tick->setSize({t, k});
        tick->setPosition({x, O.y - k / 2});
        tick->setColor(orange);
        PWLabel* l = g.addLabelAtZ(2, c.fontTiny());
        l->setAlignment(7);
        l->setTextAlignment(PWLabel::kCentre);
        l->setSize(c.getSize(kSonimoAxisLabel));
        l->setColor(orange);
        l->setText(std::to_string(j + 1));
        l->setPosition({x, O.y + k / 2});
    }
    pitchbendLabel_ = g.addLabelAtZ(2, c.fontSmall());
    pitchbendLabel_->setAlignment(1);
    pitchbendLabel_->setTextAlignment(PWLabel::kCentre);
    pitchbendLabel_->setColor(orange);
    // Without a font the label gets a fixed height of 16.
    pitchbendLabel_->setSize({c.getSize(kSonimoDisplay).width, c.fontSmall() ? c.fontSmall()->size() * 1.4 : 16});
    pitchbendLabel_->setText(platform::L("Pitch bend range"));
    pitchbendSlider_ = g.addSliderAtZ(3);
    pitchbendSlider_->addBoard(nullptr, pixwell_.textureManager().addTextureNamed("sonimo_envelope_handle"));
    pitchbendSlider_->setIsVertical(false);
    pitchbendSlider_->setHandleVisible(true);
    pitchbendSlider_->setHandleSize(c.getSize(kSonimoSliderHandle));
    pitchbendSlider_->setAlignment(3);
    // The slider has the same start and width as the axis, which keeps its handle in line with the
    // ticks. It is 4 * k high, taller than the ticks, and its board is hidden, so the drawn axis
    // serves as its track.
    pitchbendSlider_->setSize({E - O.x, 4 * k});
    pitchbendSlider_->setPosition(O);
    pitchbendSlider_->setBoardVisible(false);
    // Range and step count match the twelve ticks above, and update() clamps the track's value to
    // the same 1 to 12.
    pitchbendSlider_->setMinValue(1);
    pitchbendSlider_->setMaxValue(12);
    pitchbendSlider_->setSteps(12);
}

void SonimoView::observeNotices() {
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto on = [&](const char* name, std::function<void()> handler) {
        observers_.push_back(center.observeOnMain(name, nullptr, [handler](const auto&) { handler(); }));
    };
    on("trackSelected", [this] {
        // A new track or instrument may change both the shown values and what the pads play, so
        // both refreshes run here and for "instrChanged".
        update();
        updatePadAssignments();
    });
    on("instrChanged", [this] {
        update();
        updatePadAssignments();
    });
    // A changed parameter leaves the keys and chords as they are, so the pads are not assigned
    // again.
    on("trackInstrParamChanged", [this] { update(); });
    // The browser button in touchEnded() only posts this notice; its state flips here, so it also
    // follows notices posted from elsewhere.
    on("toggleInstrBrowser", [this] { toggleInstrBrowser(); });
    on("closeInstrBrowser", [this] { closeInstrBrowser(); });
}

// Layout

void SonimoView::setFrame(const CGRect& frame) {
    // An unchanged frame needs no layout, and returning here avoids pausing the renderer.
    if (rootGroup()->frame() == frame) return;
    PWThread& thread = pixwell_.renderThread();
    // Rendering stays paused until the end, so no frame shows a half-placed panel. A return added
    // in between would have to allow rendering again.
    thread.setAllowRendering(false);
    const GuiConstants& c = constants_;
    ViewTemplate::setFrame(frame);
    const double w = frame.size.width, h = frame.size.height, m = c.getSize(kSonimoMenu).height;
    groupMenu_->setPosition({0, h - m});
    groupMenu_->setSize({w, m});
    menuBg_->setSize({w, m});
    btnBrowser_->setPosition(c.getPoint(kSonimoBrowser));
    btnClose_->setPosition({w, m});
    leftDivider_->setSize({c.getSize(kSonimoDivider).width, m});
    leftDivider_->setPosition({btnBrowser_->position().x, 0});

    // The body's height is what the panel's fixed height leaves below the menu bar, whatever the
    // height of the frame.
    const double g = c.getSize(kSonimoPanel).height - m;
    const std::shared_ptr<PWTexture> picture = bg_->getTextureForState(0);
    const CGSize tex = picture ? picture->size() : CGSize{};
    // The body keeps the picture's proportions at height g: a 2000 by 500 picture at g = 250 gives
    // 1000. With no picture or a zero height it takes the full width.
    const double gw = tex.height > 0 ? tex.width * g / tex.height : w;
    groupGui_->setSize({gw, g});
    // The body is centred: with w = 1200 and gw = 1000 it starts at x 100. A body wider than the
    // frame gets a negative x and overhangs equally on both sides.
    groupGui_->setPosition({(w - gw) / 2, h - m - g});
    bg_->setSize({gw, g});
    display_->setPosition(c.getPoint(kSonimoDisplay));
    // The logo's x constant is an offset from the body's right edge, so it must be placed after gw
    // is known.
    logo_->setPosition({c.getPoint(kSonimoLogo).x + gw, c.getPoint(kSonimoLogo).y});

    const CGPoint first = c.getPoint(kSonimoCategory);
    const double step = c.getFloat(kSonimoCategoryStep);
    // The loop runs one step past the categories so that the edit button takes the next place in
    // the row.
    for (int i = 0; i <= kCategoryCount; ++i) {
        PWNode* b = i < kCategoryCount ? categoryBtn_[size_t(i)] : editBtn_;
        // The product is rounded, not the step, so rounding errors do not add up. With first.x =
        // 20 and a step of 30.5, the buttons stand at 20, 51, 81 and so on.
        b->setPosition({first.x + std::round(step * i), first.y});
    }

    const CGSize pad = c.getSize(kSonimoPad);
    const CGPoint gap = c.getPoint(kSonimoPad);
    const auto place = [&](const std::array<PWNodeGroup*, kPadCount>& groups, CGPoint block) {
        const CGPoint origin{block.x, block.y - pad.height};
        // Pads 0 and 1 form one row, 2 and 3 the row at the lower y. With pads of 60 by 40 and
        // gaps of 8 and 6, the second column is at x 68 and the second row at y -46 from the
        // origin.
        const CGPoint offsets[kPadCount] = {
            {0, 0}, {pad.width + gap.x, 0}, {0, -(pad.height + gap.y)}, {pad.width + gap.x, -(pad.height + gap.y)}};
        for (size_t i = 0; i < kPadCount; ++i) {
            groups[i]->setSize(pad);
            groups[i]->setPosition({origin.x + offsets[i].x, origin.y + offsets[i].y});
        }
    };
    place(groupPadsMono_, c.getPoint(kSonimoMonoBlock));
    place(groupPadsPoly_, c.getPoint(kSonimoPolyBlock));

    // Both pages cover the display exactly. The touch code uses groupEnvelope_'s origin for either
    // page, so they must keep the same position.
    for (PWNodeGroup* page : {groupEnvelope_, groupEdit_}) {
        page->setPosition(display_->frame().origin);
        page->setSize(display_->size());
    }
    // This reads the edit page's size, so it has to follow the loop that sets it.
    pitchbendLabel_->setPosition({groupEdit_->size().width / 2, c.getPoint(kSonimoPitchbendLabel).y});
    thread.setAllowRendering(true);
}

// Showing and refresh

void SonimoView::setVisible(bool visible) {
    // A repeated request is dropped, so the picture is not loaded or unloaded again for a state
    // already asked for.
    if (requestedVisible_.load() == visible) return;
    const std::shared_ptr<PWTexture> picture = bg_->getTextureForState(0);
    // Loaded before the queued showing, on this thread: decoding a picture waits for the main
    // queue, which must not happen while the scene graph's lock is held.
    if (visible && picture) picture->load();
    setVisibleLoadingPictures(visible, requestedVisible_,
                              {.loadPictures =
                                   [picture](bool load) {
                                       // Only the unloading is done here, since the picture was
                                       // loaded above. The lambda holds its own reference to the
                                       // picture.
                                       if (!load && picture) picture->unload();
                                   },
                               .shown =
                                   [this] {
                                       // Notices that arrived while the panel was hidden changed
                                       // nothing, so values and pads are both brought up to date
                                       // on showing.
                                       update();
                                       updatePadAssignments();
                                   }});
}

std::shared_ptr<MidiTrack> SonimoView::shownTrack() const {
    // Null stands for nothing to refresh: the panel is hidden, the project is loading or no MIDI
    // track is selected.
    if (!visible()) return nullptr;
    Project& project = Project::sharedInstance();
    if (project.loading()) return nullptr;
    return project.song().selectedMidiTrack();
}

void SonimoView::update() {
    const std::shared_ptr<MidiTrack> track = shownTrack();
    if (!track) return;
    const GuiConstants& c = constants_;
    PWThread& thread = pixwell_.renderThread();
    // The pause begins after the early return above, so each path that stops rendering also
    // reaches the line that allows it again. Keep returns out of the part between.
    thread.setAllowRendering(false);
    const std::shared_ptr<Instrument> instr = track->instr();
    instrNameLabel_->setText(instr ? instr->name().value_or("") : platform::L("No Instrument"));
    editBtn_->setState(editMode_ ? 1 : 0);
    // The slider covers only 1 to 12, so a track value outside that is shown at the nearest end;
    // the track itself is not changed.
    pitchbendSlider_->setValue(std::clamp(track->pitchbendRange(), 1.0f, 12.0f));
    const CGPoint attackAt = c.getPoint(kSonimoAttack), releaseAt = c.getPoint(kSonimoRelease);
    // The result is zero or negative because the attack grows to the left. With a width of 90 and
    // a third of kMaxEnvelopeSeconds, a is -30: the overlay gets that negative width and the
    // handle moves 30 left of its zero point.
    const double a = c.getSize(kSonimoAttack).width * (double(track->attackDuration()) / -kMaxEnvelopeSeconds);
    attackOverlay_->setSize({a, c.getSize(kSonimoAttack).height});
    attackHandleGroup_->setPosition({attackAt.x + a, attackAt.y});
    // The release grows to the right, so this is positive: half of kMaxEnvelopeSeconds on a width
    // of 90 puts the handle 45 from its zero point.
    const double r = c.getSize(kSonimoRelease).width * double(track->releaseDuration()) / kMaxEnvelopeSeconds;
    releaseOverlay_->setSize({r, c.getSize(kSonimoRelease).height});
    releaseHandleGroup_->setPosition({releaseAt.x + r, releaseAt.y});
    // No row of kCategories has category 0, so without an instrument all the category buttons go
    // dark.
    const uint16_t category = instr ? instr->category() : 0;
    for (size_t b = 0; b < kCategoryCount; ++b) categoryBtn_[b]->setState(kCategories[b].category == category ? 1 : 0);
    thread.setAllowRendering(true);
}

void SonimoView::updatePadAssignments() {
    const std::shared_ptr<MidiTrack> track = shownTrack();
    if (!track) return;
    const std::shared_ptr<Instrument> instr = track->instr();
    const bool kit = instr && instr->type() == Instrument::kDrumSampler;
    // A kit has no chords to preview, so its second block plays single samples and takes the mono
    // title. The title is set on each call because the next instrument may be of the other kind.
    padPolyLabel_->setText(platform::L(kit ? "Monophone preview" : "Polyphone preview"));
    if (kit) {
        const std::array<uint8_t, 16> m = MidiTrack::getDrumPadDefaultMappingForInstrId(instr->instrId());
        // Eight of the sixteen mapped keys are used, four per block. The cast makes a value above
        // 127 negative, which the mono pads treat as no key; 255 becomes -1, for example.
        monoPadKeys_ = {int8_t(m[14]), int8_t(m[15]), int8_t(m[8]), int8_t(m[9])};
        const uint8_t roots[kPadCount] = {m[2], m[3], m[0], m[1]};
        // Kit pads on the poly side are stored as single-note chords, so triggerPolyPad() and
        // releasePolyPad() need no special case for kits.
        for (size_t i = 0; i < kPadCount; ++i) polyPadChords_[i] = Chord{roots[i], Chord::kSingleNote, 0};
        const auto sampleName = [&](uint8_t key) {
            // A key without a sample gives an empty label; the pad still keeps its key.
            const std::shared_ptr<Sample> sample = instr->getSampleWithBaseKey(key);
            return sample ? sample->name() : std::string();
        };
        for (size_t i = 0; i < kPadCount; ++i) {
            // The cast back to uint8_t restores the mapped value, so -1 is looked up as 255.
            padLabelsMono_[i]->setText(sampleName(uint8_t(monoPadKeys_[i])));
            padLabelsPoly_[i]->setText(sampleName(polyPadChords_[i].key));
        }
        return;
    }
    // The defaults are restored here, because a kit selected earlier has overwritten both arrays.
    monoPadKeys_ = kDefaultKeys;
    polyPadChords_ = kDefaultChords;
    const Keyboard& keyboard = Keyboard::sharedInstance();
    for (size_t i = 0; i < kPadCount; ++i) {
        padLabelsMono_[i]->setText(keyboard.getStringForKey(monoPadKeys_[i]));
        padLabelsPoly_[i]->setText(getNameOfChord(polyPadChords_[i], true));
    }
}

// Texts

std::string SonimoView::getStringForChordType(int32_t type) {
    static const char* const kSuffixes[] = {"",      " major", " minor", " dom7", " maj7",
                                            " min7", " min7b5", " sus4", " dim",  " aug"};
    // The table is indexed by chord type, so its order must follow the Chord constants. A type
    // outside it, negative ones included, gives an empty text instead of reading past the table.
    return type >= 0 && type < int32_t(std::size(kSuffixes)) ? kSuffixes[type] : "";
}

std::string SonimoView::getNameOfChord(Chord chord, bool withOctave) {
    std::string name = Keyboard::sharedInstance().getStringForKey(chord.key);
    // Exactly one character is removed, which takes the octave to be the last character of the
    // key's text: "A3" becomes "A". An empty text is left alone.
    if (!withOctave && !name.empty()) name.pop_back();
    name += getStringForChordType(chord.type);
    // Inversion 0 is the root position and adds nothing; inversion 1 adds " (Inv 1)".
    if (chord.inversion != 0) {
        char text[16];
        std::snprintf(text, sizeof text, " (Inv %i)", int(chord.inversion));
        name += text;
    }
    return name;
}

// Modes

void SonimoView::setEditMode(bool on) {
    if (editMode_ == on) return;
    editMode_ = on;
    // Running fades are removed first. A fade-out hides its page when it finishes, so one left
    // over from a quick second tap would hide the page now coming in.
    groupEnvelope_->removeAnimations();
    groupEdit_->removeAnimations();
    PWNodeGroup* in = on ? groupEdit_ : groupEnvelope_;
    PWNodeGroup* out = on ? groupEnvelope_ : groupEdit_;
    PWAnimation fadeOut = PWAnimation::fade(kEditFadeSeconds, 1.0f, 0.0f);
    fadeOut.setHideWhenFinished(true);
    out->addAnimation(fadeOut);
    // The incoming page was hidden at the start or by its last fade-out, so it has to be made
    // visible before it can fade in.
    in->setVisible(true);
    in->addAnimation(PWAnimation::fade(kEditFadeSeconds, 0.0f, 1.0f));
    // This sets the edit button's picture to the new mode. While the panel is hidden it does
    // nothing, and the refresh on showing catches up.
    update();
}

void SonimoView::toggleInstrBrowser() {
    // The button's state is the only record this method keeps of whether the browser is open.
    btnBrowser_->setState(btnBrowser_->state() == 1 ? 0 : 1);
}

void SonimoView::closeInstrBrowser() {
    // The state is set and not flipped, so a close notice is harmless when the browser is already
    // closed.
    btnBrowser_->setState(0);
}

} // namespace tonaro
