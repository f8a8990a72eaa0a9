/*
 * Keeps one track's regions, playback cursor, name and mixer state, and passes mixer changes on to
 * the engine bus when one is set. Region edits run under the recursive regions lock and trust each
 * region's own selected flag, so no separate selection list exists. Gain and pan live in the bus
 * itself, while mute, the output numbers and the freezing track are held here and combined with
 * it. Changes that listeners must hear about are posted as notices for later, after the locks
 * taken here are released. Editing content only marks the event cursor invalid;
 * setEventCursorToPos makes it usable again.
 */
#include "Model/Project/TrackTemplate.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Model/Audio/AudioController.h"
#include "Model/File/FileManager.h"
#include "Model/Project/FormatText.h"
#include "Model/Project/MainTurnNotices.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/RegionTemplate.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Sonnery.h"
#include "platform/Localize.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

using platform::postLater;

namespace {

using platform::MonitorGuard;
using platform::QueuePriority;

// Equals -180 dB. Testing against it first also keeps zero and negative gains away from log10.
constexpr float kSilentGain = 1e-9f;
// Dropping a decimal here keeps the text at six characters: "-99.90", then "-100.0".
constexpr float kOneDecimalBelowDb = -99.9f;

std::atomic<uint32_t> gNextTrackId{1};

bool lessByCompare(const std::shared_ptr<RegionTemplate>& a, const std::shared_ptr<RegionTemplate>& b) {
    return a->compare(*b) < 0;
}

/** The selected region whose key beats `bound` and every key before it (the first on ties). */
template <typename Key, typename Beats>
std::shared_ptr<RegionTemplate> firstSelectedBeating(const TrackTemplate::RegionList& regions, uint32_t bound,
                                                     Key key, Beats beats) {
    // Stays null when no region is selected or none beats the starting bound.
    std::shared_ptr<RegionTemplate> best;
    for (const auto& r : regions)
        if (r->selected() && beats(key(*r), bound)) {
            best = r;
            // Tightening the bound with a strict comparison is what lets the earliest region in
            // the list win a tie.
            bound = key(*r);
        }
    return best;
}

/** v clamped into 0..hi (0 when hi is negative). */
uint32_t clampTicks(int64_t v, int64_t hi) {
    // The upper limit is applied first and zero last, so a negative hi ends at 0 instead of
    // wrapping to a huge unsigned value.
    return uint32_t(std::max<int64_t>(0, std::min(v, hi)));
}

} // namespace

TrackTemplate::TrackTemplate() : trackId_(getNewTrackId()) {
    outputBusNumbers_.reserve(1);
}

TrackTemplate::~TrackTemplate() = default;

uint32_t TrackTemplate::getNewTrackId() {
    // Relaxed order is enough because callers need distinct numbers only; the counter publishes no
    // other data.
    return gNextTrackId.fetch_add(1, std::memory_order_relaxed);
}

std::string TrackTemplate::getStringForVolume(float gain) {
    if (gain < kSilentGain) return "-∞";
    // A gain of 0.5 gives about -6.02 dB, and 1.0 gives 0.00.
    const float db = 20.0f * std::log10(gain);
    return formatText(db < kOneDecimalBelowDb ? "%.01f" : "%.02f", double(db));
}

std::string TrackTemplate::getStringForPan(float pan) {
    if (pan == 0.0f) return platform::L("C");
    if (pan == -1.0f) return platform::L("L");
    if (pan == 1.0f) return platform::L("R");
    // The fraction is cut off, not rounded: -0.257 becomes 25 and the left suffix.
    const int percent = int(std::fabs(pan) * 100.0f);
    return formatText("%i%s", percent, platform::L(pan < 0.0f ? "L" : "R").c_str());
}

std::string TrackTemplate::describeTrackFields(const char* className) const {
    size_t regionCount;
    {
        // Held just for the count, so regionsLock_ is free again before name() takes its own lock.
        MonitorGuard lock(regionsLock_);
        regionCount = regions_.size();
    }
    const std::optional<std::string> name = this->name();
    return formatText("<%s #%u | ID = %u | Name = %s | %lu regions | %lu events | eventCursor=%u", className,
                      unsigned(trackNumber()), trackId_, name ? name->c_str() : "(null)",
                      (unsigned long)regionCount, (unsigned long)events_.size(), eventCursor());
}

