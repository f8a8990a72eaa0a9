// The synth panel: its node tree, the bindings of its controls and showing and hiding.

#include "View/Instr/SynthelleView.h"

#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "View/Common/GuiConstants.h"
#include "platform/Localize.h"

#include <cmath>
#include <cstdio>
#include <typeinfo>

namespace tonaro {
namespace {

// Keys into GuiConstants, not pixel values: getSize() or getPoint() turns them into the measures
// in use. One key can serve both calls, as kSynthHandle does for the size and the offset of a
// slider handle.
constexpr uint32_t kSynthClose = 32;
constexpr uint32_t kSynthRead = 394;
constexpr uint32_t kSynthWrite = 395;
constexpr uint32_t kSynthLogo = 402;
constexpr uint32_t kSynthKnob = 403;
constexpr uint32_t kSynthKnob1Base = 404;
constexpr uint32_t kSynthKnob2Base = 405;
constexpr uint32_t kSynthKnob1Cap = 408;
constexpr uint32_t kSynthKnob2Cap = 409;
constexpr uint32_t kSynthTitle = 410;
constexpr uint32_t kSynthArpTitle = 411;
constexpr uint32_t kSynthSlider = 412;
constexpr uint32_t kSynthBoard = 413;
constexpr uint32_t kSynthHandle = 414;
// Point keys for the shift of a knob's base picture, passed to addKnob() as baseShift. Its cap
// picture and scale are set without them.
constexpr uint32_t kShiftA = 406;
constexpr uint32_t kShiftB = 407;
// Sentinel for "leave the base where it is": addKnob() then skips setKnobBaseShift(), so key 0
// can't be used for a real shift.
constexpr uint32_t kNoShift = 0;

constexpr uint32_t kBright = 0xCFCFCF;
constexpr uint32_t kDividerGrey = 0xA9A9AA;
constexpr uint32_t kStepPitch = 0xD26E0C;
constexpr float kSpotlightAlpha = 0.35f;
// The numeric values of the OpenGL blend factors GL_ONE_MINUS_SRC_ALPHA and GL_ONE, handed to the
// spotlights as source and destination factor.
constexpr uint32_t kGlOneMinusSrcAlpha = 771;
constexpr uint32_t kGlOne = 1;
// One above the z of 3 that buildSpotlights() gives the lights; keep the two apart when changing
// either.
constexpr uint16_t kKnobZ = 4;

/** Creates nodes with automatic texture loading off: their pictures load while shown. */
class ManualLoading {
public:
    // Remembers the setting found on entry instead of assuming it was on, so a scope opened inside
    // another one hands back "off" to the outer scope, not "on".
    explicit ManualLoading(PWTextureManager& textures) : textures_(textures), was_(textures.autoLoadNewTextures()) {
        textures_.setAutoLoadNewTextures(false);
    }
    // Runs at the end of the enclosing block, also when creating a node throws. The braces around
    // the node creation in the build methods therefore mark exactly which nodes are affected; a
    // node created after the closing brace follows the manager's former setting again.
    ~ManualLoading() { textures_.setAutoLoadNewTextures(was_); }
    // A copy would restore the setting a second time, at the end of its own life, and could undo a
    // change made in between.
    ManualLoading(const ManualLoading&) = delete;
    ManualLoading& operator=(const ManualLoading&) = delete;

private:
    PWTextureManager& textures_;
    bool was_;
};

} // namespace

SynthelleView::SynthelleView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : InstrPanelView(pixwell, parent, z), constants_(GuiConstants::sharedInstance()) {
    // Presets are written through this callable, so the writing step can be exchanged without
    // touching its callers. The default passes on the result of savePresetToFile().
    presetWriter_ = [](Synthelle& synth, const std::string& path) { return synth.savePresetToFile(path); };
    // The order matters from here on. buildPageFrames() creates the groups that the four page
    // builders add to, and these fill knobParams_, which buildSpotlights() counts and
    // bindControls() reads. A knob added after those two calls would have neither a spotlight nor
    // a place in the refresh list.
    buildHeader();
    buildPageFrames();
    buildPage0();
    buildPage1();
    buildPage2();
    buildPage3();
    buildSpotlights();
    bindControls();
    observeNotices(); // last: a notice may arrive on another thread at once
}

SynthelleView::~SynthelleView() {
    endDeferredTasks(); // a show or hide step in progress ends first
    // The handlers hold a bare pointer to this view. Clearing here drops the registrations while
    // the other members still exist, rather than at whatever point the order of member destruction
    // would reach them.
    observers_.clear();
}

// Registers the handlers through observeOnMain() and keeps what it returns in observers_, which
// the destructor empties. "instrChanged" is registered twice on purpose of two effects: one
// handler refreshes the panel, the other leaves compare mode.
void SynthelleView::observeNotices() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // Takes the handler by value and moves it into the registration. The helper itself captures
    // locals by reference, so it must not outlive this method; the handlers passed to it capture
    // just this.
    const auto on = [&](const char* name, std::function<void(const platform::Notification&)> handler) {
        observers_.push_back(center.observeOnMain(name, nullptr, std::move(handler)));
    };
    for (const char* name : {"instrChanged", "trackSelected", "automationChanged"})
        on(name, [this](const auto&) { update(); });
    on("synthelleParamChanged", [this](const platform::Notification& n) { paramChanged(n); });
    on("instrChanged", [this](const auto&) { exitCompareMode(); });
    on("toggleInstrBrowser", [this](const auto&) { toggleInstrBrowser(); });
    on("closeInstrBrowser", [this](const auto&) { closeInstrBrowser(); });
}

