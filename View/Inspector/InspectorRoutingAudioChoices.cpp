// The routing section's audio choices: input kind, input channel or source, the output
// pairs, the source app's icon and the inter-app connection spinner.
#include <algorithm>

#include "Model/Project/InterAppAudioLoader.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Input/SNAudioBus.h"
#include "Sonnery/Input/SNInterAppAudio.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "View/Inspector/InspectorRouting.h"
#include "View/Inspector/SectionFormat.h"
#include "View/Popup/EditRefusalWhileRebuilding.h"
#include "View/Popup/PopupBtnMatrixView.h"
#include "View/Popup/PopupListView.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {

constexpr uint32_t kKindButtonEntry = 11, kChannelButtonEntry = 65;
// The values are button positions in the input-kind popup, so they must keep the order of the
// titles that audioInSourceLabelTouched() sets.
constexpr uint16_t kMono = 0, kStereo = 1, kRouting = 2, kInterApp = 3;
constexpr int kInterAppGenerator = 0, kInterAppInstrument = 1;
constexpr float kSpinnerDegreesPerSecond = 360;
constexpr float kConnectingIconAlpha = 0.5f;
constexpr int32_t kListByName = PWListRow::kNoSortValue;

// A missing client counts as not connected, so callers need no null check of their own.
bool routingClientConnected() {
    SNAudioBus* client = Sonnery::sharedInstance().audiobus();
    return client && client->isConnected();
}

// The count is read from the engine at each call, so button states and taps follow inputs that
// come or go while a popup is open.
uint32_t engineInputChannels() {
    return Sonnery::sharedInstance().engine().inputChannelCount();
}

} // namespace

// Availability is tested before selection, so a kind that can't be used shows as disabled even
// when the track is set to it. With hardware input, stereo on and one input channel, Stereo gives
// kBtnDisabled and Mono gives kBtnOff, so no button is lit.
int32_t InspectorRouting::inputKindButtonState(uint16_t button, const InputKindFacts& f) {
    const bool hardware = f.inputType == kHardwareInput;
    switch (button) {
    case kMono:
        return hardware && !f.stereo ? kBtnOn : kBtnOff;
    case kStereo:
        if (f.inputChannels < 2) return kBtnDisabled;
        return hardware && f.stereo ? kBtnOn : kBtnOff;
    case kRouting:
        if (!f.routingConnected) return kBtnDisabled;
        return f.inputType == kRoutingInput ? kBtnOn : kBtnOff;
    default:
        if (!f.interAppAvailable) return kBtnDisabled;
        return f.inputType == kInterAppInput ? kBtnOn : kBtnOff;
    }
}

int32_t InspectorRouting::inputChannelButtonState(uint16_t button, bool stereo, uint32_t inputId,
                                                  uint32_t inputChannels) {
    // Input ids count channels from 0 and a pair is known by its first channel. Stereo button 2
    // covers channels 4 and 5: with five inputs it is disabled, as 5 >= 5, and with six it is on
    // when inputId is 4.
    const uint32_t first = stereo ? 2u * button : button;
    // A stereo pair is offered only when its second channel exists too.
    const uint32_t last = first + (stereo ? 1 : 0);
    // This comes before the comparison with inputId, so a chosen channel that no longer exists
    // shows as disabled and not as on.
    if (last >= inputChannels) return kBtnDisabled;
    return first == inputId ? kBtnOn : kBtnOff;
}

int32_t InspectorRouting::outputButtonState(uint16_t button, uint16_t busCount, const std::vector<uint8_t>& buses) {
    // "ALL" must be handled first: with more than twelve buses its index 12 would pass the next
    // test and be taken for bus 13. It is never shown as on, and it needs two buses, since with
    // one the first pair button does the same.
    if (button == kOutputPairButtons) return busCount < 2 ? kBtnDisabled : kBtnOff;
    if (button >= busCount) return kBtnDisabled;
    // Bus numbers count from 1 and buttons from 0, so button 2 is on when the list holds bus 3.
    return std::find(buses.begin(), buses.end(), uint8_t(button + 1)) != buses.end() ? kBtnOn : kBtnOff;
}

