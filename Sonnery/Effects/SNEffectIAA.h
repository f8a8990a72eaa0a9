#pragma once

#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** Insert effect that runs another app's inter-app audio effect. Minimal form: the bus
    only needs to recognise it (it runs even on a silent bus, and while disabled it is
    called with a NULL buffer to keep the other app's stream running). */
class SNEffectIAA : public SNEffectTemplate {
protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override { return std::make_shared<SNEffectIAA>(); }
};

} // namespace tonaro
