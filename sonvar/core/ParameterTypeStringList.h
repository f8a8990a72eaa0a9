#pragma once
// A choice among item texts, the plain value being the item's index (plus min).

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "sonvar/core/ParameterTypeInt.h"

namespace Sonvar {

/** Items are owned copies. Texts show the item's leaf name (without "~" and the "\"-separated
    menu path); text input picks the exactly equal item, else the best prefix match. */
class ParameterTypeStringList : public ParameterTypeInt {
    BRIMVALE_CLASS(ParameterTypeStringList, ParameterTypeInt)
public:
    /** Chooses which items getItem answers. */
    class ItemFilter {
    public:
        virtual ~ItemFilter() = default;
        virtual bool accepts(int32_t index) const = 0;
    };

    /** Range 0..max(count - 1, 1); a count below 1 takes the range from the items. */
    ParameterTypeStringList(int32_t count, std::initializer_list<const char16_t*> items);
    /** As above from a null-terminated array, taking at most `count` items when count > 0. */
    ParameterTypeStringList(int32_t count, const char16_t* const* items);
    /** Range min..max(max, min + 1), items from a null-terminated array. */
    ParameterTypeStringList(int32_t min, int32_t max, const char16_t* const* items);

    /** Appends; with count <= 0 the range becomes min..min + items - 1. */
    void addStrings(int32_t count, std::initializer_list<const char16_t*> items);

    int32_t itemCount() const { return int32_t(items_.size()); }
    /** The item text when the filter (if any) accepts the index; null outside the list. */
    const char16_t* getItem(const ItemFilter* filter, int32_t index) const;
    bool matchLeafNames() const { return matchLeafNames_; }

    /** The leaf name of item y - min; empty text and false outside the list. */
    bool toString(double normalized, char16_t* buffer, int32_t length) const override;
    bool fromString(const char16_t* text, double& normalized) const override;
    /** A string-list value holding every item. */
    Brimvale::Binding::Value* createValue() override;
    ParameterType* clone() const override { return new ParameterTypeStringList(*this); }

protected:
    /** An empty list (menu lists fill themselves later). */
    ParameterTypeStringList(int32_t min, int32_t max, bool matchLeafNames);
    /** The item of a normalised value, or null. */
    const std::u16string* itemAt(double normalized) const;
    /** Index of the exactly equal item, else the best-scoring one; -1 for none. */
    int32_t matchItem(const char16_t* text) const;
    void appendItem(const char16_t* text) { items_.emplace_back(text); }

private:
    std::u16string_view comparedText(const std::u16string& item) const;
    static int32_t prefixScore(std::u16string_view item, const char16_t* text);
    void takeRangeFromItems(int32_t count);

    std::vector<std::u16string> items_;
    bool matchLeafNames_;
};

} // namespace Sonvar
