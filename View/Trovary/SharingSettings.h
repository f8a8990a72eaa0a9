#pragma once
// Settings of the build for the apps and services the media browser shares with: none is
// a secret, and none is in the repository (each comes from the build's configuration).

#include <string>

#include "platform/SharingClient.h"

namespace tonaro::sharing {

/** The copy/paste peer's code for this app; empty when the build has none. */
std::string copyPasteAffiliateCode();
/** The sharing service's public client id; empty when the build has none. */
std::string clientId();
constexpr const char* kRedirectUrl = "tonaro://soundcloud/callback";
/** The service's addresses under the build's base URL; all empty without one. */
platform::SharingClient::Endpoints endpoints();

} // namespace tonaro::sharing
