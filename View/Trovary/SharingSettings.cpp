/*
 * Exposes build macros as strings for the sharing code, with an empty default for a macro the
 * build leaves undefined.
 */
#include "View/Trovary/SharingSettings.h"

#ifndef TONARO_COPY_PASTE_AFFILIATE_CODE
#define TONARO_COPY_PASTE_AFFILIATE_CODE ""
#endif
#ifndef TONARO_SHARING_CLIENT_ID
#define TONARO_SHARING_CLIENT_ID ""
#endif
#ifndef TONARO_SHARING_BASE_URL
#define TONARO_SHARING_BASE_URL ""
#endif

namespace tonaro::sharing {

std::string copyPasteAffiliateCode() {
    return TONARO_COPY_PASTE_AFFILIATE_CODE;
}

std::string clientId() {
    return TONARO_SHARING_CLIENT_ID;
}

platform::SharingClient::Endpoints endpoints() {
    const std::string base = TONARO_SHARING_BASE_URL;
    // Without this check an empty base would give bare paths such as "/connect" instead of empty
    // addresses.
    if (base.empty()) return {};
    return {base + "/connect", base + "/oauth2/token", base + "/tracks"};
}

} // namespace tonaro::sharing
