/*
 * Holds the setters of the click settings and the list of output buses. A setter compares, stores
 * and then posts a notice through storeSetting, so observers read the new value and an unchanged
 * one stays silent. The bus methods change the list under busesLock_ and post after releasing it.
 * Loading and unloading pass on to the click instrument and do nothing while none is set.
 */
#include "Model/Audio/Metronome.h"

#include <algorithm>

#include "Model/Instr/Instrument.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

namespace {

constexpr const char* kSettingChanged = "settingChanged";
constexpr const char* kPlaybackChanged = "playbackChanged";
constexpr const char* kOutputBusChanged = "outputBusChanged";

} // namespace

template <typename T> void Metronome::storeSetting(T& field, T value, const char* notice) {
    // The early return keeps a control that writes back the value it was just told about from
    // starting another round of notices.
    if (field == value) return;
    field = value;
    platform::NotificationCenter::defaultCenter().post(notice);
}

void Metronome::setGain(float gain) {
    storeSetting(gain_, gain, kSettingChanged);
}

void Metronome::setPan(float pan) {
    storeSetting(pan_, pan, kSettingChanged);
}

void Metronome::setEnabledAtPlay(bool v) {
    storeSetting(enabledAtPlay_, v, kPlaybackChanged);
}

void Metronome::setEnabledAtRec(bool v) {
    storeSetting(enabledAtRec_, v, kPlaybackChanged);
}

void Metronome::setPunchIn(bool v) {
    storeSetting(punchIn_, v, kSettingChanged);
}

void Metronome::setPunchOut(bool v) {
    storeSetting(punchOut_, v, kSettingChanged);
}

void Metronome::setPreRoll(bool v) {
    storeSetting(preRoll_, v, kSettingChanged);
}

void Metronome::setCountInEnabled(bool v) {
    storeSetting(countInEnabled_, v, kSettingChanged);
}

void Metronome::setCountInAlways(bool v) {
    storeSetting(countInAlways_, v, kSettingChanged);
}

void Metronome::setCountInBars(uint8_t bars) {
    if (bars == countInBars_) return;
    // With 2 bars stored, a call with 0 leaves countInBars_ at 2 and clears countInEnabled_, so
    // countInBars() still answers 2.
    if (bars != 0)
        countInBars_ = bars;
    else
        countInEnabled_ = false;
    platform::NotificationCenter::defaultCenter().post(kSettingChanged);
}

void Metronome::load() {
    if (instr_) instr_->load();
}

void Metronome::unload() {
    if (instr_) instr_->unload();
}

void Metronome::postBusesChanged() const {
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(kSettingChanged);
    center.post(kOutputBusChanged);
}

void Metronome::addBus(std::shared_ptr<SNBus> bus) {
    if (!bus) return;
    {
        platform::MonitorGuard lock(busesLock_);
        // A bus already in the list is not added twice, yet the notices below go out in that case
        // too.
        if (std::find(buses_.begin(), buses_.end(), bus) == buses_.end()) buses_.push_back(std::move(bus));
    }
    // Posted outside the lock's scope, so observers do not run while busesLock_ is held here.
    postBusesChanged();
}

void Metronome::removeBus(const std::shared_ptr<SNBus>& bus) {
    if (!bus) return;
    {
        platform::MonitorGuard lock(busesLock_);
        buses_.erase(std::remove(buses_.begin(), buses_.end(), bus), buses_.end());
    }
    postBusesChanged();
}

void Metronome::removeAllBuses() {
    {
        platform::MonitorGuard lock(busesLock_);
        buses_.clear();
    }
    postBusesChanged();
}

std::optional<std::vector<std::shared_ptr<SNBus>>> Metronome::getBuses() const {
    platform::MonitorGuard lock(busesLock_);
    if (buses_.empty()) return std::nullopt;
    // The copy shares ownership of the buses: a caller can walk it without the lock while another
    // thread edits the list.
    return buses_;
}

} // namespace tonaro
