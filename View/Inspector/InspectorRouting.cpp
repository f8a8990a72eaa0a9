/*
 * Shows where the selected track's signal comes from and goes to, and lets taps change it. The
 * MIDI rows and the audio rows are built once; update() reads the track under the section lock,
 * shows the rows for its kind and turns port, channel and bus numbers into text. touchEnded() maps
 * a tap to one control and calls that control's handler. The blocks of the MIDI popups write to
 * the track they were opened for, and a "trackIOChanged" notice runs update() again. setFrame()
 * places the rows for the kind of track selected at that moment.
 */
#include "View/Inspector/InspectorRouting.h"

#include <cmath>
#include <string>
#include <typeinfo>
#include <utility>

#include "Model/IO/MidiIO.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/SoundLane.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWGeometry.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Sonnery/Input/SNAudioBus.h"
#include "Sonnery/Input/SNInterAppAudio.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "Sonnery/Sonnery.h"
#include "View/Common/GuiConstants.h"
#include "View/Inspector/SectionFormat.h"
#include "View/Popup/EditRefusalWhileRebuilding.h"
#include "View/Popup/PopupBtnMatrixView.h"
#include "View/Popup/PopupListView.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {

constexpr uint32_t kMidiRoutingEntry = 171, kAudioRoutingEntry = 172;
constexpr uint32_t kRowEntry = 173, kRowPitchEntry = 174;
constexpr uint32_t kRowIconEntry = 23, kRowLabelEntry = 24, kMidiChannelEntry = 25, kAudioChannelEntry = 175;
constexpr uint32_t kThruEntry = 176;
constexpr uint32_t kMidiChannelButtonEntry = 64;
constexpr uint8_t kRoutingBottomLeft = 0, kRoutingBottomRight = 2, kRoutingCentre = 4, kRoutingTopLeft = 6;
constexpr double kRoutingTouchScale = 1.3;
// States of the header icon chosen by update(); they follow the order in which the constructor
// names the two pictures, audio first.
constexpr uint16_t kHeaderAudio = 0, kHeaderMidi = 1;
// Channels 1 to 16 fill four rows of four, and the seventeenth button, for all channels, spans the
// columns below them.
constexpr uint16_t kChannelButtons = 17, kChannelColumns = 4;
// Listed ports sort from here up, after the fixed rows, which use 0 to 2.
constexpr int32_t kFirstPortSort = 4;

bool routingIn(const platform::CGRect& r, platform::CGPoint a) {
    return platform::CGRectContainsPoint(r, a);
}

} // namespace

InspectorRouting::InspectorRouting(PWNodeGroup* parent, uint16_t z)
    : InspectorRouting(Pixwell::sharedInstance(), parent, z) {}