std::string TrackTemplate::description() const {
    return describeTrackFields("TrackTemplate") + ">";
}

void TrackTemplate::setTrackNumber(uint16_t number) {
    if (number != trackNumber()) trackNumber_.store(number, std::memory_order_relaxed);
}

void TrackTemplate::setName(const std::optional<std::string>& name) {
    // The stored name is the file-safe form, so a requested name that getValidFileName alters
    // passes this check on every call and posts again.
    if (name == this->name()) return;
    std::optional<std::string> valid = FileManager::sharedInstance().getValidFileName(name);
    {
        std::lock_guard guard(nameLock_);
        name_ = std::move(valid);
    }
    postLater("trackNameChanged", QueuePriority::Low);
}

void TrackTemplate::setMute(bool mute) {
    mute_.store(mute, std::memory_order_relaxed);
    // mute_ keeps the track's own choice; the bus gets the combination, so unmuting a frozen track
    // leaves its bus silent.
    if (const auto bus = bus_.load()) bus->setMute(mute || frozenByTrack_.load());
}

void TrackTemplate::setFrozenByTrack(std::shared_ptr<TrackTemplate> track) {
    if (track == frozenByTrack_.load()) return;
    // Read before the move below empties the parameter.
    const bool frozen = track != nullptr;
    frozenByTrack_.store(std::move(track));
    // mute_ is untouched by freezing, so clearing the frozen track brings back the mute state
    // chosen before or meanwhile.
    if (const auto bus = bus_.load()) bus->setMute(mute() || frozen);
}

void TrackTemplate::setBus(std::shared_ptr<SNBus> bus) {
    if (bus == bus_.load()) return;
    // Stored before the list is locked: an output number added concurrently is either already in
    // the list walked below or its adder sees the new bus.
    bus_.store(bus);
    if (!bus) return;
    MonitorGuard lock(outputBusNumbersLock_);
    // Numbers without an output bus at this moment are skipped but stay listed.
    for (uint8_t number : outputBusNumbers_)
        if (auto output = AudioController::sharedInstance().getOutputBusNumber(number)) bus->addOutputBus(output);
}

MainTurnNotices& TrackTemplate::volumePanNotices() {
    // Allocated once and not deleted, so tracks destroyed late in shutdown still hold a valid
    // reference.
    static auto* notices = new MainTurnNotices("trackVolumePanChanged", MainTurnNotices::BySender{});
    return *notices;
}

void TrackTemplate::setVolume(float gain) {
    const auto bus = bus_.load();
    // The bus is the only store for the gain, so without a bus the value is dropped.
    if (!bus || gain == bus->gain()) return;
    bus->setGain(gain);
    volumePanChanged_.changed();
}

void TrackTemplate::setPan(float pan) {
    if (pan < -1.0f)
        pan = -1.0f;
    else if (pan > 1.0f)
        pan = 1.0f;
    else
        pan = std::round(pan * 100.0f) * 0.01f;
    const auto bus = bus_.load();
    // Compared after rounding: with the bus at 0.25, a request for 0.252 changes nothing and posts
    // nothing.
    if (!bus || pan == bus->pan()) return;
    bus->setPan(pan);
    volumePanChanged_.changed();
}

void TrackTemplate::addOutputBusNumber(uint8_t number) {
    {
        MonitorGuard lock(outputBusNumbersLock_);
        // A repeated number is not listed twice, yet the connection below is still tried, which
        // links an output that was unavailable on the first call.
        if (std::find(outputBusNumbers_.begin(), outputBusNumbers_.end(), number) == outputBusNumbers_.end())
            outputBusNumbers_.push_back(number);
        auto output = AudioController::sharedInstance().getOutputBusNumber(number);
        const auto bus = bus_.load();
        if (output && bus && !bus->hasOutputBus(output.get(), false)) bus->addOutputBus(output);
    }
    postLater("trackIOChanged", QueuePriority::Low);
}

