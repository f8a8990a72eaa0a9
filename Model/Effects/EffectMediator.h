#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

namespace tonaro {

class AudioController;
class Automator;
class SNBus;
class SNEffectTemplate;
class Song;
class TrackTemplate;

/** The one place that knows every effect of the app: names, default instances, the target
    ids that address effect slots, one parameter index space with a generic getter and
    setter, and the chain changes (add, replace, delete, move) that keep each effect's
    automation lanes with it. It holds no state; every operation is static.
    Main thread, except the generic setter (also the playback thread) and the hosted-unit
    automation handler (the unit's thread). */
class EffectMediator final {
public:
    /** What the operations read and change; missing ones are the shared ones, looked up
        at each use (the song: the shared automation store's, else the project's). */
    struct Services {
        Song* song = nullptr;
        Automator* automator = nullptr;
        AudioController* audioController = nullptr;
        /** The transport plays; the shared sequencer when empty. */
        std::function<bool()> playing;
    };

    /** A current value that counts as absent. */
    static constexpr float kNoValue = 2147483648.0f;
    static constexpr int32_t kWriteMode = 2;

    static EffectMediator& sharedInstance();
    /** Tests: the services every operation uses until called again (empty: the shared ones). */
    static void setServicesForTesting(Services services);

    // Naming and classification

    /** The display name; for a hosted or inter-app effect its node's name. */
    static std::string getNameOfEffect(const SNEffectTemplate& effect);
    /** The localised display name of the class named; "" for unknown names. */
    static std::string getNameOfEffectClassName(const std::string& className);
    /** Whether the effect has an editor panel. */
    static bool hasEffectUI(const SNEffectTemplate* effect);
    /** Exactly the reverbs and delays start fully wet on a send bus. */
    static bool isSendEffectWetByDefault(const std::type_info& type);

    // Creation

    /** A new stereo effect of the class with its "Default" factory preset applied when
        that file exists; not inserted anywhere. A preset that cannot be read leaves the
        built-in defaults and is reported to the user once. */
    template <typename Effect> static std::shared_ptr<Effect> getDefaultEffectOfType() {
        auto effect = std::make_shared<Effect>();
        prepareDefaultEffect(*effect);
        return effect;
    }
    /** The same for the exact class of `like` (known classes), else a copy of its mix and
        scheduling settings. */
    static std::shared_ptr<SNEffectTemplate> getDefaultEffectOfType(const SNEffectTemplate& like);

    // Addressing

    /** The id of the slot holding the effect: the master bus, then the send effects, then
        the tracks; 0 when it sits nowhere (also on output buses other than the master). */
    static int32_t getTargetId(const SNEffectTemplate* effect);
    /** The effect in the addressed slot; nullptr for an empty or invalid one. */
    static std::shared_ptr<SNEffectTemplate> getEffectWithTargetId(int32_t targetId);

    // Parameters

    /** Hosted-unit types (100000 and above) pass unchanged; an unlisted type names no
        parameter (EffectParameters::kNoParam). */
    static uint32_t getParamForAutomationType(uint32_t type);
    /** 0 for an index without automation type. */
    static uint32_t getAutomationTypeForParam(uint32_t index);
    /** The parameter's value; a hosted unit's parameter of that id; 0 when the index does
        not apply. */
    static float getCurrentValueOfEffect(const SNEffectTemplate* effect, uint32_t index);
    /** The generic setter: a changed value is set through the index's setter, marks the
        preset modified, is written as automation (with `write`, while playing, in write
        mode) and posts "effectParamChanged". With onlyIfEnabled a disabled effect is left. */
    static void setEffectId(int32_t targetId, uint32_t index, float value, bool write, bool onlyIfEnabled);
    /** Records the current value as a point (start and end of a gesture). */
    static void writeCurrentValueOfEffectId(int32_t targetId, uint32_t index);
    /** Ends a gesture: a lane being written plays back again. */
    static void touchEndedForEffectId(int32_t targetId, uint32_t type);
    /** nullptr is ignored; a change posts "trackEffectChanged". */
    static void setEffect(SNEffectTemplate* effect, bool enabled);

    // Chain changes (main thread); nothing for a null effect or bus

    /** Inserts (or, with replace, replaces) the effect at the slot; the lanes of the slots
        after it move up with their effects; a replacement by another class loses the
        slot's lanes. */
    static void addEffect(std::shared_ptr<SNEffectTemplate> effect, uint32_t index, SNBus* bus, bool replace);
    /** Removes the slot (a send bus as a whole) with its lanes; the followers' lanes move down. */
    static void deleteEffectAtIndex(uint32_t index, SNBus* bus);
    /** Moves the effect with its lanes and automation mode. */
    static void moveEffectFromIndex(uint32_t from, uint32_t to, SNBus* bus);
    /** A hosted unit's parameter changes are recorded under its present target id. */
    static void updateAutomationTargetIdOfEffect(SNEffectTemplate* effect);
    /** A track's chain starts with a channel strip and an EQ, both disabled. */
    static void addDefaultInsertsForTrack(TrackTemplate* track);
    /** The same for each track; the inserts' "Default" presets are looked up once for all. */
    static void addDefaultInsertsForTracks(const std::vector<std::shared_ptr<TrackTemplate>>& tracks);
    /** Not the audio thread (waits for the main thread). The effects of the set on the buses
        start from rest with their present values, as just loaded ones do: a rendering then
        does not depend on what was played before it. */
    static void restartEffectsOfTheSet(const std::vector<std::shared_ptr<SNBus>>& buses);

private:
    /** The "Default" factory preset files of the default inserts, each looked up at its first use. */
    struct DefaultInsertPresets {
        std::optional<std::filesystem::path> strip, eq; // an empty path: there is none
    };

    EffectMediator() = default;
    static void prepareDefaultEffect(SNEffectTemplate& effect);
    /** The effect's "Default" factory preset file; empty when there is none. */
    static std::filesystem::path defaultPresetPath(const SNEffectTemplate& effect);
    /** Stereo, with the preset (when a path is given) applied; a damaged one is reported
        and leaves the effect as it was. */
    static void applyDefaultPreset(SNEffectTemplate& effect, const std::filesystem::path& preset);
    static void addDefaultInserts(TrackTemplate& track, DefaultInsertPresets& presets);
    /** A new default insert of the class, disabled; `preset` is looked up when not yet known. */
    template <typename Effect>
    static std::shared_ptr<Effect> newDisabledInsert(std::optional<std::filesystem::path>& preset);
    /** Step of the generic setter that records automation; `old` goes first for stepped lanes. */
    static void writeAutomation(int32_t targetId, uint32_t index, float old, float value);
    /** Shifts the lanes of slots `from`..`to` of the chain in which `id` addresses `slot`. */
    static void shiftSlots(int32_t id, uint32_t slot, uint32_t from, uint32_t to, int32_t offset);
};

} // namespace tonaro
