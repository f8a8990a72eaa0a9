/*
 * Builds the input selector for the sampler's recording track and turns taps on it into changes of
 * that track. The selector keeps no copy of the chosen input: update(), the popups' state blocks
 * and the touch code read type, id and stereo flag through track() whenever they run. A tap
 * travels from touchEnded() to a popup, and the popup's block writes the choice with setInput();
 * the labels follow when a trackIOChanged notification runs update(). Input type 0 stands for
 * device channels, 1 for Audiobus and 2 for Inter-App Audio, and this number picks the branch in
 * the display, touch and popup code alike.
 */
#include "View/Sampler/SamplerRouting.h"

#include <algorithm>
#include <cstdio>

#include "Model/Instr/Sampler.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWGeometry.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Sonnery/Input/SNAudioBus.h"
#include "Sonnery/Input/SNInterAppAudio.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "View/Common/EditorPanelParts.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupBtnMatrixView.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupListView.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {

using platform::CGPoint;
using platform::CGRect;

namespace {

// These are entry numbers in the GuiConstants table. kChannelEntry serves twice in setFrame():
// getSize() gives the channel label's size and getPoint() its offset from the background's right
// edge.
constexpr uint32_t kIconEntry = 23, kKindEntry = 24, kChannelEntry = 175;
constexpr uint32_t kKindButtonEntry = 11, kChannelButtonEntry = 65;
// Factor by which touchEnded() enlarges the frames of the icon and the labels before it tests a
// tap against them.
constexpr float kTapArea = 1.3f;
constexpr const char* kGeneratorSuffix = " (Generator)";

// The text passes through the localizer, so callers hand over the untranslated key. A label holds
// one trimmed line, which suits source names of unknown length.
PWLabel* addLabel(PWNodeGroup* group, int32_t textAlignment, uint8_t alignment, const char* text) {
    PWLabel* label = group->addLabelAtZ(3, GuiConstants::sharedInstance().fontMedium());
    label->setAlignment(alignment);
    label->setTextAlignment(textAlignment);
    label->setTrimming(true);
    label->setMultiline(false);
    label->setText(platform::L(text));
    return label;
}

// Sets up what the input-kind and the channel matrix have in common, but does not show the popup.
// The caller still has to add titles where it wants its own, the state and tap blocks, and then
// pass it to show_.
std::shared_ptr<PopupBtnMatrixView> matrix(const std::string& title, uint32_t sizeEntry, uint16_t count,
                                           uint16_t columns, CGPoint anchor) {
    auto popup = std::make_shared<PopupBtnMatrixView>();
    popup->setDimScreen(false);
    popup->setAnimateScaling(false);
    popup->setClosesOnOutsideTouch(true);
    popup->setHasOkBtn(false);
    popup->setHasCancelBtn(false);
    popup->setTitle(title);
    popup->setClosesAfterSelection(true);
    popup->setLastButtonSpansColumns(false);
    popup->setButtonSize(GuiConstants::sharedInstance().getSize(sizeEntry));
    popup->setButtonCount(count, columns);
    popup->setAnchor(anchor);
    return popup;
}

// "Synth (Generator)" has 17 characters and the suffix 12, so the last 12 go and "Synth" stays.
// The size test must come first: with a shorter name the unsigned subtraction would wrap round. A
// name without the suffix is returned unchanged.
std::string withoutGeneratorSuffix(std::string name) {
    const std::string suffix = kGeneratorSuffix;
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.erase(name.size() - suffix.size());
    return name;
}

} // namespace

// Each function asks the engine when it is called, not when the environment is made, so popup
// states follow channels and connections that come and go. Without an Audiobus object, routing
// counts as not connected.
SamplerRouting::Environment SamplerRouting::Environment::shared() {
    Environment e;
    e.inputChannelCount = [] { return Sonnery::sharedInstance().engine().inputChannelCount(); };
    e.routingConnected = [] {
        SNAudioBus* bus = Sonnery::sharedInstance().audiobus();
        return bus && bus->isConnected();
    };
    e.interAppAvailable = [] { return Sonnery::sharedInstance().isInterAppAudioAvailable(); };
    e.interAppHost = [] { return Sonnery::sharedInstance().interAppAudio(); };
    return e;
}

