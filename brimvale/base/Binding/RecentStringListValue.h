#pragma once
// The most recently used texts, newest first.

#include "brimvale/base/Binding/StringListValue.h"

namespace Brimvale::Binding {

/** Adding puts the text first (moving it when it is there already) and keeps at most maxRecent
    entries. Named "RecentStringListValue" (not in the Binding name space of names). */
class RecentStringListValue : public StringListValue {
public:
    const char* className() const override { return "RecentStringListValue"; }
    bool isTypeOf(const char* name, bool askBase = true) const override {
        return FObject::isSameName(name, "RecentStringListValue") || (askBase && StringListValue::isTypeOf(name, true));
    }
    static MetaClass classRecord;
    const MetaClass* metaClass() const override { return &classRecord; }

    explicit RecentStringListValue(int32_t maxRecent = 5) : maxRecent_(maxRecent) {}
    RecentStringListValue(const RecentStringListValue&) = default;
    CmObject* clone() const override { return new RecentStringListValue(*this); }

    void addString(const char16_t* text) override;
    /** Drops the oldest entries beyond `n`, then keeps n. */
    void setMaxRecent(int32_t n);
    int32_t maxRecent() const { return maxRecent_; }

    /** Besides the list's attributes, "Max Recent". */
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

private:
    int32_t maxRecent_;
};

} // namespace Brimvale::Binding
