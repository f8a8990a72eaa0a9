/*
 * Ties item texts to an integer parameter whose plain value is the item's index plus min. For
 * display, itemAt turns a normalised value into an item and toString writes its leaf name. For
 * input, matchItem turns text into an index and fromString adds min before normalising. The range
 * can be wider or narrower than the list, so lookups by index check the list's size.
 */
#include "sonvar/core/ParameterTypeStringList.h"

#include <algorithm>

#include "brimvale/base/Binding/StringListValue.h"
#include "brimvale/base/ConstString.h"
#include "platform/Text.h"
#include "sonvar/core/ParameterTypeText.h"
#include "sonvar/core/ParameterValue.h"

namespace Sonvar {

namespace {
constexpr int32_t kExactCaseScore = 256;
constexpr int32_t kLowerCaseScore = 1;
// Worth 256 exact-case characters, so for shorter texts a complete match beats an item that merely
// starts the same.
constexpr int32_t kWholeItemScore = 65536;
} // namespace

ParameterTypeStringList::ParameterTypeStringList(int32_t min, int32_t max, bool matchLeafNames)
    : ParameterTypeInt(min, max, u"", u"%.0f", 1), matchLeafNames_(matchLeafNames) {}

ParameterTypeStringList::ParameterTypeStringList(int32_t count, std::initializer_list<const char16_t*> items)
    : ParameterTypeStringList(0, 1, false) {
    // Here count limits the range, not the items: five items with a count of 3 are all stored
    // while max becomes 2.
    for (const char16_t* item : items) {
        if (item == nullptr) break;
        appendItem(item);
    }
    takeRangeFromItems(count);
}

ParameterTypeStringList::ParameterTypeStringList(int32_t count, const char16_t* const* items)
    : ParameterTypeStringList(0, 1, false) {
    // The count test comes before items[i], so an array of exactly count entries needs no
    // terminator.
    for (int32_t i = 0; items != nullptr && (count <= 0 || i < count) && items[i] != nullptr; ++i)
        appendItem(items[i]);
    takeRangeFromItems(count);
}

ParameterTypeStringList::ParameterTypeStringList(int32_t min, int32_t max, const char16_t* const* items)
    : ParameterTypeStringList(min, std::max(max, min + 1), false) {
    for (int32_t i = 0; items != nullptr && items[i] != nullptr; ++i)
        appendItem(items[i]);
}

void ParameterTypeStringList::takeRangeFromItems(int32_t count) {
    if (count >= 1) {
        // A count of 1 still gives 0..1, which keeps min and max apart.
        const int32_t top = std::max(count - 1, 1);
        setRange(0, top, top);
        return;
    }
    const int32_t n = itemCount();
    setRange(min(), min() + n - 1, std::max(n - 1, 1));
}

void ParameterTypeStringList::addStrings(int32_t count, std::initializer_list<const char16_t*> items) {
    for (const char16_t* item : items) {
        if (item == nullptr) break;
        appendItem(item);
    }
    // A positive count keeps the present range, even if the new items lie beyond max.
    if (count > 0) return;
    const int32_t n = itemCount();
    setRange(min(), min() + n - 1, std::max(n - 1, 1));
}

const char16_t* ParameterTypeStringList::getItem(const ItemFilter* filter, int32_t index) const {
    if (index < 0 || index >= itemCount()) return nullptr;
    if (filter != nullptr && !filter->accepts(index)) return nullptr;
    // Points into the stored string, so appending items later can invalidate it.
    return items_[size_t(index)].c_str();
}

const std::u16string* ParameterTypeStringList::itemAt(double normalized) const {
    // With min 3, plain value 5 is item 2.
    const int64_t index = plainInteger(normalized) - min();
    if (index < 0 || index >= itemCount()) return nullptr;
    return &items_[size_t(index)];
}

bool ParameterTypeStringList::toString(double normalized, char16_t* buffer, int32_t length) const {
    const std::u16string* item = itemAt(normalized);
    if (item == nullptr) {
        ParameterTypeText::copyToBuffer(u"", buffer, length);
        return false;
    }
    return ParameterTypeText::copyToBuffer(ParameterTypeText::leafView(*item), buffer, length);
}

bool ParameterTypeStringList::fromString(const char16_t* text, double& normalized) const {
    const int32_t index = matchItem(text);
    if (index < 0 || index + min() < 0) return false;
    normalized = toNormalized(double(index + min()));
    return true;
}

std::u16string_view ParameterTypeStringList::comparedText(const std::u16string& item) const {
    return matchLeafNames_ ? ParameterTypeText::leafView(item) : std::u16string_view(item);
}

// Adds points up to the first mismatch and keeps what was earned. The text "sine" scores 1 + 3 *
// 256 + 65536 = 66305 against "Sine", but 769 against "Sine 2".
int32_t ParameterTypeStringList::prefixScore(std::u16string_view item, const char16_t* text) {
    int32_t score = 0;
    size_t i = 0;
    for (; text[i] != 0 && i < item.size(); ++i) {
        if (item[i] == text[i]) {
            score += kExactCaseScore;
        } else if (Brimvale::ConstString::toLower(item[i]) == Brimvale::ConstString::toLower(text[i])) {
            score += kLowerCaseScore;
        } else {
            return score;
        }
    }
    if (text[i] == 0 && i == item.size()) score += kWholeItemScore;
    return score;
}

int32_t ParameterTypeStringList::matchItem(const char16_t* text) const {
    if (text == nullptr) return -1;
    // The text without the white space at its ends.
    size_t first = 0;
    size_t end = std::char_traits<char16_t>::length(text);
    while (first < end && platform::isWideSpace(text[first]))
        ++first;
    while (end > first && platform::isWideSpace(text[end - 1]))
        --end;
    const std::u16string_view wanted(text + first, end - first);
    // The whole list is tried for equality first, so an equal item wins before any scoring.
    for (int32_t i = 0; i < itemCount(); ++i) {
        if (comparedText(items_[size_t(i)]) == wanted) return i;
    }
    int32_t best = -1;
    int32_t bestScore = 0;
    for (int32_t i = 0; i < itemCount(); ++i) {
        const int32_t score = prefixScore(comparedText(items_[size_t(i)]), text);
        // Strictly greater keeps the earliest of tied items, and a score of 0 never replaces the
        // -1.
        if (score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

Brimvale::Binding::Value* ParameterTypeStringList::createValue() {
    // The value retains this type and sends its text output and input through the type's toString
    // and fromString.
    auto* value = new ParameterValue<Brimvale::Binding::StringListValue>(this);
    for (const std::u16string& item : items_)
        value->addString(item.c_str());
    value->setIntMin(min());
    value->setIntMax(max());
    return value;
}

} // namespace Sonvar