// The environment and show_ start with the shared engine and popup controller and can be replaced
// afterwards through their setters. life_ is made with a pointer to this view, for background work
// that may finish after the view has gone.
SamplerRouting::SamplerRouting(Pixwell& pixwell, PWNodeGroup* group, uint16_t z, Sampler& sampler)
    : ViewTemplate(pixwell), sampler_(sampler), environment_(Environment::shared()),
      show_([](std::shared_ptr<PopupView> popup) { PopupController::sharedInstance().showPopup(std::move(popup), false); }),
      life_(std::make_shared<Life>(this)) {
    // Without a parent group the selector gets a root group of its own directly at z.
    if (group)
        createRootGroupInGroup(group, z);
    else
        createRootGroupAtZ(z);
    PWNodeGroup* root = rootGroup();
    audioInBg_ = editor_panel::addNode(root, 1, "frame_control", 0);
    audioInIcon_ = editor_panel::addNode(root, 2, "sampler_icon_input", 0);
    audioInIcon_->setAutoSetSize(false);
    // A second copy of the input icon, hidden at first. update() shows it in place of the channel
    // label once the name of an Inter-App Audio source has arrived.
    audioInIcon2_ = editor_panel::addNode(root, 2, "sampler_icon_input", 2);
    audioInIcon2_->setAutoSetSize(false);
    audioInIcon2_->setVisible(false);
    audioInSpinner_ = editor_panel::addNode(root, 3, "spinner_white", 4);
    audioInSpinner_->setVisible(false);
    audioInSourceLabel_ = addLabel(root, PWLabel::kLeft, 0, "Mono input");
    audioInChannelLabel_ = addLabel(root, PWLabel::kRight, 2, "");
    audioInChannelLabel_->setText("1");
    // Nodes are sorted once, after the last one has been added with its z.
    root->sortNodes();
    auto& center = platform::NotificationCenter::defaultCenter();
    observers_.push_back(center.observeOnMain("trackIOChanged", nullptr, [this](const auto&) { update(); }));
    // Makes the handler for the three connection notifications: true gives one that starts the
    // spinner, false one that stops it. Connected and failed share the second kind, since both end
    // the wait.
    const auto connecting = [this](bool starts) {
        return [this, starts](const platform::Notification& n) {
            const std::shared_ptr<SoundLane> t = track();
            SNInterAppAudio* host = environment_.interAppHost ? environment_.interAppHost() : nullptr;
            if (!t || !host || t->inputType() != 2) return;
            // Notifications may concern some other app's node, so only the one the track records
            // from counts. The null test on node is needed as well: an unknown id and a
            // notification without a node would otherwise compare equal.
            const auto node = host->getNodeWithId(t->inputId());
            const auto given = n.userInfo.object<SNInterAppNode>("node");
            if (!node || given != node) return;
            starts ? showAudioInSpinner() : hideAudioInSpinner();
        };
    };
    observers_.push_back(center.observeOnMain("SNInterAppConnecting", nullptr, connecting(true)));
    observers_.push_back(center.observeOnMain("SNInterAppConnected", nullptr, connecting(false)));
    observers_.push_back(center.observeOnMain("SNInterAppConnectionFailed", nullptr, connecting(false)));
}

// Deferred tasks, the background lookup and the notification handlers all reach this view by plain
// pointer, so all three are wound up here, while the members they use still exist.
SamplerRouting::~SamplerRouting() {
    endDeferredTasks();
    life_->end();
    observers_.clear();
}

// May be null, so every caller tests the result. Callers hold the returned pointer for as long as
// they read from it, which keeps the lane alive meanwhile.
std::shared_ptr<SoundLane> SamplerRouting::track() const {
    return sampler_.t();
}

