#pragma once
// The steps a user takes in the headless app, drawn at random: what each step is, which of them
// a walk draws, and the walk's seed, length and pauses, read from the environment
// (TONARO_WALK_SEED, TONARO_WALK_STEPS, TONARO_WALK_GAP_MS, TONARO_WALK_TRACKS,
// TONARO_WALK_KINDS) so that `make fuzz`
// walks longer than `make test`.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace tonaro::test {

/** One thing the user does through a view's own entry point. */
enum class WalkStep {
    Undo,             // the tool bar's Undo, after the edits of its burst
    Redo,             // the tool bar's Redo, alone in its burst
    Mute,             // a track header's mute
    Solo,             // a track header's solo
    Volume,           // a mixer strip's fader, dragged
    Import,           // an audio file added from the media browser onto the audio track
    ImportNewTrack,   // the same onto a MIDI track: a new audio track
    FreezeOrUnfreeze, // the audio track header's freeze button
    SwitchProject,    // the other project opened from the media browser
    TakeTempo,        // the audio editor's tempo popup, answered
    EditFreezeTrack,  // the audio editor's Reverse on the freeze track's audio
    EditBesideUndo,   // Undo or Redo tapped, then an edit in the user's pause
    ExtraUndoTaps,    // more Undo taps than the history holds, in quick succession
};

struct WalkStepName {
    WalkStep step;
    const char* name;
};
inline constexpr WalkStepName kWalkStepNames[] = {
    {WalkStep::Undo, "undo"},
    {WalkStep::Redo, "redo"},
    {WalkStep::Mute, "mute"},
    {WalkStep::Solo, "solo"},
    {WalkStep::Volume, "volume"},
    {WalkStep::Import, "import"},
    {WalkStep::ImportNewTrack, "import-new-track"},
    {WalkStep::FreezeOrUnfreeze, "freeze"},
    {WalkStep::SwitchProject, "switch"},
    {WalkStep::TakeTempo, "take-tempo"},
    {WalkStep::EditFreezeTrack, "edit-freeze-track"},
    {WalkStep::EditBesideUndo, "edit-beside-undo"},
    {WalkStep::ExtraUndoTaps, "extra-undo-taps"},
};

inline const char* nameOf(WalkStep step) {
    for (const WalkStepName& n : kWalkStepNames)
        if (n.step == step) return n.name;
    return "?";
}

/** The steps a walk draws unless TONARO_WALK_KINDS names others ("all": every one). A step
    joins this list once the app holds it. */
inline const std::vector<WalkStep> kWalkStepsHeld = {
    WalkStep::Undo,
    WalkStep::Redo,
    WalkStep::Mute,
    WalkStep::Solo,
    WalkStep::Volume,
    WalkStep::Import,
    WalkStep::ImportNewTrack,
    WalkStep::FreezeOrUnfreeze,
    WalkStep::SwitchProject,
    WalkStep::EditFreezeTrack,
    WalkStep::EditBesideUndo,
    WalkStep::ExtraUndoTaps,
    WalkStep::TakeTempo,
};

/** How long and how a walk goes. */
struct WalkPlan {
    uint32_t seed = 233;
    int steps = 40;
    int longestGapMs = 500;
    int tracks = 24; // of each project
    std::vector<WalkStep> kinds = kWalkStepsHeld;

    std::string describe() const {
        std::ostringstream text;
        text << "seed " << seed << ", " << steps << " steps, " << tracks << " tracks, gaps up to "
             << longestGapMs << " ms, steps";
        for (WalkStep k : kinds)
            text << ' ' << nameOf(k);
        return text.str();
    }
};

/** The names in `list` ("mute,undo" or "all"); unknown names are left out. */
inline std::vector<WalkStep> walkStepsNamed(const std::string& list) {
    std::vector<WalkStep> steps;
    std::stringstream names(list);
    for (std::string name; std::getline(names, name, ',');)
        for (const WalkStepName& n : kWalkStepNames)
            if (name == n.name || name == "all") steps.push_back(n.step);
    return steps;
}

/** The plan `fallback` with what the environment sets instead. */
inline WalkPlan walkPlanFromEnvironment(WalkPlan fallback = {}) {
    if (const char* seed = std::getenv("TONARO_WALK_SEED"))
        fallback.seed = uint32_t(std::strtoul(seed, nullptr, 10));
    if (const char* steps = std::getenv("TONARO_WALK_STEPS")) fallback.steps = std::atoi(steps);
    if (const char* gap = std::getenv("TONARO_WALK_GAP_MS")) fallback.longestGapMs = std::atoi(gap);
    if (const char* tracks = std::getenv("TONARO_WALK_TRACKS")) fallback.tracks = std::atoi(tracks);
    if (const char* kinds = std::getenv("TONARO_WALK_KINDS"))
        if (std::vector<WalkStep> named = walkStepsNamed(kinds); !named.empty()) fallback.kinds = named;
    return fallback;
}

} // namespace tonaro::test
