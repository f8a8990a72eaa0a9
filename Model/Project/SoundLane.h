#pragma once

#include <cstdint>

#include "Model/Project/TrackTemplate.h"

namespace tonaro {

/** The track kind that plays audio regions and records one audio input. Minimal form: the
    input and the monitoring state that the song reads and switches; input connection,
    region edits and event building come with the audio track. */
class SoundLane : public TrackTemplate {
public:
    SoundLane();
    ~SoundLane() override;

    std::string description() const override;

    /** 0 device input, 1 Audiobus port, 2 inter-app node, 3 Audio Unit node. */
    int32_t inputType() const { return inputType_; }
    uint32_t inputId() const { return inputId_; }
    bool stereo() const { return stereo_; }
    /** Minimal form: stores the input. */
    void setInputType(int32_t type, uint32_t inputId, bool stereo, bool connect, bool force);

    /** The input is monitored into the track's bus. */
    bool isMonitoring() const { return monitoring_; }
    /** Minimal form: stores the state. */
    void setMonitoring(bool monitoring, bool updateUI);

private:
    int32_t inputType_ = 0;
    uint32_t inputId_ = 0;
    bool stereo_ = false;
    bool monitoring_ = false;
};

} // namespace tonaro