// The synth

std::shared_ptr<MidiTrack> SynthelleView::exactMidiTrack() {
    // Compares the dynamic type for equality, so a track of a class derived from MidiTrack is
    // refused as well, which a dynamic_cast would let through. The null test has to come first,
    // since typeid on a dereferenced null pointer throws. Once the types are equal, the static
    // cast needs no further check.
    const std::shared_ptr<TrackTemplate> track = Project::sharedInstance().song().selectedTrack();
    if (!track || typeid(*track) != typeid(MidiTrack)) return nullptr;
    return std::static_pointer_cast<MidiTrack>(track);
}

// Looks the synth up afresh on each call instead of caching it, so the result follows the selected
// track. The two fields can differ: track is set for a plain MIDI track even if synth is null,
// because there is no instrument or its synth is of another class. Test synth before using it; it
// is a raw pointer that owns nothing.
SynthelleView::Target SynthelleView::target() {
    Target t;
    t.track = exactMidiTrack();
    const std::shared_ptr<Instrument> instr = t.track ? t.track->instr() : nullptr;
    // dynamic_cast of a null pointer yields null, so an instrument without a synth needs no test
    // of its own.
    t.synth = instr ? dynamic_cast<Synthelle*>(instr->synth().get()) : nullptr;
    return t;
}

// Header

PWButton* SynthelleView::addMenuButton(PWNodeGroup& group, uint16_t z, const char* text, bool tightSpacing) {
    PWButton* b = group.addButtonAtZ(z, constants_.btnStyleSynthelleMenu(), "");
    // The spacing is scaled with the screen: at a scale of 2 the letters move 2 units closer
    // together, at 3 it is 3 units.
    if (tightSpacing) b->setCharSpacing(-pixwell_.screenScale());
    // The button texts hold a line break, as in "SAVE\nPRESET", and need multiline mode to show
    // both lines.
    b->setMultiline(true);
    b->setText(platform::L(text));
    b->setState(0);
    return b;
}

void SynthelleView::buildHeader() {
    const GuiConstants& c = constants_;
    groupMenu_ = rootGroup()->addGroupAtZ(3);
    {
        ManualLoading manual(pixwell_.textureManager());
        menuBg_ = groupMenu_->addNodeAtZ(1, std::string("synthelle_header_bg"));
        menuMiddleBg_ = groupMenu_->addNodeAtZ(2, std::string("synthelle_header_mid"));
        menuAutoBg_ = groupMenu_->addNodeAtZ(2, std::string("synthelle_header_auto"));
    }
    menuBg_->setAlignment(0);
    menuBg_->setPosition({0, 0});
    menuBg_->setOpaque(true);
    menuMiddleBg_->setAlignment(4);
    menuAutoBg_->setAlignment(4);
    btnBrowser_ = addMenuButton(*groupMenu_, 3, "INSTR\nBROWS", true);
    btnSave_ = addMenuButton(*groupMenu_, 3, "SAVE\nPRESET", true);
    // Overrides the state 0 that addMenuButton() has just set; btnArpReset_ on the last page gets
    // the same treatment.
    btnSave_->setState(2);
    btnCompare_ = addMenuButton(*groupMenu_, 3, "COMP\nEDIT", false);
    const char* pages[kPageCount] = {"VOICES\nOSC", "FILTER\nAMP", "MOD\nFX", "ARP\nSTEP"};
    for (size_t k = 0; k < kPageCount; ++k) btnPage_[k] = addMenuButton(*groupMenu_, 3, pages[k], false);
    // floor() rounds a negative value away from zero, so fractions end up tighter, not looser: a
    // scale of 1 gives -1.5 and thus -2, a scale of 2 gives exactly -3, and a scale of 3 gives
    // -4.5 and thus -5.
    btnPage_[0]->setCharSpacing(std::floor(-1.5f * pixwell_.screenScale()));
    // Marks the first page's button; the other three keep state 0 from addMenuButton().
    btnPage_[0]->setState(1);
    // Created outside the ManualLoading block, like the buttons after it, so the pictures of these
    // nodes are not handled by loadPictures().
    btnRead_ = groupMenu_->addNodeAtZ(3, std::string("synthelle_btn_read_1"));
    btnRead_->setAlignment(4);
    btnRead_->setSize(c.getSize(kSynthRead));
    btnWrite_ = groupMenu_->addNodeAtZ(3, std::string("synthelle_btn_write_1"));
    btnWrite_->setAlignment(4);
    btnWrite_->setSize(c.getSize(kSynthWrite));
    btnClose_ = groupMenu_->addNodeAtZ(4, std::string("btn_close_0"));
    btnClose_->setAlignment(8);
    btnClose_->setSize(c.getSize(kSynthClose));
    presetNameLabel_ = groupMenu_->addLabelAtZ(3, c.fontMedium());
    presetNameLabel_->setAlignment(1);
    presetNameLabel_->setTextAlignment(PWLabel::kCentre);
    presetNameLabel_->setColor(PWColor::colorWithHex(kBright));
    presetNameLabel_->setCharSpacing(0);
    // Preset names vary in length, unlike the fixed texts around them. No text is set here.
    presetNameLabel_->setTrimming(true);
}

