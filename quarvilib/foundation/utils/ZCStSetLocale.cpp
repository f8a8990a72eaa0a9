/*
 * Gives the calling thread a copy of its locale with only the numeric category replaced, and puts
 * the former one back on destruction.
 */
#include "quarvilib/foundation/utils/ZCStSetLocale.h"

namespace qrQuarviV12_6_0_140::Utils {

ZCStSetLocale::ZCStSetLocale(const char* name) : saved_(uselocale(nullptr)) {
    locale_t base = duplocale(saved_);
    if (!base) return;
    locale_ = newlocale(LC_NUMERIC_MASK, name ? name : "C", base);
    if (!locale_) {
        // A failed newlocale leaves base allocated.
        freelocale(base);
        return;
    }
    uselocale(locale_);
}

ZCStSetLocale::~ZCStSetLocale() {
    if (!locale_) return;
    uselocale(saved_);
    freelocale(locale_);
}

} // namespace qrQuarviV12_6_0_140::Utils
