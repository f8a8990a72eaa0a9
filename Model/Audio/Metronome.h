#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Sync.h"

namespace tonaro {

class Instrument;
class SNBus;

/** The metronome's settings (click level and pan, when it clicks, count-in, pre-roll,
    punch in and out), its click instrument (base key 24 the bar's first beat, 25 the
    other beats) and the output buses it plays on. The settings are plain fields written
    on the main thread and read by the playback thread; only the bus list is locked. */
class Metronome {
public:
    Metronome() = default;
    virtual ~Metronome() = default;
    Metronome(const Metronome&) = delete;
    Metronome& operator=(const Metronome&) = delete;

    // Settings; setters store a changed value and post "settingChanged"

    float gain() const { return gain_; }
    void setGain(float gain);
    float pan() const { return pan_; }
    void setPan(float pan);
    /** Setters post "playbackChanged". */
    bool enabledAtPlay() const { return enabledAtPlay_; }
    void setEnabledAtPlay(bool v);
    bool enabledAtRec() const { return enabledAtRec_; }
    void setEnabledAtRec(bool v);
    bool punchIn() const { return punchIn_; }
    void setPunchIn(bool v);
    bool punchOut() const { return punchOut_; }
    void setPunchOut(bool v);
    bool preRoll() const { return preRoll_; }
    void setPreRoll(bool v);
    bool countInEnabled() const { return countInEnabled_; }
    void setCountInEnabled(bool v);
    bool countInAlways() const { return countInAlways_; }
    void setCountInAlways(bool v);
    uint8_t countInBars() const { return countInBars_; }
    /** 0 switches the count-in off and keeps the stored bar count. */
    void setCountInBars(uint8_t bars);

    // Click instrument

    const std::shared_ptr<Instrument>& instr() const { return instr_; }
    void setInstr(std::shared_ptr<Instrument> instr) { instr_ = std::move(instr); }
    /** Loads or frees the instrument's samples. */
    void load();
    void unload();

    // Output buses; changes post "settingChanged" and "outputBusChanged"

    /** Once per bus; nothing for nullptr. */
    void addBus(std::shared_ptr<SNBus> bus);
    void removeBus(const std::shared_ptr<SNBus>& bus);
    void removeAllBuses();
    /** A copy of the list; none when it is empty. */
    std::optional<std::vector<std::shared_ptr<SNBus>>> getBuses() const;

private:
    template <typename T> void storeSetting(T& field, T value, const char* notice);
    void postBusesChanged() const;

    std::shared_ptr<Instrument> instr_;
    std::vector<std::shared_ptr<SNBus>> buses_; // guarded by busesLock_
    mutable platform::MonitorLock busesLock_;
    float gain_ = 0.2f;
    float pan_ = 0.0f;
    bool enabledAtPlay_ = false;
    bool enabledAtRec_ = false;
    bool punchIn_ = false;
    bool punchOut_ = false;
    bool preRoll_ = false;
    bool countInEnabled_ = true;
    bool countInAlways_ = true;
    uint8_t countInBars_ = 1;
};

} // namespace tonaro
