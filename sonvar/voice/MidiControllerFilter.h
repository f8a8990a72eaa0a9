#pragma once
// The component that lets a slot or a layer ignore selected MIDI controllers: the processors
// below see the filter's own monitor, in which the filtered controllers hold neutral values.

#include <atomic>
#include <cstdint>

#include "sonvar/core/Component.h"

namespace Sonvar {

class MIDIMonitor;

/** Parameters 1..10 switch the groups. `setParameter`, `filterMonitor` and the copies run on the
    audio thread; `ensureMonitor` makes the own monitor on the control side and publishes it once. */
class MidiControllerFilter final : public Component<MidiControllerFilter> {
public:
    static constexpr int32_t kGroups = 10;
    static constexpr int32_t kChannels = 16;
    static constexpr int32_t kProgramChange = 10;

    struct Group {
        int32_t id;
        const char16_t* title;
        const char* key;
        int32_t controllers[5];
        int32_t controllerCount;
        float neutral;
    };
    static const Group kGroupTable[kGroups];

    MidiControllerFilter() = default;
    ~MidiControllerFilter() override;
    MidiControllerFilter(const MidiControllerFilter&) = delete;
    MidiControllerFilter& operator=(const MidiControllerFilter&) = delete;

    /** Ids outside 1..10 are ignored; a changed mask refreshes the filtered controllers. */
    void setParameter(int32_t id, double normalized) override;
    double getParameter(int32_t id) override { return (mask_ >> id) & 1 ? 1.0 : 0.0; }
    int32_t mask() const { return mask_; }
    /** Control side: the own monitor, once filtering is on. */
    void ensureMonitor();
    MIDIMonitor* ownMonitor() const { return own_.load(std::memory_order_acquire); }
    /** Replaces `*monitor` by the own filtered one while filtering is on; answers whether the
        monitor handed out changed. `channel` -1 for all. */
    bool filterMonitor(MIDIMonitor** monitor, int32_t channel);
    /** The value the own monitor holds for `value` of the controller. */
    float filtered(int32_t number, float value) const;

private:
    void sync(MIDIMonitor& source, int32_t channel);
    void copyChannel(MIDIMonitor& source, int32_t channel);
    void updateChannel(MIDIMonitor& source, int32_t channel);
    void refreshGroup(int32_t id);

    std::atomic<MIDIMonitor*> own_{nullptr};
    MIDIMonitor* inUse_ = nullptr;
    MIDIMonitor* source_ = nullptr;
    int32_t seenSerial_[kChannels] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int32_t mask_ = 0;
};

} // namespace Sonvar
