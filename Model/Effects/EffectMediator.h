#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tonaro {

class SNBus;
class SNEffectTemplate;
class TrackTemplate;

/** Creates effects and changes the effect chains of buses together with their automation.
    Minimal form: default effects without factory presets, inserting into a chain and the
    default inserts of a new track; automation targets and the effect catalogue come with
    the effect models. Main thread. */
class EffectMediator final {
public:
    /** A new effect of the class with its default settings, stereo. */
    template <typename Effect> static std::shared_ptr<Effect> getDefaultEffectOfType() {
        auto effect = std::make_shared<Effect>();
        effect->setChannels(2);
        return effect;
    }
    /** A new stereo effect of the class of `like`; minimal form: with the mix and scheduling
        settings of `like`, which every caller sets anew. */
    static std::shared_ptr<SNEffectTemplate> getDefaultEffectOfType(const SNEffectTemplate& like);
    /** The display name of the effect; minimal form: "" until the effect catalogue exists. */
    static std::string getNameOfEffect(const SNEffectTemplate& effect);
    /** Puts the effect into the bus at the slot, replacing the one there when asked; at or
        beyond the end it is appended. Nothing for a null effect or bus. */
    static void addEffect(std::shared_ptr<SNEffectTemplate> effect, uint32_t index, SNBus* bus, bool replace);
    /** A new track's chain starts with a channel strip and an equaliser, both disabled;
        minimal form: added only to a bus that has neither. */
    static void addDefaultInsertsForTrack(TrackTemplate* track);
};

} // namespace tonaro
