#pragma once

#include <cstdint>
#include <memory>

#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** Negates the signal. Any mix other than 0 gives the negated input at full level; a mix
    of 0 passes the input unchanged. Its stream is the base's mix alone. */
class SNPhaseInverter final : public SNEffectTemplate {
public:
    static constexpr uint32_t kTypeId = 14;

    uint32_t getId() const override { return kTypeId; }
    /** Audio thread. */
    void renderBuffer(float** buffer, uint32_t length) override;

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override { return std::make_shared<SNPhaseInverter>(); }
};

} // namespace tonaro
