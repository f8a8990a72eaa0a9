#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Model/Project/TrackTemplate.h"

namespace tonaro {

class AudioRegion;
class SNAudioFileWriter;
class SNSound;

/** The track kind that plays audio regions and records one audio input: the input and its
    monitoring and metering in the engine's input monitor, the audio region edits that
    depend on sample rate and stretch, the event list (type 0 at each region's start, type 1
    where its release begins, idNumber = 1-based region index) and the choice of which
    regions share a time-stretch cache. Edits come from the main thread. */
class SoundLane : public TrackTemplate {
public:
    SoundLane();
    ~SoundLane() override;

    std::string description() const override;

    /** 0 device input, 1 Audiobus port, 2 inter-app node, 3 Audio Unit node. */
    int32_t inputType() const { return inputType_; }
    /** First device channel, port id or node id (0 = no node) by inputType(). */
    uint32_t inputId() const { return inputId_; }
    bool stereo() const { return stereo_; }
    /** Moves monitoring and metering to the new input and updates name and icon. */
    void setInputType(int32_t type, uint32_t inputId, bool stereo, bool connect, bool force);

    /** The input is monitored into the track's bus. */
    bool isMonitoring() const { return monitoring_; }
    void setMonitoring(bool monitoring, bool updateUI);
    /** Keeps the monitoring route on the new bus. */
    void setBus(std::shared_ptr<SNBus> bus) override;
    /** Names the track "Audio Track n". */
    void autoSetName();
    /** For an Audiobus input: the source's name becomes the track name ("Audio Track n" for
        a track without a name when the source has none). Minimal form: no source icons. */
    void updateAudiobusNameAndIcon();

    /** Path of the take being recorded; empty optional when not recording. */
    const std::optional<std::string>& audioRecPath() const { return audioRecPath_; }
    void setAudioRecPath(std::optional<std::string> path) { audioRecPath_ = std::move(path); }
    /** Any thread: a copy, as a recording's start or end on another thread may replace it meanwhile. */
    std::shared_ptr<SNAudioFileWriter> audioFileWriter() const { return audioFileWriter_.load(); }
    void setAudioFileWriter(std::shared_ptr<SNAudioFileWriter> writer) {
        audioFileWriter_.store(std::move(writer));
    }
    /** The track whose frozen rendering this track plays. */
    std::shared_ptr<TrackTemplate> freezesTrack() const { return freezesTrack_.lock(); }
    void setFreezesTrack(const std::shared_ptr<TrackTemplate>& track) { freezesTrack_ = track; }

    /** Creates and adds a region; a recording region gets its events when the take ends. */
    std::shared_ptr<AudioRegion> addRegionAtTick(uint32_t tick, uint32_t length, std::shared_ptr<SNSound> sound,
                                                 bool recording);
    /** Adds a region set up before it joins the lane, as the region views read it on the main thread. */
    std::shared_ptr<AudioRegion> addWholeRegion(std::shared_ptr<AudioRegion> region);
    /** Opens the file as the region's sound; the region takes the file's name either way.
        Both forms change the region under regionsLock(): a take is completed on a queue of
        its own while the playback thread reads the lane's regions. */
    bool setRegion(AudioRegion& region, const std::string& soundPath, float songTempo);
    /** In-point in frames (truncated), length and exact length in ticks. */
    void setRegion(AudioRegion& region, float inPoint, uint32_t length);

    /** Moves the start of the selected regions, keeping their audio in place. */
    uint16_t changeSelectedRegionOffsetBy(int32_t ticks, float secPerTick);
    /** Moves the end of the selected regions, at most to the end of the stretched sound. */
    uint16_t changeSelectedRegionLengthBy(int32_t ticks, float secPerTick);
    /** Time-stretches the selected regions by dragging their start or end. */
    uint16_t stretchSelectedRegionsBy(int32_t ticks, bool start, float secPerTick);
    uint16_t changeSelectedRegionGainBy(float d) override;
    uint16_t changeSelectedRegionAttackBy(int32_t d) override;
    uint16_t changeSelectedRegionReleaseBy(int32_t d) override;

    /** Rebuilds the events and the cache sharing, then the base step. */
    void calculateEventsAndNotify(bool notify) override;
    /** The region plays: the rebuild gives it events and updates its caches. */
    static bool makesEvents(const AudioRegion& region);
    /** Deletes regions without a sound or whose sound has no file name. */
    void deleteEmptyRegions();

private:
    /** The input change itself (steps before the connection of an inter-app node). */
    void switchInput(int32_t type, uint32_t inputId, bool stereo);
    /** The inter-app node's icon and, on an empty track, its name. */
    void takeInterAppNameAndIcon();
    /** Runs `edit` on each selected audio region under the region-list lock, then rebuilds
        the events when any was edited; answers how many were. */
    uint16_t editSelectedAudioRegions(const std::function<void(AudioRegion&)>& edit);
    void switchMonitoringOff();

    int32_t inputType_ = 0;
    uint32_t inputId_ = 0;
    bool stereo_ = false;
    bool monitoring_ = false;
    std::optional<std::string> audioRecPath_;
    std::atomic<std::shared_ptr<SNAudioFileWriter>> audioFileWriter_;
    std::weak_ptr<TrackTemplate> freezesTrack_; // the frozen track holds this lane: no cycle
};

} // namespace tonaro
