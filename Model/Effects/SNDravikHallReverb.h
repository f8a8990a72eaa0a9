#pragma once

#include <memory>

#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** The hall reverb, put on the send bus of a project made from a MIDI file. Minimal form:
    its class, so that a bus can carry it; the processing and parameters come with the
    effect models. */
class SNDravikHallReverb final : public SNEffectTemplate {
protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override {
        return std::make_shared<SNDravikHallReverb>();
    }
};

} // namespace tonaro