// Creates one group per page inside a common scrollable group. The page index doubles as the z of
// its group, 0 to 3, and as the index into the per-page arrays, so the page builders address their
// group by number alone.
void SynthelleView::buildPageFrames() {
    groupGui_ = rootGroup()->addGroupAtZ(2);
    groupGui_->setScrollable(true);
    for (size_t i = 0; i < kPageCount; ++i) {
        groupPage_[i] = groupGui_->addGroupAtZ(uint16_t(i));
        {
            // The guard covers the background and the logo only; the sizes and positions set below
            // don't depend on a loaded picture, as the logo's size comes from the constants.
            ManualLoading manual(pixwell_.textureManager());
            pageBg_[i] = groupPage_[i]->addNodeAtZ(1, std::string("synthelle_bg"));
            pageLogo_[i] = groupPage_[i]->addNodeAtZ(2, std::string("logo_brimvale"));
        }
        pageBg_[i]->setAlignment(0);
        pageBg_[i]->setPosition({0, 0});
        pageBg_[i]->setOpaque(true);
        pageLogo_[i]->setAlignment(3);
        pageLogo_[i]->setSize(constants_.getSize(kSynthLogo));
    }
}

// Widgets

PWLabel* SynthelleView::addSectionLabel(int page, const char* text) {
    PWLabel* l = groupPage_[size_t(page)]->addLabelAtZ(3, constants_.fontMedium());
    l->setAlignment(4);
    l->setTextAlignment(PWLabel::kCentre);
    l->setCharSpacing(1.0f);
    l->setColor(PWColor::colorWithHex(kBright));
    l->setText(platform::L(text));
    sectionLabels_[size_t(page)].push_back(l);
    return l;
}

// Dividers are listed apart from the labels and their counts differ: page 0 has five labels but
// four dividers, as the last section gets none, and page 3 has a divider without a label.
PWNode* SynthelleView::addDivider(int page) {
    PWNode* d = groupPage_[size_t(page)]->addNodeWithBlankTextureAtZ(2);
    d->setAlignment(1);
    d->setColor(PWColor::colorWithHex(kDividerGrey));
    d->setOpaque(true);
    sectionDividers_[size_t(page)].push_back(d);
    return d;
}

// Fills a switch that the view already holds as a member. The texts are shown as passed, so
// translation is up to the caller. The alignment argument only picks and mirrors the picture, 1
// for the middle one and 0 or 2 for the left one; it isn't passed to the node's setAlignment().
void SynthelleView::initVerticalSwitch(VerticalSwitch& sw, int page, const std::string& upper,
                                       const std::string& lower, int alignment) {
    PWNodeGroup& g = *groupPage_[size_t(page)];
    const std::string stem = alignment == 1 ? "synthelle_switch_middle_" : "synthelle_switch_left_";
    // The index in this list is the button's state: 0 shows the picture ending in "0", 1 the one
    // ending in "1".
    sw.btn = g.addNodeAtZ(2, std::vector<std::string>{stem + "0", stem + "1"});
    const std::shared_ptr<PWTexture> off = sw.btn->getTextureForState(0);
    const double scale = constants_.scaleFactorTex();
    const platform::CGSize size = off ? off->size() : platform::CGSize{};
    // Alignment 2 reuses the left picture with a negative width. A picture 40 by 60 at a texture
    // scale of 0.5 gives 20 by 30 for alignment 0 and -20 by 30 for alignment 2, so code that
    // reads the width back must expect the sign. Without a texture the size is zero.
    sw.btn->setSize({size.width * scale * (alignment == 2 ? -1 : 1), size.height * scale});
    const auto label = [&](const std::string& text) {
        PWLabel* l = g.addLabelAtZ(2, constants_.fontTiny());
        l->setAlignment(4);
        l->setTextAlignment(PWLabel::kCentre);
        l->setColor(PWColor::colorWithHex(kBright));
        // Looks at the text as passed, after any translation, so a translation that adds or drops
        // the line break still gets the fitting mode.
        l->setMultiline(text.find('\n') != std::string::npos);
        l->setText(text);
        return l;
    };
    sw.onLabel = label(upper);
    sw.offLabel = label(lower);
}

