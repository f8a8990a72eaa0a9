#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace tonaro {

class EditRefusalWhileRebuilding;
class Metronome;
class PopupView;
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
    /** Whether the song is being rebuilt; the project's rebuilds when empty. */
    std::function<bool()> rebuilding;
    /** Shows the popup that tells a refused edit; in front of the popups on screen when empty. */
    std::function<void(std::shared_ptr<PopupView>)> showPopup;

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
    /** Main thread: tells the user and answers true while the song is being rebuilt. */
    bool refusedWhileRebuilding() const;
    /** Any thread: the refusal refusedWhileRebuilding() asks, for a gesture to keep. */
    EditRefusalWhileRebuilding editRefusal() const;
};

} // namespace tonaro