InspectorRouting::InspectorRouting(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : InspectorSectionTemplate(pixwell, parent, z) {
    // All four rows exist whatever the track, and update() chooses which are visible. The members
    // assigned below point at the same nodes as the Row structures, so a node can be reached
    // through either.
    midiIn_ = buildRow("frame_control", "icon_input");
    midiOut_ = buildRow("frame_control", "icon_output");
    audioIn_ = buildRow("frame_control_wide", "icon_input");
    audioOut_ = buildRow("frame_control", "icon_speaker");
    groupMidiIn_ = midiIn_.group;
    groupMidiOut_ = midiOut_.group;
    groupAudioIn_ = audioIn_.group;
    groupAudioOut_ = audioOut_.group;
    midiInPortLabel_ = midiIn_.label;
    midiInChannelLabel_ = midiIn_.channel;
    midiOutPortLabel_ = midiOut_.label;
    midiOutChannelLabel_ = midiOut_.channel;
    audioInIcon_ = audioIn_.icon;
    audioInIcon_->setAutoSetSize(false);
    audioInSourceLabel_ = audioIn_.label;
    audioInChannelLabel_ = audioIn_.channel;
    audioOutBg_ = audioOut_.bg;
    audioOutChannelLabel_ = audioOut_.channel;
    for (PWLabel* label : {midiInPortLabel_, midiOutPortLabel_, audioInSourceLabel_, audioInChannelLabel_,
                           audioOut_.label, audioOutChannelLabel_})
        label->setTrimming(true);
    // Starting texts, shown until update() writes the track's own source and buses.
    audioInSourceLabel_->setText(platform::L("Mono input"));
    audioInChannelLabel_->setText("1");
    audioOut_.label->setText(platform::L("Stereo output"));
    audioOutChannelLabel_->setText("1/2");
    audioInSpinner_ = groupAudioIn_->addNodeAtZ(2, std::string("spinner_white"));
    audioInSpinner_->setAutoSetSize(false);
    audioInSpinner_->setAlignment(kRoutingCentre);
    audioInSpinner_->setVisible(false);
    midiThruBtn_ = groupMidiIn_->addNodeAtZ(2, std::vector<std::string>{"btn_midithru_0", "btn_midithru_1"});
    midiThruBtn_->setAutoSetSize(false);
    midiThruBtn_->setAlignment(kRoutingTopLeft);

    headerLabel()->setText(platform::L("Routing"));
    setHeaderIcon("icon_audio");
    setHeaderIcon("icon_midi");
    noneIcon_ = pixwell.textureManager().addTextureNamed("instr_icon_none");
    const GuiConstants& gc = GuiConstants::sharedInstance();
    // A starting height; getCurrentHeight() replaces it with the one for the track's kind.
    setContentHeight(gc.getSize(kMidiRoutingEntry).height - std::rint(headerHeight() * 0.5));

    auto& center = platform::NotificationCenter::defaultCenter();
    observers_.push_back(center.observeOnMain("trackIOChanged", nullptr, [this](const auto&) { update(); }));
    observers_.push_back(
        center.observeOnMain("SNInterAppConnecting", nullptr, [this](const platform::Notification& n) {
            interAppConnecting(n.userInfo.object<SNInterAppNode>("node"));
        }));
    // Success and failure both end the connecting state, so they share one handler.
    for (const char* ended : {"SNInterAppConnected", "SNInterAppConnectionFailed"})
        observers_.push_back(center.observeOnMain(ended, nullptr, [this](const platform::Notification& n) {
            interAppConnectingEnded(n.userInfo.object<SNInterAppNode>("node"));
        }));
}

InspectorRouting::~InspectorRouting() {
    // The blocks capture this, so the observers go before the members they use are destroyed.
    observers_.clear();
}

InspectorRouting::Row InspectorRouting::buildRow(const char* frame, const char* icon) {
    PWNodeGroup* group = groupContent()->addGroupAtZ(1);
    PWNode* bg = group->addNodeAtZ(1, std::string(frame));
    bg->setAutoSetSize(false);
    bg->setAlignment(kRoutingTopLeft);
    PWNode* iconNode = group->addNodeAtZ(2, std::string(icon));
    iconNode->setAutoSetSize(false);
    iconNode->setAlignment(kRoutingBottomLeft);
    PWLabel* label = addRowLabel(*group, kRoutingBottomLeft, PWLabel::kLeft);
    PWLabel* channel = addRowLabel(*group, kRoutingBottomRight, PWLabel::kRight);
    return {group, bg, iconNode, label, channel};
}

PWLabel* InspectorRouting::addRowLabel(PWNodeGroup& row, uint8_t alignment, int32_t textAlignment) {
    PWLabel* label = row.addLabelAtZ(2, GuiConstants::sharedInstance().fontMedium());
    label->setAlignment(alignment);
    label->setTextAlignment(textAlignment);
    return label;
}

// Matches the exact class, which is what makes the static cast valid; an object of a class derived
// from MidiTrack gives null here. typeid is applied to a reference to the track, so it yields the
// object's real class.
std::shared_ptr<MidiTrack> InspectorRouting::midiTrack() const {
    const auto t = track();
    if (!t) return nullptr;
    const TrackTemplate& kind = *t;
    return typeid(kind) == typeid(MidiTrack) ? std::static_pointer_cast<MidiTrack>(t) : nullptr;
}

std::shared_ptr<SoundLane> InspectorRouting::audioTrack() const {
    const auto t = track();
    if (!t) return nullptr;
    const TrackTemplate& kind = *t;
    return typeid(kind) == typeid(SoundLane) ? std::static_pointer_cast<SoundLane>(t) : nullptr;
}

// Null both for a track of another kind and while a region is being recorded, so one check by the
// caller covers the two.
std::shared_ptr<SoundLane> InspectorRouting::audioTrackNotRecording() const {
    auto t = audioTrack();
    return t && !t->getRecordingRegion() ? t : nullptr;
}

// No track counts as not frozen.
bool InspectorRouting::trackFrozen() const {
    const auto t = track();
    return t && t->frozenByTrack();
}

bool InspectorRouting::routingMidiConnected() {
    return MidiIO::sharedInstance().isConnectionActive(kRoutingMidiConnection);
}

// Texts

std::string InspectorRouting::midiPortText(uint32_t port, bool input, bool hasConnection,
                                           const std::optional<std::string>& storedName,
                                           const std::string& lookedUp) {
    const char* none = input ? "No MIDI input" : "No MIDI output";
    // Without a connection just the virtual port keeps its name; any other port reads as none,
    // even when a name is stored for it.
    if (!hasConnection) return platform::L(port == kVirtualPort ? "Virtual MIDI" : none);
    // The special ids are tested before the stored name. That matters because choosing a row
    // stores its text as the name: after "All inputs" is picked, the label still reads "All MIDI
    // ports". For an ordinary port the stored name wins, then the looked-up one, and "Not
    // connected" is left when both are empty.
    if (port == kAllPorts) return platform::L("All MIDI ports");
    if (port == kVirtualPort) return platform::L("Virtual MIDI");
    if (port == kNoPort) return platform::L(none);
    if (!input && port == kRoutingMidiPort) return "Audiobus MIDI";
    if (storedName && !storedName->empty()) return *storedName;
    return lookedUp.empty() ? platform::L("Not connected") : lookedUp;
}

// Channel 5 reads "Ch 5"; the two marker values are tested first so that they are not printed as
// numbers.
std::string InspectorRouting::midiChannelText(uint8_t channel) {
    if (channel == kAllChannels) return platform::L("All");
    if (channel == kChannelOff) return platform::L("Off");
    return sectionFormat("%s %u", platform::L("Ch").c_str(), unsigned(channel));
}

std::string InspectorRouting::audioOutText(const std::vector<uint8_t>& buses) {
    if (buses.empty()) return platform::L("Off");
    // Buses are stereo pairs counted from 1: bus 1 gives "1/2" and bus 3 gives "5/6". Further
    // buses are hinted at with dots, so {3, 4} reads "5/6...".
    const int b = buses.front();
    return sectionFormat("%i/%i%s", 2 * b - 1, 2 * b, buses.size() > 1 ? "..." : "");
}

// "Synth (Generator)" becomes "Synth", while the same words in the middle of a name stay. The size
// test comes first because the subtraction after it would wrap round for a name shorter than the
// suffix.
std::string InspectorRouting::interAppSourceName(std::string name) {
    const std::string suffix = " (Generator)";
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.erase(name.size() - suffix.size());
    return name;
}

// Layout and display

float InspectorRouting::getCurrentHeight() const {
    // The height follows the track's kind, which update() learns.
    auto& self = const_cast<InspectorRouting&>(*this);
    // Asking for the height therefore also refreshes the section and sets its content height. The
    // base is asked last, after both steps, so that its answer can follow the selected track.
    self.update();
    const GuiConstants& gc = GuiConstants::sharedInstance();
    self.setContentHeight(gc.getSize(midiTrack() ? kMidiRoutingEntry : kAudioRoutingEntry).height);
    return InspectorSectionTemplate::getCurrentHeight();
}

// Places one row at the table's position, shifted vertically by offset. The icon and labels are
// placed from the background's frame, so the background gets its position and size before that
// frame is read.
void InspectorRouting::layoutRow(const Row& row, double offset, uint32_t channelEntry) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const platform::CGRect r = gc.getRect(kRowEntry);
    row.group->setPosition({r.origin.x, r.origin.y + offset});
    row.group->setSize(r.size);
    row.bg->setPosition({0, 0});
    row.bg->setSize(r.size);
    const platform::CGPoint o = row.bg->frame().origin;
    const double width = row.bg->frame().size.width;
    row.icon->setPosition({o.x + gc.getPoint(kRowIconEntry).x, o.y + gc.getPoint(kRowIconEntry).y});
    row.icon->setSize(gc.getSize(kRowIconEntry));
    row.label->setPosition({o.x + gc.getPoint(kRowLabelEntry).x, o.y + gc.getPoint(kRowLabelEntry).y});
    row.label->setSize(gc.getSize(kRowLabelEntry));
    // The channel label hangs from the right edge: its table x is added to the width, so an x of
    // -10 in a row 200 wide puts it at 190.
    row.channel->setPosition({o.x + gc.getPoint(channelEntry).x + width, o.y + gc.getPoint(channelEntry).y});
    row.channel->setSize(gc.getSize(channelEntry));
}