// Builds the field, its value label and, if there is a title, a title label. widthType 1 selects
// the wide field, 2 the very wide one, and other values the normal one. The value label stays
// without text here.
void SynthelleView::initValuePanel(ValuePanel& panel, int page, const std::string& title, int widthType) {
    PWNodeGroup& g = *groupPage_[size_t(page)];
    const char* texture = widthType == 1   ? "synthelle_valuefieldwide"
                          : widthType == 2 ? "synthelle_valuefieldverywide"
                                           : "synthelle_valuefield";
    panel.panel = g.addNodeAtZ(2, std::string(texture));
    const std::shared_ptr<PWTexture> picture = panel.panel->getTextureForState(0);
    const double scale = constants_.scaleFactorTex();
    const platform::CGSize size = picture ? picture->size() : platform::CGSize{};
    panel.panel->setSize({size.width * scale, size.height * scale});
    const auto label = [&] {
        PWLabel* l = g.addLabelAtZ(3, constants_.fontTiny());
        l->setAlignment(4);
        l->setTextAlignment(PWLabel::kCentre);
        l->setColor(PWColor::colorWithHex(kBright));
        return l;
    };
    panel.valueLabel = label();
    // Set explicitly so that a panel with an empty title has a null titleLabel; code that touches
    // the title label has to allow for that.
    panel.titleLabel = nullptr;
    if (!title.empty()) {
        panel.titleLabel = label();
        panel.titleLabel->setText(title);
    }
}

// Builds a knob and files it under its parameter id, which is how knobFor(), buildSpotlights() and
// bindControls() find it. The title is a key that is translated here, and cap 1 chooses one set of
// cap and base pictures, other values the second set.
PWKnob* SynthelleView::addKnob(int page, int32_t param, const char* title, const char* scale, int cap,
                               uint32_t baseShift, float minAngle, float maxAngle, int steps) {
    const GuiConstants& c = constants_;
    PWTextureManager& textures = pixwell_.textureManager();
    PWKnob* knob = groupPage_[size_t(page)]->addKnobAtZ(kKnobZ);
    knob->setAlignment(4);
    knob->setSize(c.getSize(kSynthKnob));
    knob->setTitleColor(PWColor::colorWithHex(kBright));
    // Pages 0 to 2 share one title font and position; the step page, index 3, uses a smaller font
    // and a position of its own.
    knob->setTitleFont(page < 3 ? c.fontSmall() : c.fontTiny());
    knob->setTitlePos(c.getPoint(page < 3 ? kSynthTitle : kSynthArpTitle));
    knob->setTitle(platform::L(title));
    // Knobs work on the range 0 to 1 whatever the parameter stands for; the printed scale is just
    // a picture and has no influence on the value.
    knob->setMinValue(0);
    knob->setMaxValue(1);
    knob->setScaleTex(textures.addTextureNamed(scale));
    knob->setKnobTex(textures.addTextureNamed(cap == 1 ? "synthelle_knob1" : "synthelle_knob2"));
    knob->setKnobSize(c.getSize(cap == 1 ? kSynthKnob1Cap : kSynthKnob2Cap));
    knob->setKnobBaseTex(textures.addTextureNamed(cap == 1 ? "synthelle_knob1_base" : "synthelle_knob2_base"));
    knob->setKnobBaseSize(c.getSize(cap == 1 ? kSynthKnob1Base : kSynthKnob2Base));
    if (baseShift != kNoShift) knob->setKnobBaseShift(c.getPoint(baseShift));
    knob->setMinAngle(minAngle);
    knob->setMaxAngle(maxAngle);
    // A count of 0 means a continuous knob, for which setSteps() isn't called at all.
    if (steps > 0) knob->setSteps(float(steps));
    // Ids must be unique within the page: a second knob with the same id would replace the first
    // in this map, and the first would drop out of lookup, with one spotlight for two knobs.
    knobParams_[size_t(page)][param] = knob;
    return knob;
}

// Pages

void SynthelleView::buildPage0() {
    for (const char* title : {"VOICE", "MAIN", "OSC 1", "OSC 2"}) {
        addSectionLabel(0, title);
        addDivider(0);
    }
    addSectionLabel(0, "NOISE");
    initVerticalSwitch(btnGlide_, 0, platform::L("ON"), platform::L("OFF"), 0);
    glideKnob_ = addKnob(0, 4, "GLIDE", "synthelle_knobscale_glide", 1, kShiftA, -151, 151, 0);
    polyTitleLabel_ = groupPage_[0]->addLabelAtZ(2, constants_.fontSmall());
    initVerticalSwitch(btnPoly_, 0, platform::L("MONO"), platform::L("POLY"), 0);
    initValuePanel(voicesPanel_, 0, platform::L("VOICES"), 0);
    octaveKnob_ = addKnob(0, 12, "OCTAVE", "synthelle_knobscale_oct", 2, kShiftA, -77, 76, 6);
    pitchbendTitleLabel_ = groupPage_[0]->addLabelAtZ(2, constants_.fontSmall());
    // The list copies the two label pointers, so both labels have to be created before this loop,
    // although the widgets between them belong to other controls.
    for (const auto& [label, text] : {std::pair{polyTitleLabel_, "POLYPHONY"}, {pitchbendTitleLabel_, "PITCHBEND"}}) {
        label->setAlignment(4);
        label->setTextAlignment(PWLabel::kCentre);
        label->setColor(PWColor::colorWithHex(kBright));
        label->setText(platform::L(text));
    }
    initValuePanel(pitchDownPanel_, 0, platform::L("DOWN"), 0);
    initValuePanel(pitchUpPanel_, 0, platform::L("UP"), 0);
    // The ids of the second oscillator are those of the first plus 16: wave 20 and 36, gain 24 and
    // 40, coarse 17 and 33, fine 18 and 34. The titles repeat between the two, so the id is what
    // tells the knobs apart.
    osc1WaveKnob_ = addKnob(0, 20, "WAVE", "synthelle_knobscale_waveform", 2, kNoShift, -72, 70, 4);
    osc1GainKnob_ = addKnob(0, 24, "VOLUME OSC 1", "synthelle_knobscale_100", 1, kNoShift, -151, 151, 0);
    osc1CoarseKnob_ = addKnob(0, 17, "COARSE", "synthelle_knobscale_semitones", 1, kNoShift, -151, 151, 25);
    osc1FineKnob_ = addKnob(0, 18, "FINE", "synthelle_knobscale_cents", 1, kNoShift, -151, 151, 0);
    osc2WaveKnob_ = addKnob(0, 36, "WAVE", "synthelle_knobscale_waveform", 2, kNoShift, -72, 70, 4);
    osc2GainKnob_ = addKnob(0, 40, "VOLUME OSC 2", "synthelle_knobscale_100", 1, kNoShift, -151, 151, 0);
    osc2CoarseKnob_ = addKnob(0, 33, "COARSE", "synthelle_knobscale_semitones", 1, kShiftB, -151, 151, 25);
    osc2FineKnob_ = addKnob(0, 34, "FINE", "synthelle_knobscale_cents", 1, kShiftB, -151, 151, 0);
    initVerticalSwitch(btnNoise_, 0, "ON", "OFF", 2); // shown as they are, untranslated
    noiseKnob_ = addKnob(0, 52, "VOLUME NOISE", "synthelle_knobscale_100", 1, kShiftB, -151, 151, 0);
}