void TrackTemplate::removeOutputBusNumber(uint8_t number) {
    {
        MonitorGuard lock(outputBusNumbersLock_);
        // List and connection change under one lock, so setBus cannot reconnect a number that is
        // being removed.
        std::erase(outputBusNumbers_, number);
        auto output = AudioController::sharedInstance().getOutputBusNumber(number);
        if (const auto bus = bus_.load(); output && bus) bus->removeOutputBus(output.get());
    }
    postLater("trackIOChanged", QueuePriority::Low);
}

std::vector<uint8_t> TrackTemplate::getOutputBusNumbers() const {
    MonitorGuard lock(outputBusNumbersLock_);
    return outputBusNumbers_;
}

// Regions

void TrackTemplate::addRegion(std::shared_ptr<RegionTemplate> region) {
    if (!region) return;
    MonitorGuard lock(regionsLock_);
    regions_.push_back(std::move(region));
    // A stable sort places the new region after those that compare equal to it.
    std::stable_sort(regions_.begin(), regions_.end(), lessByCompare);
}

void TrackTemplate::deleteRegion(const std::shared_ptr<RegionTemplate>& region) {
    if (!region) return;
    MonitorGuard lock(regionsLock_);
    // Matches by pointer identity; a region that is not listed leaves the list as it was.
    std::erase(regions_, region);
}

void TrackTemplate::deleteRegions(const RegionList& regions) {
    if (regions.empty()) return;
    MonitorGuard lock(regionsLock_);
    std::erase_if(regions_, [&](const std::shared_ptr<RegionTemplate>& r) {
        return std::find(regions.begin(), regions.end(), r) != regions.end();
    });
}

void TrackTemplate::sortRegions() {
    MonitorGuard lock(regionsLock_);
    std::stable_sort(regions_.begin(), regions_.end(), lessByCompare);
}

uint32_t TrackTemplate::getNumSelectedRegions() const {
    MonitorGuard lock(regionsLock_);
    return uint32_t(std::count_if(regions_.begin(), regions_.end(), [](const auto& r) { return r->selected(); }));
}

TrackTemplate::RegionList TrackTemplate::getSelectedRegions() const {
    MonitorGuard lock(regionsLock_);
    RegionList selected;
    for (const auto& r : regions_)
        if (r->selected()) selected.push_back(r);
    return selected;
}

std::shared_ptr<RegionTemplate> TrackTemplate::getFirstSelectedRegion() const {
    MonitorGuard lock(regionsLock_);
    // The whole list is searched because moving regions does not re-sort it. Positions at or above
    // the starting bound are not found.
    return firstSelectedBeating(regions_, 0x7FFFFFFF, [](const RegionTemplate& r) { return r.pos(); }, std::less<>());
}

std::shared_ptr<RegionTemplate> TrackTemplate::getLastSelectedRegion() const {
    MonitorGuard lock(regionsLock_);
    // With selected regions 0..480 and 240..480, both end at 480 and the first listed is returned.
    // A region ending at 0 does not beat the bound.
    return firstSelectedBeating(
        regions_, 0, [](const RegionTemplate& r) { return r.pos() + r.length(); }, std::greater<>());
}

uint32_t TrackTemplate::getRealLength() const {
    MonitorGuard lock(regionsLock_);
    // The last region by position need not end last: 0..4000 and 1000..2000 give 4000.
    uint32_t end = 0;
    for (const auto& r : regions_)
        end = std::max(end, r->pos() + r->length());
    return end;
}

std::shared_ptr<RegionTemplate> TrackTemplate::getRecordingRegion() const {
    MonitorGuard lock(regionsLock_);
    for (const auto& r : regions_)
        if (r->recording()) return r;
    return nullptr;
}

void TrackTemplate::selectAllRegions() {
    MonitorGuard lock(regionsLock_);
    for (const auto& r : regions_)
        r->setSelected(true);
}

void TrackTemplate::deselectAllRegions() {
    MonitorGuard lock(regionsLock_);
    for (const auto& r : regions_)
        r->setSelected(false);
}