void InspectorRouting::setFrame(const platform::CGRect& frame) {
    if (rootGroup()->frame() == frame) return;
    InspectorSectionTemplate::setFrame(frame);
    const GuiConstants& gc = GuiConstants::sharedInstance();
    // c is the offset of the first row and each further row lies one pitch lower: with c = 130 and
    // h = 40 the offsets are 130, 90 and 50 for MIDI in, MIDI out and audio out. Other tracks use
    // the first two, for audio in and audio out.
    const double c = std::rint(contentHeight() - headerHeight() * 0.5);
    const double h = gc.getSize(kRowPitchEntry).height;
    if (midiTrack()) {
        layoutRow(midiIn_, c, kMidiChannelEntry);
        midiThruBtn_->setPosition(gc.getPoint(kThruEntry));
        midiThruBtn_->setSize(gc.getSize(kThruEntry));
        layoutRow(midiOut_, c - h, kMidiChannelEntry);
        layoutRow(audioOut_, c - 2 * h, kAudioChannelEntry);
    } else {
        layoutRow(audioIn_, c, kAudioChannelEntry);
        // The spinner is aligned by its centre, so it is put at the middle of the icon's frame;
        // the row has to be laid out first for that frame to be current.
        const platform::CGRect icon = audioInIcon_->frame();
        audioInSpinner_->setPosition({icon.origin.x + icon.size.width * 0.5, icon.origin.y + icon.size.height * 0.5});
        audioInSpinner_->setSize(icon.size);
        layoutRow(audioOut_, c - h, kAudioChannelEntry);
    }
}

