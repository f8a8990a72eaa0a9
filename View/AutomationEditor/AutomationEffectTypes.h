#pragma once

#include <cstdint>
#include <span>

namespace tonaro {

class SNEffectTemplate;

/** The automation types the editor offers for each effect class, in list order with their
    sort offsets, and each class's default type. Classes match exactly (no subclasses). */
class AutomationEffectTypes final {
public:
    struct Entry {
        uint32_t type;
        int32_t offset;
    };

    /** Empty for a class without rows (and for nullptr). */
    static std::span<const Entry> typesForEffect(const SNEffectTemplate* effect);
    /** 10000 for a class without its own default and for nullptr. */
    static uint32_t defaultTypeForEffect(const SNEffectTemplate* effect);
};

} // namespace tonaro
