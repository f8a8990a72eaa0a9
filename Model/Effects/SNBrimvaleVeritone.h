#pragma once

#include <cstdint>
#include <memory>

#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** Insert effect wrapping the four-band equaliser. Minimal form: its type id and class, so that
    tracks can carry it; the processing and parameters come with the effect models. */
class SNBrimvaleVeritone final : public SNEffectTemplate {
public:
    static constexpr uint32_t kTypeId = 11;

    uint32_t getId() const override { return kTypeId; }

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override { return std::make_shared<SNBrimvaleVeritone>(); }
};

} // namespace tonaro