void InspectorRouting::update() {
    std::lock_guard guard(sectionLock());
    const auto midi = midiTrack();
    // The header icon is set even when the section is folded or hidden; the rows are left alone
    // until they can be seen.
    headerIcon()->setState(midi ? kHeaderMidi : kHeaderAudio);
    if (!extended() || !visible()) return;
    const auto t = track();
    if (!t) return;
    groupMidiIn_->setVisible(midi != nullptr);
    groupMidiOut_->setVisible(midi != nullptr);
    // A track that is not exactly a MIDI track gets the audio rows, but the input row's texts and
    // icon are filled in just for a SoundLane.
    groupAudioIn_->setVisible(midi == nullptr);
    groupAudioOut_->setVisible(true);
    if (midi) {
        updateMidiRows(*midi);
    } else if (const auto audio = audioTrack()) {
        updateAudioInRow(*audio);
        updateAudioInIcon(*audio);
    }
    audioOutChannelLabel_->setText(audioOutText(t->getOutputBusNumbers()));
}

void InspectorRouting::updateMidiRows(const MidiTrack& t) {
    MidiIO& io = MidiIO::sharedInstance();
    const bool routing = routingMidiConnected();
    const bool connected = io.hasConnection();
    // While the routing connection is active the button shows off, whatever the track's own
    // setting, which is left as it is.
    midiThruBtn_->setState(t.midiThru() && !routing ? 1 : 0);
    const auto portText = [&](uint32_t port, bool input, const std::optional<std::string>& stored) {
        // A port's name is looked up just when midiPortText() would fall through to it. These
        // tests mirror the ones there, so the two have to be changed together.
        const bool named = connected && port != kAllPorts && port != kVirtualPort && port != kNoPort &&
                           (input || port != kRoutingMidiPort) && !(stored && !stored->empty());
        return midiPortText(port, input, connected, stored, named ? io.getNameOfPort(port, input) : std::string());
    };
    midiInPortLabel_->setText(portText(t.midiInPort(), true, t.midiInPortName()));
    midiOutPortLabel_->setText(portText(t.midiOutPort(), false, t.midiOutPortName()));
    // Without a port the channel reads "Off" whatever number is stored. The output makes an
    // exception while the routing connection is active and shows its channel then.
    midiInChannelLabel_->setText(t.midiInPort() == kNoPort ? platform::L("Off") : midiChannelText(t.midiInChannel()));
    midiOutChannelLabel_->setText(t.midiOutPort() == kNoPort && !routing ? platform::L("Off")
                                                                         : midiChannelText(t.midiOutChannel()));
}

