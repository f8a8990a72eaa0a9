#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "Model/Audio/Mixdown.h"

namespace tonaro {

class FileManager;
class Settings;
class Song;
class TrackTemplate;

/** Renders one track through the mixdown for a freeze: sets the mixdown's parameters from
    the settings and the user's own mixdown choices, and puts the user's tail, normalise,
    range and separate-tracks choices back when the rendering ends, fails or is cancelled.
    The caller checks the disk space, mutes the other tracks and shows the progress. */
class MixdownFreeze final {
public:
    MixdownFreeze(Mixdown& mixdown, const Settings& settings, Song& song);

    /** The freeze file of a track in `folder`: "<name> Freeze.wav" with the name made safe
        for file names, or its next free duplicate when that exists. */
    static std::filesystem::path getFreezePath(const FileManager& files, const std::filesystem::path& folder,
                                               const std::optional<std::string>& trackName);

    /** Starts rendering the track into `path`; `finish` runs after the file is written,
        `cancel` when the rendering is cancelled or fails, each after the user's choices are
        back. Answers the mixdown's start; unless it started, the choices are back and
        neither block is called. */
    Mixdown::StartOutcome start(const TrackTemplate& track, const std::filesystem::path& path,
                                std::function<void()> finish, std::function<void()> cancel);

private:
    /** The user's mixdown choices that a freeze overrides. */
    struct UserChoices {
        bool tailEnabled;
        bool normalize;
        bool rangeEnabled;
        bool separateTracks;
    };

    UserChoices userChoices() const;
    void applyFreezeChoices(const UserChoices& user);
    void setRange(const TrackTemplate& track, const UserChoices& user);
    static void restore(Mixdown& mixdown, const UserChoices& user);

    Mixdown& mixdown_;
    const Settings& settings_;
    Song& song_;
};

} // namespace tonaro
