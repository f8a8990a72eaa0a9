#pragma once
// A guard that formats and reads numbers of the calling thread under a given locale.

#include <locale.h>

namespace qrQuarviV12_6_0_140::Utils {

/** While it lives, the calling thread's numeric conventions are those of the named locale
    ("C": a full stop as the decimal point); other threads and the process's locale are left
    alone. Guards nest; each restores the thread's locale of its construction. An unknown name
    leaves the thread's locale unchanged. Destroy it on the thread that made it. */
class ZCStSetLocale final {
public:
    explicit ZCStSetLocale(const char* name);
    ZCStSetLocale(const ZCStSetLocale&) = delete;
    ZCStSetLocale& operator=(const ZCStSetLocale&) = delete;
    ~ZCStSetLocale();

    /** Whether the named locale is in force. */
    bool IsSet() const { return locale_ != nullptr; }

private:
    locale_t saved_;
    locale_t locale_ = nullptr;
};

} // namespace qrQuarviV12_6_0_140::Utils