void InspectorRouting::updateAudioInRow(const SoundLane& t) {
    const uint32_t id = t.inputId();
    switch (t.inputType()) {
    case kHardwareInput:
        audioInSourceLabel_->setText(platform::L(t.stereo() ? "Stereo input" : "Mono input"));
        // Input ids count from 0 and are shown from 1: id 2 reads "3" in mono and "3 + 4" in
        // stereo.
        audioInChannelLabel_->setText(t.stereo() ? sectionFormat("%lu + %lu", (unsigned long)id + 1, (unsigned long)id + 2)
                                                 : sectionFormat("%lu", (unsigned long)id + 1));
        break;
    case kRoutingInput: {
        audioInSourceLabel_->setText(platform::L("Audiobus"));
        SNAudioBus* routing = Sonnery::sharedInstance().audiobus();
        // A missing routing object and an unnamed port end alike, as "None".
        const std::string name = routing ? routing->getAudioInputPortName(id) : std::string();
        audioInChannelLabel_->setText(name.empty() ? platform::L("None") : name);
        break;
    }
    case kInterAppInput:
        audioInSourceLabel_->setText(platform::L("Inter-App Audio"));
        // The host may take its time to answer: the name is looked up off the caller's thread,
        // and shown on the main thread.
        platform::DispatchQueue::global().async(life_.guarded([this, id] {
            SNInterAppAudio* host = Sonnery::sharedInstance().interAppAudio();
            // A missing host or node gives "None" instead of a name. The label is left to the
            // main-thread task, which takes the finished text along with it.
            const auto node = host ? host->getNodeWithId(id) : nullptr;
            std::string text = node ? interAppSourceName(node->name()) : platform::L("None");
            afterOnMain(0, [this, text = std::move(text)] { audioInChannelLabel_->setText(text); });
        }));
        break;
    // Other input types leave both labels as they were.
    default:
        break;
    }
}

// Shows the source's icon as one more state of the icon node. Textures are found by file path, so
// an icon seen before is reused and not added again; the lookup is repeated after adding because
// it gives the new state's number. Without an icon the node goes back to state 0, the input
// picture it was built with.
void InspectorRouting::updateAudioInIcon(const SoundLane& t) {
    const std::shared_ptr<PWTexture>& icon = t.icon();
    if (!icon) {
        audioInIcon_->setState(0);
        hideAudioInSpinner();
        return;
    }
    int32_t state = audioInIcon_->getStateOfTextureWithPath(icon->filepath());
    if (state < 0) {
        audioInIcon_->addTexture(icon);
        state = audioInIcon_->getStateOfTextureWithPath(icon->filepath());
    }
    if (state >= 0) audioInIcon_->setState(uint16_t(state));
}