void SynthelleView::buildPage1() {
    const GuiConstants& c = constants_;
    addSectionLabel(1, "FILTER");
    addDivider(1);
    addSectionLabel(1, "AMPLIFIER");
    filterEnvKnob_ = addKnob(1, 69, "ENVELOPE", "synthelle_knobscale_100pm", 1, kShiftA, -151, 151, 0);
    filterVelKnob_ = addKnob(1, 105, "VELOCITY", "synthelle_knobscale_100", 1, kShiftA, -151, 151, 0);
    filterCutoffKnob_ = addKnob(1, 66, "CUTOFF", "synthelle_knobscale_freq22k", 1, kNoShift, -151, 151, 0);
    filterResKnob_ = addKnob(1, 67, "RESONANCE", "synthelle_knobscale_100", 1, kNoShift, -151, 151, 0);
    filterFollowKnob_ = addKnob(1, 70, "KEY FOLLOW", "synthelle_knobscale_200pm", 1, kNoShift, -151, 151, 0);
    PWNodeGroup& g = *groupPage_[1];
    PWTextureManager& textures = pixwell_.textureManager();
    // Used once per envelope. The size comes from the picture itself, scaled like the other
    // artwork, and is zero if no texture is found.
    const auto icon = [&] {
        PWNode* n = g.addNodeAtZ(2, std::string("synthelle_adsr"));
        n->setAlignment(6);
        const std::shared_ptr<PWTexture> picture = n->getTextureForState(0);
        const platform::CGSize size = picture ? picture->size() : platform::CGSize{};
        n->setSize({size.width * c.scaleFactorTex(), size.height * c.scaleFactorTex()});
        return n;
    };
    // Builds four vertical sliders with a label each and writes them to the arrays passed in.
    // Index 0 to 3 stands for A, D, S and R in both arrays, so a slider and its label share an
    // index. Unlike knobs, sliders aren't entered in a parameter map here.
    const auto envelope = [&](std::array<PWSlider*, 4>& sliders, std::array<PWLabel*, 4>& labels) {
        for (size_t i = 0; i < 4; ++i) {
            PWSlider* s = g.addSliderAtZ(3);
            s->addBoard(textures.addTextureNamed("synthelle_slider_bg"),
                        textures.addTextureNamed("synthelle_slider_handle"));
            s->setIsVertical(true);
            s->setHandleVisible(true);
            s->setHandleSize(c.getSize(kSynthHandle));
            s->setHandleOffset(c.getPoint(kSynthHandle));
            s->setAlignment(1);
            s->setSize(c.getSize(kSynthSlider));
            s->setBoardSize(c.getSize(kSynthBoard));
            s->setBoardVisible(true);
            s->setMinValue(0);
            s->setMaxValue(1);
            s->setScaleType(PWSlider::kLinear);
            sliders[i] = s;
            PWLabel* l = g.addLabelAtZ(2, c.fontTiny());
            l->setAlignment(4);
            l->setTextAlignment(PWLabel::kCentre);
            l->setColor(PWColor::colorWithHex(kBright));
            labels[i] = l;
        }
        const char* texts[4] = {"A", "D", "S", "R"};
        for (size_t i = 0; i < 4; ++i) labels[i]->setText(platform::L(texts[i]));
    };
    filterAdsrIcon_ = icon();
    envelope(filterSlider_, filterAdsrLabel_);
    ampLevelKnob_ = addKnob(1, 80, "LEVEL", "synthelle_knobscale_dB12", 1, kShiftB, -151, 151, 0);
    ampVelocityKnob_ = addKnob(1, 104, "VELOCITY", "synthelle_knobscale_100", 1, kShiftB, -151, 151, 0);
    ampAdsrIcon_ = icon();
    envelope(ampSlider_, ampAdsrLabel_);
}

