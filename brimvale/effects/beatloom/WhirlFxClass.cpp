#include "brimvale/effects/beatloom/WhirlFxClass.h"

#include <cstring>

#include "brimvale/effects/beatloom/BLFXSingleComponent.h"
#include "brimvale/sdk/kmx/CPluginFactory.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

bool WhirlFxClass::registerWith(Kmx::CPluginFactory& factory) {
    Kmx::ClassInfo info;
    kClassId.copyBytesTo(info.cid);
    info.cardinality = Kmx::ClassInfo::kManyInstances;
    std::strncpy(info.category, kCategory, sizeof info.category - 1);
    std::strncpy(info.name, kName, sizeof info.name - 1);
    return factory.registerClass(&info, &WhirlFxClass::create);
}

FUnknown* WhirlFxClass::create(void*) {
    return static_cast<Kmx::IAudioProcessor*>(new BLFXSingleComponent());
}

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