// Touches

platform::CGRect InspectorRouting::frameInSection(PWNode& node, PWNodeGroup& row, bool exact) const {
    // Node frames are relative to their row and rows to the content group, so both origins are
    // added before comparing with a touch in the section. The frame is enlarged for easier tapping
    // unless the exact one is asked for.
    const platform::CGPoint content = groupContent()->frame().origin;
    const platform::CGPoint at = row.position();
    platform::CGRect f = node.frame();
    f.origin.x += at.x + content.x;
    f.origin.y += at.y + content.y;
    return exact ? f : CGRectUpsize(f, kRoutingTouchScale);
}

void InspectorRouting::touchEnded(const PWTouch& touch) {
    // Comes first, so that each return below has already let go of the touch id.
    removeTouchId(touch.touchId());
    if (touch.movedAmplyX() || touch.movedAmplyY()) return;
    const auto [p, q] = localPoints(touch);
    if (headerContains(p, q)) {
        setExtended(!extended());
        return;
    }
    if (!extended()) return;
    const bool frozen = trackFrozen();
    // The audio output is tested before the other controls and with its exact frame: it wins where
    // areas overlap, yet takes nothing beyond its own background. A frozen track skips it and the
    // audio input but still reaches the MIDI controls.
    if (!frozen && routingIn(frameInSection(*audioOut_.bg, *groupAudioOut_, true), p)) {
        audioOutChannelLabelTouched();
        return;
    }
    // A control in the MIDI rows counts as tapped when the touch both began and ended in its
    // enlarged area. The captures give p and q new names because a plain [&] cannot capture
    // structured bindings before C++20.
    const auto both = [&, start = p, end = q](PWNode& node, PWNodeGroup& row) {
        const platform::CGRect f = frameInSection(node, row);
        return routingIn(f, start) && routingIn(f, end);
    };
    if (groupMidiIn_->visible()) {
        // Enlarged areas can overlap, so the order decides: the thru button lies in the input row
        // and is asked before that row's labels.
        if (both(*midiThruBtn_, *groupMidiIn_))
            midiThruBtnTouched();
        else if (both(*midiInPortLabel_, *groupMidiIn_) || both(*midiIn_.icon, *groupMidiIn_))
            midiInPortTouched();
        else if (both(*midiInChannelLabel_, *groupMidiIn_))
            midiInChannelTouched();
        else if (both(*midiOutPortLabel_, *groupMidiOut_) || both(*midiOut_.icon, *groupMidiOut_))
            midiOutPortTouched();
        else if (both(*midiOutChannelLabel_, *groupMidiOut_))
            midiOutChannelTouched();
        return;
    }
    if (groupAudioIn_->visible() && !frozen) {
        // Here the start point alone decides, and the icon is asked before the labels beside it.
        if (routingIn(frameInSection(*audioInIcon_, *groupAudioIn_), p))
            audioInIconTouched();
        else if (routingIn(frameInSection(*audioInSourceLabel_, *groupAudioIn_), p))
            audioInSourceLabelTouched();
        else if (routingIn(frameInSection(*audioInChannelLabel_, *groupAudioIn_), p))
            audioInChannelLabelTouched();
    }
}

// Popups shared by the MIDI and audio choices

platform::CGPoint InspectorRouting::matrixAnchor(PWNode& bg) {
    // Takes the right edge and a quarter of the height: a background at (100, 200), 80 by 40,
    // gives (180, 210).
    const platform::CGRect r = bg.getAbsoluteFrame();
    return {r.origin.x + r.size.width, r.origin.y + r.size.height * 0.25};
}