// Lets the user choose the kind of input. The blocks hold the track found here, so a choice goes
// to that track even if another one is selected while the popup is open.
void InspectorRouting::audioInSourceLabelTouched() {
    const auto t = audioTrackNotRecording();
    if (!t) return;
    auto popup = makeMatrixPopup(platform::L("Audio Inputs"), 4, 1, kKindButtonEntry, true, false);
    popup->setButtonTitles({platform::L("Mono"), platform::L("Stereo"), platform::L("Audiobus"), platform::L("Inter-App")});
    popup->setAnchor(matrixAnchor(*audioIn_.bg));
    // The facts are gathered anew for each button query, so a kind becomes available or disabled
    // as soon as the popup asks again.
    popup->setGetBtnStateBlock([t](uint16_t i) {
        return inputKindButtonState(i, {t->inputType(), t->stereo(), engineInputChannels(), routingClientConnected(),
                                        Sonnery::sharedInstance().isInterAppAudioAvailable()});
    });
    // The tap block repeats the conditions behind kBtnDisabled, because the inputs or a connection
    // may have changed since the states were last drawn.
    popup->setBtnTapBlock([this, t, refusal = actions().editRefusal()](uint16_t i) {
        if (refusal.refused()) return;
        switch (i) {
        case kMono:
            // The second argument is the input id. Choosing a kind passes 0, which is the first
            // channel or pair for hardware and "None" for the two source lists.
            t->setInputType(kHardwareInput, 0, false, true, false);
            break;
        case kStereo:
            if (engineInputChannels() >= 2) t->setInputType(kHardwareInput, 0, true, true, false);
            break;
        case kRouting:
            if (!routingClientConnected()) break;
            // The type must be set before the next call, which reads inputType() to decide which
            // popup to open; in the other order the popup of the former kind would appear.
            t->setInputType(kRoutingInput, 0, true, true, false);
            audioInChannelLabelTouched();
            break;
        case kInterApp:
            if (!Sonnery::sharedInstance().isInterAppAudioAvailable()) break;
            t->setInputType(kInterAppInput, 0, true, true, false);
            audioInChannelLabelTouched();
            break;
        default:
            break;
        }
    });
    // The save function is copied into the block and may be empty; calling an empty std::function
    // would throw, hence the test.
    popup->setOkBlock([save = actions().saveInBackground] {
        if (save) save();
    });
    actions().showPopup(popup, false);
}

// Opens the second step of the choice, by the track's current input kind. It runs on a tap and
// also straight after a source kind is chosen, and it looks the track up again, so nothing opens
// if recording has begun in between.
void InspectorRouting::audioInChannelLabelTouched() {
    const auto t = audioTrackNotRecording();
    if (!t) return;
    if (t->inputType() == kHardwareInput)
        showHardwareInputPopup(t);
    else if (t->inputType() == kRoutingInput || t->inputType() == kInterAppInput)
        showSourceListPopup(t);
}

void InspectorRouting::showHardwareInputPopup(const std::shared_ptr<SoundLane>& t) {
    const bool stereo = t->stereo();
    // Mono gives 24 buttons in four columns, stereo 12 pairs in three.
    const uint16_t count = stereo ? kInputChannelButtons / 2 : kInputChannelButtons;
    auto popup = makeMatrixPopup(platform::L(stereo ? "Stereo Inputs" : "Mono Inputs"), count, stereo ? 3 : 4,
                                 kChannelButtonEntry, true, false);
    // Pair titles count from 1 while ids count from 0: button 2 reads "5/6" and sets input id 4.
    if (stereo)
        for (uint16_t i = 0; i < count; ++i)
            popup->setButton(i, sectionFormat("%u/%u", unsigned(2 * i + 1), unsigned(2 * i + 2)));
    popup->setAnchor(matrixAnchor(*audioIn_.bg));
    popup->setGetBtnStateBlock(
        [t](uint16_t i) { return inputChannelButtonState(i, t->stereo(), t->inputId(), engineInputChannels()); });
    popup->setBtnTapBlock([t, refusal = actions().editRefusal()](uint16_t i) {
        if (refusal.refused()) return;
        // This is the same mapping from button to channel as in inputChannelButtonState(); the two
        // must change together, or the lit button and the chosen input would differ.
        const uint32_t c = t->stereo() ? 2u * i : i;
        // Tapping the current channel or one that isn't there leaves the track alone, so the
        // setter runs only for a real change.
        if (c != t->inputId() && inputChannelButtonState(i, t->stereo(), t->inputId(), engineInputChannels()) != kBtnDisabled)
            t->setInputType(kHardwareInput, c, t->stereo(), true, false);
    });
    actions().showPopup(popup, false);
}