void SynthelleView::buildPage2() {
    for (const char* title : {"LFO", "MODULATION WHEEL", "CHORUS"}) {
        addSectionLabel(2, title);
        addDivider(2);
    }
    addSectionLabel(2, "DELAY");
    lfoRateKnob_ = addKnob(2, 114, "RATE", "synthelle_knobscale_freq30", 1, kShiftA, -151, 151, 0);
    lfoPitchKnob_ = addKnob(2, 161, "PITCH", "synthelle_knobscale_100pm", 1, kShiftA, -151, 151, 0);
    lfoCutoffKnob_ = addKnob(2, 171, "CUTOFF", "synthelle_knobscale_100pm", 1, kShiftA, -151, 151, 0);
    lfoPwmKnob_ = addKnob(2, 165, "PWM", "synthelle_knobscale_100pm", 1, kShiftA, -151, 151, 0);
    modFreqKnob_ = addKnob(2, 130, "VIBR FREQU", "synthelle_knobscale_freq30", 1, kNoShift, -151, 151, 0);
    modDepthKnob_ = addKnob(2, 173, "VIBR DEPTH", "synthelle_knobscale_100pm", 1, kNoShift, -151, 151, 0);
    modCutoffKnob_ = addKnob(2, 177, "CUTOFF", "synthelle_knobscale_100pm", 1, kNoShift, -151, 151, 0);
    // The chorus switch uses the middle picture and the delay switch below the mirrored left one,
    // following from their last arguments 1 and 2.
    initVerticalSwitch(btnChorus_, 2, platform::L("ON"), platform::L("OFF"), 1);
    chorusRateKnob_ = addKnob(2, 258, "RATE", "synthelle_knobscale_freq10", 1, kNoShift, -151, 151, 0);
    chorusDepthKnob_ = addKnob(2, 257, "DEPTH", "synthelle_knobscale_100", 1, kNoShift, -151, 151, 0);
    chorusMixKnob_ = addKnob(2, 262, "MIX", "synthelle_knobscale_100", 1, kNoShift, -151, 151, 0);
    initVerticalSwitch(btnDelay_, 2, platform::L("ON"), platform::L("OFF"), 2);
    delayFeedbackKnob_ = addKnob(2, 516, "FEEDBACK", "synthelle_knobscale_100", 1, kShiftB, -151, 151, 0);
    delayMixKnob_ = addKnob(2, 518, "MIX", "synthelle_knobscale_100", 1, kShiftB, -151, 151, 0);
    initValuePanel(delayTimePanel_, 2, platform::L("TIME"), 1);
}

void SynthelleView::buildPage3() {
    PWNodeGroup& g = *groupPage_[3];
    page4SectionDivider_ = addDivider(3);
    // Black areas of partial opacity darken what lies beneath, and they add up where they overlap:
    // two layers of 0.3 leave 0.7 * 0.7 = 0.49 of the brightness, and a step background of 0.2 on
    // top leaves about 0.39.
    const auto shade = [&](uint16_t z, uint8_t alignment, float alpha) {
        PWNode* n = g.addNodeWithBlankTextureAtZ(z);
        n->setAlignment(alignment);
        n->setColor(PWColor::colorWithHex(0x000000, alpha));
        return n;
    };
    arpStepPanel_ = shade(2, 0, 0.3f);
    const auto shadow = [&](const char* texture, uint8_t alignment, float rotation) {
        PWNode* n = g.addNodeAtZ(3, std::string(texture));
        n->setAlignment(alignment);
        if (rotation != 0) n->setRotationAngle(rotation);
        return n;
    };
    // Three of the four edges share one picture: the side shadows are the top shadow turned by -90
    // and 90 degrees. Only the bottom edge has a picture of its own.
    arpStepPanelTopShadow_ = shadow("shadow_top", 6, 0);
    arpStepPanelBottomShadow_ = shadow("shadow_bottom", 0, 0);
    arpStepPanelLeftShadow_ = shadow("shadow_top", 4, -90);
    arpStepPanelRightShadow_ = shadow("shadow_top", 4, 90);
    arpStepPitchBg_ = shade(3, 3, 0.3f);
    arpStepVelLengthBg_ = shade(3, 0, 0.3f);
    const auto laneTitle = [&](const char* text) {
        PWLabel* l = g.addLabelAtZ(4, constants_.fontVeryTiny());
        l->setAlignment(3);
        l->setTextAlignment(PWLabel::kLeft);
        l->setCharSpacing(-1.0f);
        l->setColor(PWColor::colorWithHex(kBright));
        l->setText(platform::L(text));
        return l;
    };
    arpPitchTitleLabel_ = laneTitle("PITCH");
    arpVelLengthTitleLabel_ = laneTitle("VEL / LENGTH");
    arpLegatoTitleLabel_ = laneTitle("LEG");
    buildSteps();
    // The lower text carries the name of the switch on its second line, "OFF\nARP", which turns on
    // multiline mode for that label. The upper label stays a single line unless its translation
    // holds a break.
    initVerticalSwitch(btnArpEnabled_, 3, platform::L("ON"), platform::L("OFF\nARP"), 0);
    initValuePanel(arpModePanel_, 3, platform::L("MODE"), 2);
    initValuePanel(arpRestartModePanel_, 3, platform::L("RESTART"), 2);
    arpOctaveKnob_ = addKnob(3, 1116, "OCTAVE", "synthelle_knobscale_3oct", 2, kShiftA, -90, 90, 7);
    initValuePanel(arpTriggerModePanel_, 3, platform::L("TRIGGER"), 2);
    initValuePanel(arpKeyModePanel_, 3, platform::L("KEY"), 2);
    initVerticalSwitch(btnArpLoop_, 3, platform::L("ON"), platform::L("OFF\nLOOP"), 1);
    initVerticalSwitch(btnArpHold_, 3, platform::L("ON"), platform::L("OFF\nHOLD"), 1);
    initVerticalSwitch(btnArpSync_, 3, platform::L("ON"), platform::L("OFF\nSYNC"), 1);
    initValuePanel(arpTempoPanel_, 3, platform::L("TEMPO"), 2);
    initValuePanel(arpTempoScalePanel_, 3, platform::L("TEMPO SCALE"), 2);
    arpSwingKnob_ = addKnob(3, 1113, "SWING", "synthelle_knobscale_10pm", 1, kShiftB, -151, 151, 0);
    arpGateScaleKnob_ = addKnob(3, 1114, "GATE SCALE", "synthelle_knobscale_200", 1, kShiftB, -151, 151, 0);
    btnArpLock_ = addMenuButton(g, 3, "LOCK\nSTEPS", true);
    btnArpCopy_ = addMenuButton(g, 3, "COPY\nSTEPS", true);
    btnArpPaste_ = addMenuButton(g, 3, "PASTE\nSTEPS", true);
    btnArpReset_ = addMenuButton(g, 3, "RESET\nSTEPS", true);
    btnArpReset_->setState(2);
}