platform::CGRect InspectorRouting::listFrameBeside(PWNode& bg, PWNodeGroup& row, PopupListView& popup) {
    const platform::CGRect r = bg.getAbsoluteFrame();
    const platform::CGSize size = popup.rootGroup()->size();
    // The list stands to the right of the background, with the row's own x as the gap, and is
    // centred on a quarter of the background's height: for y = 200, height 40 and a popup 300
    // high, y becomes 200 + 10 - 150 = 60.
    return {{r.origin.x + r.size.width + row.position().x, r.origin.y + r.size.height * 0.25 - size.height * 0.5},
            size};
}

std::shared_ptr<PopupBtnMatrixView> InspectorRouting::makeMatrixPopup(const std::string& title, uint16_t count,
                                                                      uint16_t columns, uint32_t sizeEntry,
                                                                      bool closesAfterSelection, bool lastSpans) {
    // With no OK or Cancel button, the popup is left by a touch outside it or, if
    // closesAfterSelection is set, by a choice.
    auto popup = std::make_shared<PopupBtnMatrixView>();
    popup->setDimScreen(false);
    popup->setAnimateScaling(false);
    popup->setClosesOnOutsideTouch(true);
    popup->setHasOkBtn(false);
    popup->setHasCancelBtn(false);
    popup->setTitle(title);
    popup->setClosesAfterSelection(closesAfterSelection);
    popup->setLastButtonSpansColumns(lastSpans);
    popup->setButtonSize(GuiConstants::sharedInstance().getSize(sizeEntry));
    popup->setButtonCount(count, columns);
    return popup;
}

std::shared_ptr<PopupListView> InspectorRouting::makeListPopup(const std::string& title, bool iconColumn) {
    auto popup = std::make_shared<PopupListView>();
    popup->setDimScreen(false);
    popup->setAnimateScaling(false);
    popup->setClosesOnOutsideTouch(true);
    popup->setClosesAfterRowSelection(true);
    popup->setLeftIconColumnVisible(iconColumn);
    popup->setHasOkBtn(false);
    popup->setHasCancelBtn(false);
    popup->setTitle(title);
    return popup;
}

// MIDI choices

void InspectorRouting::addMidiPortRows(PWList& list, bool input, uint32_t current) const {
    MidiIO& io = MidiIO::sharedInstance();
    const bool routing = routingMidiConnected();
    // The row's id is the port number, which the selection block reads back, and the port in use
    // is marked. The sort number gives the row its place whatever its text.
    const auto add = [&](uint32_t id, const std::string& text, int32_t sort) {
        auto row = std::make_shared<PWListRow>();
        row->setRowId(int64_t(id));
        row->setData({text});
        row->setSortData({sort, sort});
        row->setSelected(id == current);
        list.addRow(row);
    };
    add(kNoPort, platform::L("None"), 0);
    if (!input && routing) add(kRoutingMidiPort, platform::L("Audiobus MIDI"), 1);
    if (io.hasConnection() && io.coreMidiInPortCount() > 0)
        add(kAllPorts, platform::L(routing ? "All Core MIDI" : (input ? "All inputs" : "All outputs")), 2);
    int32_t sort = kFirstPortSort;
    if (input && routing) {
        if (SNAudioBus* client = Sonnery::sharedInstance().audiobus()) {
            const auto ids = client->getMidiInputPortIds();
            const auto names = client->getMidiInputPortNames();
            // Ids and names come as two lists paired by index; stopping at the shorter one keeps
            // both reads in range.
            for (size_t i = 0; i < ids.size() && i < names.size(); ++i)
                add(ids[i], sectionFormat("Audiobus (%s)", names[i].c_str()), sort++);
        }
    }
    if (const auto names = io.getCoreMidiPortNames(input, false))
        for (const std::string& name : *names)
            add(io.getCoreMidiPortIdOfName(name, input), name, sort++);
    // By now sort has moved past the listed ports, so this row sorts last: if two routed ports
    // took 4 and 5 and one Core MIDI port 6, it gets 7.
    add(kVirtualPort, platform::L("Virtual MIDI"), sort);
}

