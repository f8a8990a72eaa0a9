#pragma once

#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** Insert effect that runs a hosted Audio Unit. Minimal form: the bus only needs to
    recognise it (it runs on a silent bus while the root may not idle or is resuming). */
class SNEffectAU : public SNEffectTemplate {
protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override { return std::make_shared<SNEffectAU>(); }
};

} // namespace tonaro