bool TrackTemplate::selectRegionAtTick(uint32_t tick) {
    MonitorGuard lock(regionsLock_);
    // Both ends count, so at tick 480 regions 0..480 and 480..960 both match and the earlier
    // listed one is taken. Other selections stay.
    for (const auto& r : regions_)
        if (r->pos() <= tick && tick <= r->pos() + r->length()) {
            r->setSelected(true);
            return true;
        }
    return false;
}

void TrackTemplate::nameAllRegions(const std::optional<std::string>& name) {
    MonitorGuard lock(regionsLock_);
    for (const auto& r : regions_)
        r->setName(name, false);
}

template <typename Edit> uint16_t TrackTemplate::editSelectedRegions(Edit&& edit) {
    // Held across all edits. The callback may call other region methods on this thread, but must
    // not add, remove or sort regions, as that would upset the loop.
    MonitorGuard lock(regionsLock_);
    uint16_t count = 0;
    for (const auto& r : regions_)
        if (r->selected()) {
            edit(*r);
            // Counts selected regions, including those whose value the clamp left unchanged.
            ++count;
        }
    return count;
}

uint16_t TrackTemplate::moveSelectedRegionsByTicks(int32_t d) {
    if (d == 0) return 0;
    const uint16_t count = editSelectedRegions([d](RegionTemplate& r) { r.moveByTicks(d); });
    // Called once regionsLock_ is released, since an override that takes eventsLock() has to take
    // it before regionsLock().
    if (count != 0) calculateEventsAndNotify(true);
    return count;
}

uint16_t TrackTemplate::changeSelectedRegionGainBy(float d) {
    if (d == 0.0f) return 0;
    MonitorGuard lock(regionsLock_);
    SNPlayer& player = Sonnery::sharedInstance().player();
    uint16_t count = 0;
    // Walks by index, unlike the other edits, because the player addresses a region by its place
    // in the list; the lock keeps that place fixed.
    for (size_t i = 0; i < regions_.size(); ++i) {
        RegionTemplate& r = *regions_[i];
        if (!r.selected()) continue;
        r.setGain(std::clamp(r.gain() + d, 0.0f, 1.0f));
        player.changeTrack(int32_t(trackId_), int32_t(i + 1), r.gain()); // note id: 1-based region index
        ++count;
    }
    return count;
}

uint16_t TrackTemplate::changeSelectedRegionAttackBy(int32_t d) {
    if (d == 0) return 0;
    return editSelectedRegions([d](RegionTemplate& r) {
        // Signed 64-bit arithmetic lets the sum go below zero before clamping. With length 960 and
        // release 240, attack 600 plus 200 stops at 720; attack 100 minus 300 stops at 0.
        r.setAttackTicks(clampTicks(int64_t(r.attackTicks()) + d, int64_t(r.length()) - int64_t(r.releaseTicks())));
    });
}

uint16_t TrackTemplate::changeSelectedRegionReleaseBy(int32_t d) {
    if (d == 0) return 0;
    return editSelectedRegions([d](RegionTemplate& r) {
        // The sign is reversed: release 240 with d = 100 becomes 140, and d = -100 makes it 340 if
        // the attack leaves room.
        r.setReleaseTicks(clampTicks(int64_t(r.releaseTicks()) - d, int64_t(r.length()) - int64_t(r.attackTicks())));
    });
}

// Sequencer events

void TrackTemplate::calculateEventsAndNotify(bool notify) {
    setEventCursorInvalid(true);
    if (notify) postLater("trackContentChanged", QueuePriority::Default);
}

void TrackTemplate::setEventCursorToPos(uint32_t tick) {
    platform::SemaphoreGuard lock(eventsLock_);
    // Finding the next event relies on the events being in position order. For positions 0, 240
    // and 480, tick 241 gives index 2 and tick 500 gives 3, the end.
    const auto next =
        std::find_if(events_.begin(), events_.end(), [tick](const auto& e) { return e->pos() >= tick; });
    setEventCursor(uint32_t(next - events_.begin()));
    // Cleared after the cursor is stored and still under eventsLock_, so a lock holder does not
    // see a valid flag with the old index.
    setEventCursorInvalid(false);
}

} // namespace tonaro
