/*
 * Keeps a list of texts in order of last use, with a limit on their number that is stored along
 * with the list's attributes. Entries are added and dropped through the base list's insert and
 * remove methods.
 */
#include "brimvale/base/Binding/RecentStringListValue.h"

#include "brimvale/base/FAttributes.h"

namespace Brimvale::Binding {

namespace {

constexpr const char* kMaxRecentAttribute = "Max Recent";

} // namespace

constinit MetaClass RecentStringListValue::classRecord{MetaClass::Listed{}, "URecentStringListValue",
                                                       &createObject<RecentStringListValue>,
                                                       &StringListValue::classRecord};

void RecentStringListValue::addString(const char16_t* text) {
    if (text == nullptr) return;
    const int32_t existing = indexOf(text);
    // Removing the old copy first frees its place, so moving a text drops no other: with a limit
    // of 3, A B C plus B gives B A C, and adding D then gives D B A.
    if (existing >= 0) removeStringAt(existing);
    if (getCount() == maxRecent_) removeStringAt(getCount() - 1);
    insertStringAt(0, text);
}

void RecentStringListValue::setMaxRecent(int32_t n) {
    // The second test ends the loop when n is negative.
    while (getCount() > n && getCount() > 0)
        removeStringAt(getCount() - 1);
    maxRecent_ = n;
}

bool RecentStringListValue::storeAttributes(FAttributes* attributes) {
    return StringListValue::storeAttributes(attributes) && attributes->setInt(kMaxRecentAttribute, maxRecent_);
}

bool RecentStringListValue::restoreAttributes(FAttributes* attributes) {
    if (!StringListValue::restoreAttributes(attributes)) return false;
    attributes->getInt32(kMaxRecentAttribute, maxRecent_);
    return true;
}

} // namespace Brimvale::Binding