void InspectorRouting::showMidiPortPopupForInput(bool input) {
    // Unlike midiTrack(), this cast accepts classes derived from MidiTrack. A track that is
    // recording gets no list.
    const auto t = std::dynamic_pointer_cast<MidiTrack>(track());
    if (!t || t->getRecordingRegion()) return;
    auto popup = makeListPopup(platform::L(input ? "MIDI Inputs" : "MIDI Outputs"), false);
    const Row& row = input ? midiIn_ : midiOut_;
    popup->setFrame(listFrameBeside(*row.bg, *row.group, *popup));
    const uint32_t current = input ? t->midiInPort() : t->midiOutPort();
    popup->setAddRowsBlock([this, input, current](PWList& list) { addMidiPortRows(list, input, current); });
    // The block holds the track itself, so a choice goes to the track the list was opened for,
    // even if another has been selected meanwhile. Whether edits are refused is asked at the
    // moment of choice, since a rebuild may start while the list is open.
    popup->setRowSelectionBlock([this, t, input](PWList& list) {
        const auto chosen = list.getSelectedRow();
        if (!chosen || actions().refusedWhileRebuilding()) return;
        const PWListRow::Id id = chosen->rowId();
        // A row id can hold other types; just a number is taken as a port.
        const auto* port = std::get_if<int64_t>(&id);
        if (!port) return;
        // The row's text is kept as the port's name, so the label can show it later without a
        // lookup.
        const auto* text = chosen->data().empty() ? nullptr : std::get_if<std::string>(&chosen->data().front());
        const std::string name = text ? *text : std::string();
        if (input) {
            t->setMidiInPortName(name);
            t->setMidiInPort(uint32_t(*port));
        } else {
            t->setMidiOutPortName(name);
            t->setMidiOutPort(uint8_t(*port & 0xFF));
        }
        actions().saveInBackground();
    });
    actions().showPopup(popup, false);
}

void InspectorRouting::showMidiChannelPopupForInput(bool input) {
    const auto t = std::dynamic_pointer_cast<MidiTrack>(track());
    if (!t || t->getRecordingRegion()) return;
    // A channel belongs to a port, so without one there is nothing to choose. The cast gives both
    // branches the same type.
    if ((input ? t->midiInPort() : uint32_t(t->midiOutPort())) == kNoPort) return;
    auto popup = makeMatrixPopup(platform::L(input ? "MIDI Input" : "MIDI Output"), kChannelButtons, kChannelColumns,
                                 kMidiChannelButtonEntry, true, true);
    popup->setButton(kChannelButtons - 1, platform::L("ALL"));
    popup->setAnchor(matrixAnchor(*(input ? midiIn_ : midiOut_).bg));
    // Button 0 is channel 1 and button 15 is channel 16; button 16, the last, stands for all
    // channels. The state and tap blocks share this mapping, so the lit button is the one whose
    // tap sets that channel.
    const auto channelOf = [](uint16_t i) { return uint8_t(i + 1 == kChannelButtons ? kAllChannels : i + 1); };
    popup->setGetBtnStateBlock([t, input, channelOf](uint16_t i) {
        return (input ? t->midiInChannel() : t->midiOutChannel()) == channelOf(i) ? kBtnOn : kBtnOff;
    });
    // Neither this block nor the next holds the section: each has its own copy of what it needs.
    // The refusal is asked anew at each tap.
    popup->setBtnTapBlock([t, input, channelOf, refusal = actions().editRefusal()](uint16_t i) {
        if (refusal.refused()) return;
        if (input)
            t->setMidiInChannel(channelOf(i));
        else
            t->setMidiOutChannel(channelOf(i));
    });
    // The save function may be empty, so it is tested before the call.
    popup->setOkBlock([save = actions().saveInBackground] {
        if (save) save();
    });
    actions().showPopup(popup, false);
}

void InspectorRouting::midiThruBtnTouched() {
    // Without a MIDI track, or while edits are refused, the tap changes nothing.
    const auto t = std::dynamic_pointer_cast<MidiTrack>(track());
    if (t && !actions().refusedWhileRebuilding()) t->setMidiThru(!t->midiThru());
}

} // namespace tonaro