// An unchanged frame returns early and spares the pause in rendering. The order of the steps
// matters, since later nodes are placed from the size or position just given to earlier ones:
// background, icon, spinner and source label, channel label, second icon.
void SamplerRouting::setFrame(const CGRect& f) {
    const CGRect current = rootGroup()->frame();
    if (current.origin.x == f.origin.x && current.origin.y == f.origin.y && current.size.width == f.size.width &&
        current.size.height == f.size.height)
        return;
    // Rendering stays off until the last node is placed, so no half-moved layout is drawn. A
    // return added between here and the matching call at the end would leave it off.
    PWThread& render = pixwell_.textureManager().renderThread();
    render.setAllowRendering(false);
    ViewTemplate::setFrame(f);
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const double W = f.size.width, H = f.size.height;
    // With W = 200 the background is 170 wide and its x is 0.17 * 170 = 28.9, a share of its own
    // width and not of W.
    audioInBg_->setSize({0.85 * W, H});
    audioInBg_->setPosition({0.17 * audioInBg_->size().width, 0});
    audioInIcon_->setSize(gc.getSize(kIconEntry));
    // The icon sits partly left of the root's edge. With a 40 by 40 icon and H = 60 its position
    // is (-6, 30), and the spinner, moved on by half the icon's size, gets (14, 50).
    audioInIcon_->setPosition({-0.15 * audioInIcon_->size().width, audioInBg_->size().height / 2});
    audioInSpinner_->setSize(audioInIcon_->size());
    audioInSpinner_->setPosition({audioInIcon_->position().x + audioInIcon_->size().width / 2,
                                  audioInIcon_->position().y + audioInIcon_->size().height / 2});
    audioInSourceLabel_->setSize(gc.getSize(kKindEntry));
    audioInSourceLabel_->setPosition({0.3 * audioInBg_->size().width, 1.15 * audioInIcon_->position().y});
    audioInChannelLabel_->setSize(gc.getSize(kChannelEntry));
    const CGRect bg = audioInBg_->frame();
    const CGPoint at = gc.getPoint(kChannelEntry);
    // The table's point counts from the background's right edge. With the background at 28.9 and
    // 170 wide, that edge is at 198.9, and an entry x of -10 puts the label at 188.9.
    audioInChannelLabel_->setPosition({at.x + bg.origin.x + bg.size.width, at.y});
    audioInIcon2_->setSize({0.9 * audioInIcon_->size().width, 0.9 * audioInIcon_->size().height});
    audioInIcon2_->setPosition({audioInChannelLabel_->position().x,
                                audioInChannelLabel_->position().y - 0.1 * audioInIcon2_->size().height});
    render.setAllowRendering(true);
}

// Fills the labels from the track. A selector that is hidden, itself or through its parents, is
// left as it is, so whoever shows it has to call update() afterwards.
void SamplerRouting::update() {
    std::lock_guard guard(lock_);
    if (!visible() || !rootGroup()->isReallyVisible()) return;
    const std::shared_ptr<SoundLane> t = track();
    if (!t) return;
    // Two unsigned longs of at most 20 digits, " + " and the terminator need 44 characters, so 48
    // are enough for the longest text.
    char text[48];
    switch (t->inputType()) {
    case 0:
        audioInChannelLabel_->setVisible(true);
        audioInIcon2_->setVisible(false);
        // Ids count from 0, while users see channels counted from 1. Id 2 reads "3" in mono and "3
        // + 4" in stereo, because a stereo input takes the channel at its id and the next one.
        if (t->stereo()) {
            audioInSourceLabel_->setText(platform::L("Stereo input"));
            std::snprintf(text, sizeof text, "%lu + %lu", (unsigned long)t->inputId() + 1,
                          (unsigned long)t->inputId() + 2);
        } else {
            audioInSourceLabel_->setText(platform::L("Mono input"));
            std::snprintf(text, sizeof text, "%lu", (unsigned long)t->inputId() + 1);
        }
        audioInChannelLabel_->setText(text);
        break;
    case 1: {
        audioInSourceLabel_->setText("Audiobus");
        SNAudioBus* bus = Sonnery::sharedInstance().audiobus();
        const std::string name = bus ? bus->getAudioInputPortName(t->inputId()) : std::string();
        // An empty name, from a missing Audiobus object or from a port that yields none, is shown
        // as "None".
        audioInChannelLabel_->setText(name.empty() ? platform::L("None") : name);
        break;
    }
    case 2: {
        audioInSourceLabel_->setText("Inter-App Audio");
        const uint32_t id = t->inputId();
        // The lookup of the name runs off the main thread. The block takes copies of the id and
        // the host function and shares life_, so it touches nothing of the view until it holds the
        // life's lock.
        platform::DispatchQueue::global().async([life = life_, id, hostOf = environment_.interAppHost] {
            SNInterAppAudio* host = hostOf ? hostOf() : nullptr;
            const auto node = host ? host->getNodeWithId(id) : nullptr;
            const std::string name = withoutGeneratorSuffix(node ? node->name() : platform::L("None"));
            // The pointer is read and used under the same lock, so the view cannot be taken out of
            // life between the test and the call. A null view means it has ended and the name is
            // dropped.
            std::lock_guard guard(life->lock);
            SamplerRouting* view = life->view;
            if (!view) return;
            // Labels belong to the main thread, so the result is handed over there. The name is
            // stored in the channel label even though the second icon is shown instead of it.
            view->afterOnMain(0, [view, name] {
                view->audioInChannelLabel_->setText(name);
                view->audioInChannelLabel_->setVisible(false);
                view->audioInIcon2_->setVisible(true);
            });
        });
        break;
    }
    default: break;
    }
    // A track without an icon has the second icon put back to state 0 and a running spinner
    // stopped, whatever the input type.
    if (!t->icon()) {
        audioInIcon2_->setState(0);
        hideAudioInSpinner();
    }
}

