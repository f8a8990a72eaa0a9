/*
 * Rebuilds stored insert effects through ChildListReader, supplying the limits and the module
 * factory.
 */
#include "sonvar/assignments/InsertListRestore.h"

#include "brimvale/base/FAttributes.h"
#include "sonvar/assignments/ChildListReader.h"
#include "sonvar/documents/EffectModuleDoc.h"

namespace Sonvar {

bool restoreInsertList(Brimvale::FAttributes& attributes, const char* name,
                       const std::function<int32_t(int32_t, IEffectModuleDoc*)>& insert) {
    Brimvale::FAttributes* list = attributes.getAttributes(name);
    if (list == nullptr) return true;
    ChildListLimits limits;
    // Bounds gap filling too, which creates one module per skipped index.
    limits.maxIndex = kMaxInsertKey;
    limits.fillGapsWithNewChildren = true;
    // After keys "0" and "3", with 1 and 2 filled, a key "2" fails because 4 is the lowest index
    // still accepted.
    limits.increasingKeys = true;
    return ChildListReader<IEffectModuleDoc>::read(
        *list, [] { return static_cast<IEffectModuleDoc*>(new EffectModuleDoc); }, insert, limits);
}

} // namespace Sonvar