// Creates the nodes of the steps, column by column, without positions; the arrays share the step
// index. Backgrounds lie at z 4, the switches at 5 and the texts and bars at 6.
void SynthelleView::buildSteps() {
    PWNodeGroup& g = *groupPage_[3];
    const GuiConstants& c = constants_;
    for (size_t i = 0; i < kStepCount; ++i) {
        arpStepBg_[i] = g.addNodeWithBlankTextureAtZ(4);
        arpStepBg_[i]->setAlignment(0);
        arpStepBg_[i]->setColor(PWColor::colorWithHex(0x000000, 0.2f));
        // Shades every other column: indices 0, 2 and 4 are visible, which are the steps numbered
        // 1, 3 and 5.
        arpStepBg_[i]->setVisible(i % 2 == 0);
        arpStepSwitch_[i] =
            g.addNodeAtZ(5, std::vector<std::string>{"synthelle_switch_step_0", "synthelle_switch_step_1"});
        arpStepSwitch_[i]->setAlignment(4);
        arpStepNumberLabel_[i] = g.addLabelAtZ(6, c.fontVeryTiny());
        arpStepNumberLabel_[i]->setAlignment(4);
        arpStepNumberLabel_[i]->setTextAlignment(PWLabel::kCentre);
        arpStepNumberLabel_[i]->setColor(PWColor::colorWithHex(kBright));
        // Shown numbers start at 1, while the index used for the arrays and for stepParam() starts
        // at 0.
        arpStepNumberLabel_[i]->setText(std::to_string(i + 1));
        arpStepPitchLabel_[i] = g.addLabelAtZ(6, c.fontBig());
        arpStepPitchLabel_[i]->setAlignment(4);
        arpStepPitchLabel_[i]->setTextAlignment(PWLabel::kCentre);
        arpStepPitchLabel_[i]->setColor(PWColor::colorWithHex(kStepPitch));
        arpStepVelLengthRect_[i] = g.addNodeAtZ(6, std::string("synthelle_steprect"));
        arpStepVelLengthRect_[i]->setAlignment(0);
        arpStepLegatoSwitch_[i] =
            g.addNodeAtZ(5, std::vector<std::string>{"synthelle_switch_legato_0", "synthelle_switch_legato_1"});
        arpStepLegatoSwitch_[i]->setAlignment(7);
    }
}

// Adds one light per entry of the page's knob map: 11, 7, 12 and 3 for pages 0 to 3. Lights are
// kept in plain lists and not tied to a particular knob here, so only the count matches.
void SynthelleView::buildSpotlights() {
    const double scale = constants_.scaleFactorTex();
    for (size_t page = 0; page < kPageCount; ++page)
        for (size_t n = 0; n < knobParams_[page].size(); ++n) {
            PWNode* light = groupPage_[page]->addNodeAtZ(3, std::string("synthelle_spotlight"));
            light->setAlignment(4);
            const std::shared_ptr<PWTexture> picture = light->getTextureForState(0);
            const platform::CGSize size = picture ? picture->size() : platform::CGSize{};
            light->setSize({size.width * scale, size.height * scale});
            light->setColor(PWColor::white(kSpotlightAlpha));
            // With these factors the result is source * (1 - source alpha) + destination. What is
            // already drawn keeps its full weight, so the light can brighten the panel but not
            // darken it. At a source alpha of 0.35 the light's colour enters with a weight of
            // 0.65.
            light->setBlendFunctionSrc(kGlOneMinusSrcAlpha);
            light->setBlendFunctionDst(kGlOne);
            light->setApplySpecialBlendFunction(true);
            spotlights_[page].push_back(light);
        }
}