void SamplerRouting::showAudioInSpinner() {
    audioInSpinner_->setVisible(true);
    audioInSpinner_->setRotationVelocity(360);
    audioInIcon_->setAlpha(0.5f);
}

// Does nothing unless the spinner is showing, so update() and the connection handlers can call it
// freely. The icon's alpha is restored here and nowhere else.
void SamplerRouting::hideAudioInSpinner() {
    if (!audioInSpinner_->visible()) return;
    audioInSpinner_->setVisible(false);
    audioInSpinner_->setRotationVelocity(0);
    audioInIcon_->setAlpha(1.0f);
}

// Brings the source's own app forward. Device inputs have no app, so for type 0 the call does
// nothing.
void SamplerRouting::audioInIconTouched() {
    const std::shared_ptr<SoundLane> t = track();
    if (!t) return;
    if (t->inputType() == 1) {
        if (SNAudioBus* bus = Sonnery::sharedInstance().audiobus()) bus->openApp(t->inputId());
    } else if (t->inputType() == 2) {
        SNInterAppAudio* host = environment_.interAppHost ? environment_.interAppHost() : nullptr;
        if (const auto node = host ? host->getNodeWithId(t->inputId()) : nullptr) node->openApp();
    }
}

// All changes of input go through here, and without a track they are dropped. The labels are not
// touched; they change with the next update().
void SamplerRouting::setInput(int32_t type, uint32_t id, bool stereo) {
    if (const std::shared_ptr<SoundLane> t = track()) t->setInputType(type, id, stereo, true, false);
}

// Anchor for the popups, on the background's right edge. With an absolute y of 100 and a height of
// 40, share 0.75 gives y = 130 for the input kinds and 0.25 gives 110 for the channels.
CGPoint SamplerRouting::absoluteAt(double share) const {
    const CGRect r = audioInBg_->getAbsoluteFrame();
    return {r.origin.x + r.size.width, r.origin.y + share * r.size.height};
}

// Input kind

int32_t SamplerRouting::inputKindState(uint16_t button) const {
    // Buttons and input types do not match one to one: 0 and 1 are both type 0, told apart by the
    // stereo flag, while button 2 is type 1 and button 3 is type 2. Without a track, mono shows as
    // selected.
    const std::shared_ptr<SoundLane> t = track();
    const int32_t type = t ? t->inputType() : 0;
    const bool stereo = t && t->stereo();
    switch (button) {
    case 0: return type == 0 && !stereo ? kSelected : kNormal;
    case 1:
        // Availability is tested before selection here and in the next two cases. A stereo input
        // already chosen therefore reads as disabled when the engine reports fewer than two
        // channels.
        if (environment_.inputChannelCount() < 2) return kDisabled;
        return type == 0 && stereo ? kSelected : kNormal;
    case 2:
        if (!environment_.routingConnected()) return kDisabled;
        return type == 1 ? kSelected : kNormal;
    case 3:
        if (!environment_.interAppAvailable()) return kDisabled;
        return type == 2 ? kSelected : kNormal;
    default: return kDisabled;
    }
}

