#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tonaro {

class Project;
class SNAudioBus;
class Song;
class TrackTemplate;

/** One pass of the project's Audiobus track following: an armed, monitored audio track for
    each audio source of the connection and an armed MIDI track for each of its MIDI
    inputs (found tracks take the source's current name), then the deletion of such tracks
    without regions whose source has gone. Each track added or deleted is saved as an undo
    step; the first track added is selected. The sources are read once, at construction. */
class AudiobusTrackSync final {
public:
    AudiobusTrackSync(Project& project, SNAudioBus& bus);

    void run();

private:
    void followAudioPorts();
    void addAudioTrackForPort(uint32_t port);
    void followMidiPorts();
    void addMidiTrackForPort(uint32_t port, const std::string& name);
    void deleteVacatedTracks();
    /** Audiobus tracks without regions whose source is neither connected nor listed. */
    std::vector<std::shared_ptr<TrackTemplate>> findVacatedTracks() const;
    bool isVacated(const TrackTemplate& track) const;
    void selectIfFirst(const std::shared_ptr<TrackTemplate>& track);

    Project& project_;
    Song& song_;
    SNAudioBus& bus_;
    const std::vector<uint32_t> audioPorts_;
    const std::vector<uint32_t> midiPorts_;
    bool selected_ = false;
};

} // namespace tonaro
