#pragma once

#include <cstdint>
#include <functional>

namespace tonaro {

class Metronome;
class Project;
class Settings;
class Song;

/** What the bars' tool popups change: the project with its song, the settings, the
    metronome and the transport. A missing one is the shared one; tests give their own. */
struct ToolPopupServices {
    Project* project = nullptr;
    Settings* settings = nullptr;
    Metronome* metronome = nullptr;
    /** Whether the sequencer plays; the shared sequencer's when empty. */
    std::function<bool()> playing;
    /** Starts or stops the sequencer; the shared sequencer's when empty. */
    std::function<void(bool)> setPlaying;
    /** A background save with an undo type and a track number; the project's when empty. */
    std::function<void(int32_t, uint16_t)> saveWithUndoType;

    /** The shared services but for this project. */
    static ToolPopupServices forProject(Project& project) {
        ToolPopupServices services;
        services.project = &project;
        return services;
    }

    Project& theProject() const;
    Song& song() const;
    Settings& theSettings() const;
    Metronome& theMetronome() const;
    bool isPlaying() const;
    void play(bool on) const;
    void save(int32_t undoType, uint16_t trackNumber) const;
};

} // namespace tonaro
