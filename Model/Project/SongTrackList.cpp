#include "Model/Project/SongTrackList.h"

#include <algorithm>
#include <utility>

#include "Model/Audio/Automator.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackTemplate.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Sonnery.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

using platform::MonitorGuard;

namespace {

constexpr uint32_t kTrackColors[16] = {0x428EBD, 0x5673BE, 0x6863C0, 0x8455BE, 0xA348BA, 0xB6429E,
                                       0xB43F71, 0xB53F41, 0xB56D41, 0xB49A44, 0xA9BC51, 0x78B941,
                                       0x4CAF44, 0x3BB45E, 0x38AD84, 0x38A8AA};

uint16_t effectCount(const TrackTemplate& track) {
    return track.bus() ? track.bus()->getEffectCount() : 0;
}

} // namespace

PWColor SongTrackList::getTrackColor(uint16_t index) {
    return PWColor::colorWithHex(kTrackColors[index % 16]);
}

std::shared_ptr<SoundLane> SongTrackList::addSoundLane() {
    const uint16_t count = song_.getTrackCount();
    if (count >= kMaxTracks) return nullptr;
    auto track = std::make_shared<SoundLane>();
    track->setTrackNumber(static_cast<uint16_t>(count + 1));
    track->autoSetName();
    track->setColor(getTrackColor(static_cast<uint16_t>(track->trackNumber() - 1)));
    track->addOutputBusNumber(1);
    {
        MonitorGuard lock(song_.tracksLock());
        song_.tracks().push_back(track);
    }
    platform::NotificationCenter::defaultCenter().post("trackListChanged");
    return track;
}

std::shared_ptr<MidiTrack> SongTrackList::addMidiTrackWithInstr(std::shared_ptr<Instrument> instr,
                                                                bool /*effects*/) {
    const uint16_t count = song_.getTrackCount();
    if (count >= kMaxTracks) return nullptr;
    auto track = std::make_shared<MidiTrack>();
    track->setTrackNumber(static_cast<uint16_t>(count + 1));
    auto bus = std::make_shared<SNBus>();
    Sonnery::sharedInstance().router().addBus(bus);
    track->setBus(std::move(bus));
    track->addOutputBusNumber(1);
    track->setInstr(instr, true);
    track->setName(track->getInstrName(instr.get()));
    track->setColor(getTrackColor(static_cast<uint16_t>(track->trackNumber() - 1)));
    {
        MonitorGuard lock(song_.tracksLock());
        song_.tracks().push_back(track);
    }
    platform::NotificationCenter::defaultCenter().post("trackListChanged");
    return track;
}

void SongTrackList::moveTrackNumber(uint16_t m, int16_t d) {
    {
        MonitorGuard lock(song_.tracksLock());
        auto& tracks = song_.tracks();
        const int64_t c = static_cast<int64_t>(tracks.size());
        if (m == 0 || (m == 1 && d < 0) || c < m || d == 0 || (d > 0 && m == c)) return;
        const int64_t step = d >= 1 ? 1 : -1;
        const int64_t target = std::clamp<int64_t>(static_cast<int64_t>(m) - 1 + d, 0, c - 1);
        Automator& automator = song_.automator();
        for (int64_t i = m - 1; i != target;) {
            const int64_t j = i + step;
            if (j < 0 || j >= c) break;
            auto& a = tracks[static_cast<size_t>(i)];
            auto& b = tracks[static_cast<size_t>(j)];
            const int32_t ti = static_cast<int32_t>((i + 1) * 100), tj = static_cast<int32_t>((j + 1) * 100);
            automator.swapTargetId(ti, tj);
            for (int32_t k = std::max(effectCount(*a), effectCount(*b)); k >= 1; --k)
                automator.swapTargetId(ti + k, tj + k);
            std::swap(a, b);
            tracks[static_cast<size_t>(i)]->setTrackNumber(static_cast<uint16_t>(i + 1));
            tracks[static_cast<size_t>(j)]->setTrackNumber(static_cast<uint16_t>(j + 1));
            i = j;
        }
    }
    platform::NotificationCenter::defaultCenter().post("trackListChanged");
}

void SongTrackList::deleteTrack(const std::shared_ptr<TrackTemplate>& track) {
    if (!track) return;
    const uint16_t n = track->trackNumber();
    if (track->solo()) song_.setTrackSolo(track, false);
    if (Sonnery* root = Sonnery::instanceIfCreated()) {
        root->player().stopSourcesWithTrackId(static_cast<int32_t>(track->trackId()), -1, -1, -1, 1);
        if (track->bus()) root->removeBus(track->bus().get());
    }
    track->setBus(nullptr);

    const bool wasSelectedMidi = song_.selectedMidiTrack() && song_.selectedMidiTrack() == track;
    if (song_.selectedTrack() == track) {
        if (song_.getTrackCount() <= 1) {
            song_.setSelectedTrack(nullptr);
            if (wasSelectedMidi) song_.setSelectedMidiTrack(nullptr);
        } else {
            auto next = song_.getTrackNumber(n == 1 ? 2 : static_cast<uint16_t>(n - 1));
            song_.setSelectedTrack(next);
            if (wasSelectedMidi) {
                auto midi = std::dynamic_pointer_cast<MidiTrack>(next);
                if (!midi) {
                    song_.setSelectedMidiTrack(nullptr);
                    MonitorGuard lock(song_.tracksLock());
                    for (const auto& t : song_.tracks()) {
                        if (t->trackNumber() == n) continue;
                        if ((midi = std::dynamic_pointer_cast<MidiTrack>(t))) break;
                    }
                }
                song_.setSelectedMidiTrack(midi);
            }
        }
    }

    MonitorGuard lock(song_.tracksLock());
    auto& tracks = song_.tracks();
    for (const auto& t : tracks)
        if (t->trackNumber() > n && t->trackNumber() != TrackTemplate::kNoTrackNumber)
            t->setTrackNumber(static_cast<uint16_t>(t->trackNumber() - 1));
    tracks.erase(std::remove(tracks.begin(), tracks.end(), track), tracks.end());
}

} // namespace tonaro