// Lists the sources of either app kind. The kind and the current id are read once on opening, so
// the rows, the marked row and the later choice all refer to the same kind.
void InspectorRouting::showSourceListPopup(const std::shared_ptr<SoundLane>& t) {
    const int32_t type = t->inputType();
    auto popup = makeListPopup(platform::L(type == kRoutingInput ? "Audiobus Inputs" : "Inter-App Audio"), true);
    popup->setFrame(listFrameBeside(*audioIn_.bg, *audioIn_.group, *popup));
    const uint32_t current = t->inputId();
    popup->setAddRowsBlock([this, type, current](PWList& list) {
        auto none = std::make_shared<PWListRow>();
        // Row ids are the input ids handed to the track, and 0 stands for no source. The rows
        // added below must therefore carry their port or node id.
        none->setRowId(int64_t(0));
        none->setData({noneIcon_ ? PWListRow::Cell(noneIcon_) : PWListRow::Cell(std::monostate{}),
                       platform::L("None")});
        // The first sort value sets this row apart: it has 0 where the source rows have 1.
        none->setSortData({0, 0});
        none->setSelected(current == 0);
        list.addRow(none);
        if (type == kRoutingInput)
            addRoutingSourceRows(list, current);
        else
            addInterAppSourceRows(list, current);
    });
    popup->setRowSelectionBlock([t, type, refusal = actions().editRefusal()](PWList& list) {
        const auto chosen = list.getSelectedRow();
        // The list may report no selected row, and the edit may be refused by the time a row is
        // tapped; both leave the input as it was.
        if (!chosen || refusal.refused()) return;
        const PWListRow::Id id = chosen->rowId();
        // A row id can hold other types than an integer. get_if returns null for those, where
        // std::get would throw.
        const auto* n = std::get_if<int64_t>(&id);
        if (!n) return;
        // The loader gets the id before the track takes the new source. "None" passes through here
        // too, with id 0.
        if (type == kInterAppInput) InterAppAudioLoader::sharedInstance().openAppAfterLoading(uint32_t(*n));
        t->setInputType(type, uint32_t(*n), true, true, false);
    });
    actions().showPopup(popup, false);
}

// Adds one row for each input port of the client, or none without a client, which leaves "None" as
// the only row.
void InspectorRouting::addRoutingSourceRows(PWList& list, uint32_t current) const {
    SNAudioBus* client = Sonnery::sharedInstance().audiobus();
    if (!client) return;
    const auto names = client->getAudioInputPortNames();
    const auto ids = client->getAudioInputPortIds();
    // Names and ids come from two separate calls and are matched by index, so the loop stops at
    // the end of the shorter list.
    for (size_t i = 0; i < names.size() && i < ids.size(); ++i) {
        const auto image = client->getAudioInputPortIcon(ids[i]);
        const auto icon = image ? pixwell_.textureManager().addTextureFromUIImage(image.get(), names[i], true) : nullptr;
        auto row = std::make_shared<PWListRow>();
        row->setRowId(int64_t(ids[i]));
        // A port without an image keeps an empty first cell, so its name stays in the second
        // column.
        row->setData({icon ? PWListRow::Cell(icon) : PWListRow::Cell(std::monostate{}), names[i]});
        row->setSortData({1, kListByName});
        row->setSelected(ids[i] == current);
        list.addRow(row);
    }
}

std::vector<std::shared_ptr<SNInterAppNode>> InspectorRouting::interAppSourceCandidates() {
    std::vector<std::shared_ptr<SNInterAppNode>> candidates;
    Sonnery& sonnery = Sonnery::sharedInstance();
    SNInterAppAudio* host = sonnery.interAppAudio();
    if (!host) return candidates;
    SNAudioBus* client = sonnery.audiobus();
    // Generators that the client recognises as its own ports are left out here.
    for (const auto& node : host->getNodesOfType(kInterAppGenerator))
        if (node && !(client && client->isIAAPortFromAudiobus(node->compDesc()))) candidates.push_back(node);
    // An app that publishes a generator and an instrument is listed once.
    const size_t generators = candidates.size();
    // The search covers only the first `generators` entries, so instruments are compared with
    // generators and not with each other; two instruments of the same name both stay.
    for (const auto& instrument : host->getNodesOfType(kInterAppInstrument)) {
        if (!instrument) continue;
        const bool listed = std::any_of(candidates.begin(), candidates.begin() + long(generators), [&](const auto& c) {
            // rfind from position 0 is a prefix test: a generator "Synth (Generator)" starts with
            // the instrument name "Synth", so that instrument isn't added again.
            return c->name().rfind(instrument->name(), 0) == 0;
        });
        if (!listed) candidates.push_back(instrument);
    }
    return candidates;
}

void InspectorRouting::addInterAppSourceRows(PWList& list, uint32_t current) const {
    const Song& song = Project::sharedInstance().song();
    for (const auto& node : interAppSourceCandidates()) {
        const auto icon = node->image() ? pixwell_.textureManager().addTextureFromUIImage(
                                              node->image().get(), node->getTextureFileName(), false)
                                        : nullptr;
        auto row = std::make_shared<PWListRow>();
        row->setRowId(int64_t(node->nodeId()));
        row->setData({icon ? PWListRow::Cell(icon) : PWListRow::Cell(std::monostate{}), node->name()});
        row->setSortData({1, kListByName});
        const bool selected = node->nodeId() == current;
        row->setSelected(selected);
        // A node that already has an audio unit or is used in the song can't be chosen again. The
        // track's own source meets these conditions as well, so the selected row is exempt.
        row->setDisabled(!selected && (node->audioUnit() != nullptr || song.isInterAppNodeUsed(node->nodeId())));
        list.addRow(row);
    }
}

