#pragma once
// The String kind that members, globals and attribute entries of the base library hold.

#include "brimvale/base/String.h"

namespace Brimvale {

/** A String in every respect; its own type only. */
class FString : public String {
public:
    using String::String;
    using String::operator=;
    FString() = default;
    FString(const FString&) = default;
    FString(FString&&) noexcept = default;
    FString& operator=(const FString&) = default;
    FString& operator=(FString&&) noexcept = default;
    ~FString() override = default;
};

} // namespace Brimvale
