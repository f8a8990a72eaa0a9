#pragma once

#include <cstdint>
#include <vector>

namespace tonaro {

class SNEffectTemplate;

/** The automation types the editor offers for each effect class, in list order with their
    sort offsets, and each class's default type. Classes match exactly (no subclasses). A hosted
    unit offers the parameters of its tree, in the tree's order. Any thread. */
class AutomationEffectTypes final {
public:
    struct Entry {
        uint32_t type;
        int32_t offset;
    };

    /** Empty for a class without rows, a hosted unit without a live unit, and nullptr. */
    static std::vector<Entry> typesForEffect(const SNEffectTemplate* effect);
    /** A hosted unit's first parameter; 10000 for a class without its own default (and a
        unit without parameters) and for nullptr. */
    static uint32_t defaultTypeForEffect(const SNEffectTemplate* effect);
};

} // namespace tonaro