// Works on any selected track, MIDI or audio, and also while it records. The popup stays open
// after a tap, so several pairs can be switched in one go.
void InspectorRouting::audioOutChannelLabelTouched() {
    const auto t = track();
    if (!t) return;
    auto popup = makeMatrixPopup(platform::L("Stereo Outputs"), kOutputPairButtons + 1, 3, kChannelButtonEntry,
                                 false, true);
    for (uint16_t i = 0; i < kOutputPairButtons; ++i)
        popup->setButton(i, sectionFormat("%u/%u", unsigned(2 * i + 1), unsigned(2 * i + 2)));
    popup->setButton(kOutputPairButtons, platform::L("ALL"));
    popup->setAnchor(matrixAnchor(*audioOut_.bg));
    const auto busCount = [] { return uint16_t(Sonnery::sharedInstance().router().outputBusCount()); };
    // The list is fetched at each call, since the taps change it, and kept in a local so that both
    // iterators belong to the same list.
    const auto has = [t](uint16_t bus) {
        const auto buses = t->getOutputBusNumbers();
        return std::find(buses.begin(), buses.end(), bus) != buses.end();
    };
    popup->setGetBtnStateBlock(
        [t, busCount](uint16_t i) { return outputButtonState(i, busCount(), t->getOutputBusNumbers()); });
    popup->setBtnTapBlock([t, busCount, has, refusal = actions().editRefusal()](uint16_t i) {
        if (refusal.refused()) return;
        const uint16_t n = busCount();
        if (i == kOutputPairButtons) {
            // "ALL" only adds: with four buses and the list {2} it adds 1, 3 and 4. It runs to the
            // router's bus count, so it also reaches buses beyond the twelve pair buttons.
            for (uint16_t bus = 1; bus <= n; ++bus)
                if (!has(bus)) t->addOutputBusNumber(uint8_t(bus));
        } else if (i < n) {
            // A pair button toggles its bus. Nothing here holds on to the last one, so a track can
            // be left without an output.
            if (has(uint16_t(i + 1)))
                t->removeOutputBusNumber(uint8_t(i + 1));
            else
                t->addOutputBusNumber(uint8_t(i + 1));
        }
    });
    actions().showPopup(popup, false);
}

// Brings up the app that feeds the track. A hardware input has no app, so the tap does nothing
// then.
void InspectorRouting::audioInIconTouched() {
    const auto t = audioTrack();
    if (!t) return;
    Sonnery& sonnery = Sonnery::sharedInstance();
    if (t->inputType() == kRoutingInput) {
        if (SNAudioBus* client = sonnery.audiobus()) client->openApp(t->inputId());
    } else if (t->inputType() == kInterAppInput) {
        SNInterAppAudio* host = sonnery.interAppAudio();
        // A missing host and an id without a node both end as a null node, and the tap is ignored.
        if (const auto node = host ? host->getNodeWithId(t->inputId()) : nullptr) node->openApp();
    }
}

// Connection news may concern any node, so the spinner starts only if the node is the one found
// under the selected track's input id.
void InspectorRouting::interAppConnecting(const std::shared_ptr<SNInterAppNode>& node) {
    const auto t = audioTrack();
    SNInterAppAudio* host = Sonnery::sharedInstance().interAppAudio();
    if (t && node && host && host->getNodeWithId(t->inputId()) == node) showAudioInSpinner();
}

void InspectorRouting::interAppConnectingEnded(const std::shared_ptr<SNInterAppNode>& node) {
    const auto t = audioTrack();
    SNInterAppAudio* host = Sonnery::sharedInstance().interAppAudio();
    if (t && node && host && host->getNodeWithId(t->inputId()) == node) hideAudioInSpinner();
}

void InspectorRouting::showAudioInSpinner() {
    audioInSpinner_->setVisible(true);
    audioInSpinner_->setRotationVelocity(kSpinnerDegreesPerSecond);
    audioInIcon_->setAlpha(kConnectingIconAlpha);
}

// Returns early when no spinner is shown, so that the icon's alpha is reset only after
// showAudioInSpinner() has dimmed it.
void InspectorRouting::hideAudioInSpinner() {
    if (!audioInSpinner_->visible()) return;
    audioInSpinner_->setVisible(false);
    audioInSpinner_->setRotationVelocity(0);
    audioInIcon_->setAlpha(1.0f);
}

} // namespace tonaro
