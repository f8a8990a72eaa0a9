// The algorithm's host context, the messages between instances of the library and text entry.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "quarvilib/controls/ZCAutomationManager.h"
#include "quarvilib/foundation/strings/NumberParsing.h"
#include "quarvilib/foundation/utils/QuarviMidiEvent.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

/** The instances that listen to messages, shared by every instance of the library. */
struct MessageListenerRegistry {
    // Sending and counting take the lock shared, so they can run side by side; registering and
    // unregistering take it exclusively because they change the vector.
    std::shared_mutex mutex;
    std::vector<cALGORITHM*> listeners; // guarded by mutex
};

// The function-local static is built on the first call, under the language's own guard, so the
// registry exists however early an instance registers.
MessageListenerRegistry& Registry() {
    static MessageListenerRegistry registry;
    return registry;
}

// Two exact spellings count. "-INF" or "-Infinity" is not matched and goes on to the number parser
// in TranslateTextToRealWorld.
bool IsMinusInfinity(const char* text) {
    return std::strcmp(text, "-Inf") == 0 || std::strcmp(text, "-inf") == 0;
}

} // namespace

// Host context.

void cALGORITHM::SetMusicInfo(const ZCMusicInfo& info) {
    // A field equal to kUnchanged leaves the stored value as it is, so a host can send a new tempo
    // without touching the time signature.
    auto take = [](auto given, auto& stored) {
        if (given != ZCMusicInfo::kUnchanged) stored = given;
    };
    take(info.fFirst, fMusicInfo.fFirst);
    take(info.fTempo, fMusicInfo.fTempo);
    take(info.fTimeSigDenominator, fMusicInfo.fTimeSigDenominator);
    take(info.fTimeSigNumerator, fMusicInfo.fTimeSigNumerator);
    // Called even when no field changed, so the hook must cope with a repeat of the same values.
    SetMusicInfoSelf();
}

void cALGORITHM::SetTimeCodeData(const sQuarviTimeCodeType& code) {
    fTimeCode = code;
    SetTimeCodeDataSelf(fTimeCode);
}

int cALGORITHM::MidiProcessInput(qrMIDI::QuarviMidiEvent& event) {
    bool passOn = true;
    // The hook sees the event before the automation manager. passOn starts as true, so a hook that
    // leaves it alone and returns 0 lets the event go on to control change handling.
    const int result = MidiProcessInputSelf(event, passOn);
    if (result != 0 || !passOn) return result;
    return fAutomationManager->MidiProcessControlChange(event);
}

// Messages between instances.

void cALGORITHM::RegisterMessageListener(cALGORITHM* algorithm) {
    if (algorithm == nullptr) return;
    MessageListenerRegistry& registry = Registry();
    std::unique_lock lock(registry.mutex);
    // There is no check for duplicates: an instance registered twice is in the list twice and gets
    // a message twice.
    registry.listeners.push_back(algorithm);
}

// Takes out one entry, the first that matches, so it pairs with one RegisterMessageListener call.
// An instance that is not listed changes nothing.
void cALGORITHM::UnregisterMessageListener(cALGORITHM* algorithm) {
    MessageListenerRegistry& registry = Registry();
    std::unique_lock lock(registry.mutex);
    auto found = std::find(registry.listeners.begin(), registry.listeners.end(), algorithm);
    if (found != registry.listeners.end()) registry.listeners.erase(found);
}

// Drops the entries of the given instance, however often it was registered. Other instances stay
// listed.
void cALGORITHM::unregisterAllMessageListener(cALGORITHM* algorithm) {
    MessageListenerRegistry& registry = Registry();
    std::unique_lock lock(registry.mutex);
    std::erase(registry.listeners, algorithm);
}

std::size_t cALGORITHM::CountMessageListeners() {
    MessageListenerRegistry& registry = Registry();
    std::shared_lock lock(registry.mutex);
    return registry.listeners.size();
}

// The sender is not skipped: if it is registered and its type fits, it receives its own message.
// What ReceiveMessage returns is not passed back.
void cALGORITHM::SendMessageToInstances(ZCFourCC target, ZCFourCC message, const char* data) const {
    const ZCFourCC all(kMessageToAll);
    MessageListenerRegistry& registry = Registry();
    // Held while delivering, so that no instance is unregistered (and deleted) meanwhile.
    std::shared_lock lock(registry.mutex);
    // Listeners run under the shared lock, so a ReceiveMessage hook must not register or
    // unregister: that needs the same mutex exclusively on the same thread.
    for (cALGORITHM* listener : registry.listeners)
        if (target == all || target == listener->GetAlgType()) listener->ReceiveMessage(data, message);
}

int cALGORITHM::ReceiveMessage(const char* data, ZCFourCC message) {
    // Does not wait for the parameter lock. A busy instance misses the message rather than holding
    // up the sender, which keeps the registry locked meanwhile.
    if (!fParamLock.tryobtain()) return kFailedToLockAlg;
    const int result = ReceiveMessageSelf(data, message);
    fParamLock.release();
    return result;
}

// Text entry.

int cALGORITHM::TranslateTextToState_Self(unsigned long index, const char* text, double& state) {
    (void)index;
    (void)text;
    (void)state;
    // 0 means "not handled here" and makes UpdateParamFromTextSelf try the text as a real-world
    // value. An override returns 1 once it has filled in the state.
    return 0;
}

int cALGORITHM::ValidateRealWorld(unsigned long index, double value) const {
    return fParams[index].ValidateRealWorld(value) ? 1 : 0;
}

int cALGORITHM::TranslateTextToRealWorld(unsigned long index, const char* text, double& value) {
    if (index >= fParams.size() || text == nullptr) return 0;
    if (IsMinusInfinity(text)) {
        // Minus infinity becomes the real-world value of the lowest state, a finite bottom of the
        // scale where the scale function gives one.
        value = StateToRealWorld(index, kMinState);
    } else {
        value = ZUStod(text);
        // With this flag a typed "6" and a typed "-6" both give -6.
        if (GetParamFlags(index).test(eFlagPositiveTextEntryToNegative)) value = -std::abs(value);
    }
    // Validation sees the value as typed and comes before limiting, so a refused entry is reported
    // as 0 instead of being pulled quietly into range.
    if (ValidateRealWorld(index, value) == 0) return 0;
    fParams[index].LimitRealWorld(value);
    return 1;
}

// Tries the text as a state first and as a real-world value second. A first result of 1 updates by
// state, 0 falls through to the second try, and other results end the call with null and leave the
// code in result for the caller.
cALGORITHM::Buffer* cALGORITHM::UpdateParamFromTextSelf(unsigned long index, const char* text,
                                                        ETranslateTextRetType& result) {
    double state = 0;
    result = TranslateTextToState_Self(index, text, state);
    if (result == 1) return UpdateParamState(index, state, true);
    if (result != 0) return nullptr;
    double value = 0;
    result = TranslateTextToRealWorld(index, text, value);
    return result == 1 ? UpdateParamRequestRealWorld(index, value) : nullptr;
}

} // namespace qrQuarviV12_6_0_140
