#include "quarvilib/foundation/threads/ZCThreadSpecificGlobalData.h"

namespace qrQuarviV12_6_0_140 {

ZCThreadSpecificGlobalData::ZCThreadSpecificGlobalData(ZCThreadSpecificDataKey* key) : key_(key) {
    pthread_once(key_->once, key_->create);
}

} // namespace qrQuarviV12_6_0_140