// Repeats the availability tests of inputKindState(), so a tap on a disabled button changes
// nothing. Each kind starts at id 0, which is the first device channel or pair, or the "None" row
// of the source list.
bool SamplerRouting::inputKindTapped(uint16_t button) {
    bool acted = false;
    switch (button) {
    case 0: setInput(0, 0, false), acted = true; break;
    case 1:
        if (environment_.inputChannelCount() >= 2) setInput(0, 0, true), acted = true;
        break;
    case 2:
        if (environment_.routingConnected()) setInput(1, 0, true), acted = true;
        break;
    case 3:
        if (environment_.interAppAvailable()) setInput(2, 0, true), acted = true;
        break;
    default: break;
    }
    // Posted for refused taps as well, unlike in channelTapped(), which returns before it posts.
    platform::post("samplerInputChanged");
    // An app source is not settled by its kind alone, so the source list opens next. The input
    // must be set by then, because the list is built from the track's new type.
    if (acted && button >= 2) audioInChannelLabelTouched();
    return acted;
}

void SamplerRouting::audioInSourceLabelTouched() {
    auto popup = matrix(platform::L("Audio Inputs"), kKindButtonEntry, 4, 1, absoluteAt(0.75));
    popup->setButtonTitles({platform::L("Mono"), platform::L("Stereo"), "Audiobus", "Inter-App"});
    popup->setGetBtnStateBlock([this](uint16_t i) { return inputKindState(i); });
    popup->setBtnTapBlock([this](uint16_t i) { inputKindTapped(i); });
    show_(popup);
}

// Channels and sources

int32_t SamplerRouting::channelState(uint16_t button) const {
    // In stereo a button stands for a pair: button 3 starts at channel 6 and needs 6 and 7, so it
    // is disabled below 8 channels. In mono, button 3 is simply channel 3.
    const std::shared_ptr<SoundLane> t = track();
    const bool stereo = t && t->stereo();
    const uint32_t c = stereo ? 2u * button : button;
    if (c >= environment_.inputChannelCount() || (stereo && c + 1 >= environment_.inputChannelCount()))
        return kDisabled;
    return t && c == t->inputId() ? kSelected : kNormal;
}

// Only a free, unselected button acts, so tapping the current channel again neither sets the input
// nor posts the notification.
void SamplerRouting::channelTapped(uint16_t button) {
    const std::shared_ptr<SoundLane> t = track();
    if (!t || channelState(button) != kNormal) return;
    setInput(0, t->stereo() ? 2u * button : button, t->stereo());
    platform::post("samplerInputChanged");
}

// Always offers "None" with id 0, then the sources of the current type. Device inputs add nothing
// more, and neither does a missing Audiobus object or Inter-App Audio host.
void SamplerRouting::addSourceRows(PWList& list) const {
    const std::shared_ptr<SoundLane> t = track();
    if (!t) return;
    const auto add = [&](uint32_t id, const std::string& text, int32_t sort, bool disabled = false) {
        auto row = std::make_shared<PWListRow>();
        row->setRowId(int64_t(id));
        row->setData({std::shared_ptr<PWTexture>(), text});
        // The first sort value keeps "None" (0) ahead of the sources (1).
        row->setSortData({sort, sort == 0 ? 0 : PWListRow::kNoSortValue});
        row->setSelected(t->inputId() == id);
        row->setDisabled(disabled);
        list.addRow(row);
    };
    add(0, platform::L("None"), 0);
    if (t->inputType() == 1) {
        if (SNAudioBus* bus = Sonnery::sharedInstance().audiobus()) {
            const auto ids = bus->getAudioInputPortIds();
            const auto names = bus->getAudioInputPortNames();
            // Ids and names arrive as two separate lists, so the loop ends with the shorter one.
            for (size_t i = 0; i < ids.size() && i < names.size(); ++i) add(ids[i], names[i], 1);
        }
    } else if (t->inputType() == 2) {
        SNInterAppAudio* host = environment_.interAppHost ? environment_.interAppHost() : nullptr;
        if (!host) return;
        std::vector<SNInterAppAudio::NodePtr> nodes = host->getNodesOfType(0);
        // Nodes of type 1 are added only when no listed name begins with theirs. With "Synth
        // (Generator)" already in the list, a node named "Synth" is left out, so one app does not
        // appear twice. Names are compared before the suffix is cut.
        for (const auto& instrument : host->getNodesOfType(1)) {
            const bool prefix = std::any_of(nodes.begin(), nodes.end(), [&](const auto& n) {
                return n->name().rfind(instrument->name(), 0) == 0;
            });
            if (!prefix) nodes.push_back(instrument);
        }
        const Song& song = Project::sharedInstance().song();
        for (const auto& node : nodes) {
            // A source in use elsewhere stays listed but disabled, unless it is the sampler's own.
            const bool mine = node->nodeId() == t->inputId();
            const bool taken = !mine && (node->audioUnit() || song.isInterAppNodeUsed(node->nodeId()));
            add(node->nodeId(), withoutGeneratorSuffix(node->name()), 1, taken);
        }
    }
}