// Ties switches and value panels to parameter ids, then gathers the ids to refresh. The second
// value of a row is the parameter and the third the page. The rows hold addresses of this view's
// members, so they are valid for this object alone.
void SynthelleView::bindControls() {
    switches_ = {{&btnGlide_, 3, 0, 1.0},          {&btnPoly_, 2, 0, 1.0},      {&btnNoise_, 53, 0, 1.0},
                 {&btnChorus_, 261, 2, 1.0},       {&btnDelay_, 512, 2, 1.0},   {&btnArpEnabled_, 1100, 3, 1.0},
                 {&btnArpLoop_, 1123, 3, 1.0},     {&btnArpHold_, 1106, 3, 0.5}, {&btnArpSync_, kArpSyncParam, 3, 1.0}};
    panels_ = {{&voicesPanel_, 8, 0, 4.0 / 63.0, 0.0005f, false},
               {&pitchUpPanel_, 9, 0, 1.0, 0.001f, false},
               {&pitchDownPanel_, 10, 0, 1.0, 0.001f, false},
               {&delayTimePanel_, 519, 2, 1.0, 0.001f, false},
               {&arpModePanel_, 1101, 3, 1.0, 0.007f, true},
               {&arpKeyModePanel_, 1104, 3, 0.5, 0.007f, true},
               {&arpTriggerModePanel_, 1102, 3, 1.0, 0.007f, true},
               {&arpRestartModePanel_, 1103, 3, 2.0 / 3.0, 0.007f, true},
               {&arpTempoPanel_, kArpTempoParam, 3, 1.0, 0.001f, false},
               {&arpTempoScalePanel_, 1111, 3, 1.0, 0.001f, false}};
    // Knobs need no table, since addKnob() has already filed their ids. Together with 9 switches,
    // 10 panels and the 8 ids below, the 33 knobs make 60 entries, to which each step adds five.
    for (const auto& page : knobParams_)
        for (const auto& [param, knob] : page) refreshIds_.push_back(param);
    for (const SwitchBinding& s : switches_) refreshIds_.push_back(s.param);
    for (const PanelBinding& p : panels_) {
        refreshIds_.push_back(p.param);
        // The tempo panel is the one panel left out of the text list; its id is still in
        // refreshIds_.
        if (p.param != kArpTempoParam) refreshTextIds_.push_back(p.param);
    }
    // These eight ids belong to no knob, switch or panel above, so they have to be added by hand.
    for (int32_t param = 96; param <= 103; ++param) refreshIds_.push_back(param);
    for (int step = 0; step < kStepCount; ++step) {
        for (const int32_t kind : {kStepOn, kStepVelocity, kStepLength, kStepPitch, kStepLegato})
            refreshIds_.push_back(stepParam(kind, step));
        // Of a step's five parameters, just the pitch is in the text list as well.
        refreshTextIds_.push_back(stepParam(kStepPitch, step));
    }
}

int32_t SynthelleView::stepParam(int32_t kind, int step) {
    return Synthelle::getArpeggiatorParameterID(kind, step);
}

// Searches page by page and returns null for an id without a knob, such as that of a switch or a
// step. Callers can use the null to try switchFor() and panelFor() next.
PWKnob* SynthelleView::knobFor(int32_t param) const {
    for (const auto& page : knobParams_)
        if (const auto found = page.find(param); found != page.end()) return found->second;
    return nullptr;
}

// Depends on the table filled by bindControls(); before that, the answer is null for any id. The
// pointer refers to a member of this view and must not be kept beyond its life.
const VerticalSwitch* SynthelleView::switchFor(int32_t param) const {
    for (const SwitchBinding& s : switches_)
        if (s.param == param) return s.control;
    return nullptr;
}

const ValuePanel* SynthelleView::panelFor(int32_t param) const {
    for (const PanelBinding& p : panels_)
        if (p.param == param) return p.control;
    return nullptr;
}

// Showing

void SynthelleView::setVisible(bool visible) {
    setVisibleLoadingPictures(visible, requestedVisible_,
                              {.loadPictures = [this](bool load) { loadPictures(load); }, .shown = [this] { update(); }});
}

void SynthelleView::loadPictures(bool load) {
    // These nodes were created under ManualLoading, so this is where their pictures are switched
    // on and off. The frames of pages 1 to 3 name the same two textures as page 0. A new picture
    // created under that guard with another name has to be added to this list to be reached by it.
    for (PWNode* node : {pageBg_[0], pageLogo_[0], menuBg_, menuMiddleBg_, menuAutoBg_})
        setPictureLoaded(node, load);
}

} // namespace tonaro