// Opens the channel matrix for a device input and the source list for the other two types; the
// type is read once, when the popup is built.
void SamplerRouting::audioInChannelLabelTouched() {
    const std::shared_ptr<SoundLane> t = track();
    if (!t) return;
    if (t->inputType() == 0) {
        const bool stereo = t->stereo();
        auto popup = matrix(platform::L(stereo ? "Stereo Inputs" : "Mono Inputs"), kChannelButtonEntry,
                            stereo ? 12 : 24, stereo ? 3 : 4, absoluteAt(0.25));
        // Pairs get titles from "1/2" to "23/24", and 12 pairs cover the same 24 channels as the
        // mono matrix.
        if (stereo)
            for (uint16_t k = 0; k < 12; ++k) {
                char title[16];
                std::snprintf(title, sizeof title, "%u/%u", 2u * k + 1, 2u * k + 2);
                popup->setButton(k, title);
            }
        popup->setGetBtnStateBlock([this](uint16_t i) { return channelState(i); });
        popup->setBtnTapBlock([this](uint16_t i) { channelTapped(i); });
        show_(popup);
    } else if (t->inputType() == 1 || t->inputType() == 2) {
        auto popup = std::make_shared<PopupListView>();
        popup->setDimScreen(false);
        popup->setAnimateScaling(false);
        popup->setClosesOnOutsideTouch(true);
        popup->setClosesAfterRowSelection(true);
        popup->setLeftIconColumnVisible(true);
        popup->setHasOkBtn(false);
        popup->setHasCancelBtn(false);
        popup->setTitle(t->inputType() == 1 ? "Audiobus Inputs" : "Inter-App Audio");
        popup->setAddRowsBlock([this](PWList& list) { addSourceRows(list); });
        popup->setRowSelectionBlock([this](PWList& list) {
            const auto chosen = list.getSelectedRow();
            const PWListRow::Id id = chosen ? chosen->rowId() : PWListRow::Id{};
            // The track is fetched again because the choice is made some time after the popup
            // opened. Its type and stereo flag are kept and only the id changes; a row id of
            // another kind than int64_t is ignored.
            const std::shared_ptr<SoundLane> lane = track();
            if (const auto* n = std::get_if<int64_t>(&id); n && lane)
                setInput(lane->inputType(), uint32_t(*n), lane->stereo());
        });
        show_(popup);
    }
}

// The touch id is released before anything else, so a drag that ends here is let go too. Enlarged
// areas can overlap, and then the first match wins in the order icon, source label, channel label.
void SamplerRouting::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    if (touch.movedAmplyX() || touch.movedAmplyY()) return;
    const CGPoint p = touch.pos();
    const std::shared_ptr<SoundLane> t = track();
    const bool device = !t || t->inputType() == 0;
    if (platform::CGRectContainsPoint(CGRectUpsize(audioInIcon_->frame(), kTapArea), p)) {
        // For an app source the two targets swap roles: the icon opens the source list and the
        // channel label's place, where the second icon is shown, opens the app. With a device
        // input the channel label opens the matrix and the icon has no effect.
        device ? audioInIconTouched() : audioInChannelLabelTouched();
    } else if (platform::CGRectContainsPoint(CGRectUpsize(audioInSourceLabel_->frame(), kTapArea), p)) {
        audioInSourceLabelTouched();
    } else if (platform::CGRectContainsPoint(CGRectUpsize(audioInChannelLabel_->frame(), kTapArea), p)) {
        device ? audioInChannelLabelTouched() : audioInIconTouched();
    }
}

} // namespace tonaro
