#pragma once
// The filter-shape parameter: its type, its menu value and which shapes each filter type offers.

#include <cstdint>

#include "brimvale/base/UMenuValue.h"
#include "sonvar/core/ParameterTypeMenuStringList.h"
#include "sonvar/core/ParameterValue.h"

namespace Sonvar {

/** The shape a filter type uses for a requested shape (0..29); -1 when the type offers none. */
int32_t mapFilterShape(int32_t filterType, int32_t shape);

/** The 30 filter shapes "LP24" .. "Comb-" as a menu list. */
class ParameterTypeFilterShape final : public ParameterTypeMenuStringList {
public:
    static constexpr int32_t kShapeCount = 30;

    ParameterTypeFilterShape();
    const char* className() const override { return "ParameterTypeFilterShape"; }
    /** A FilterShapeValue whose menu holds the shapes of filter type 0 (none). */
    Brimvale::Binding::Value* createValue() override;
    ParameterType* clone() const override { return new ParameterTypeFilterShape; }
};

class FilterShapeValue;

/** Accepts a shape when the value's filter type maps it onto itself. */
class FilterShapeFilter final : public ParameterTypeStringList::ItemFilter {
public:
    explicit FilterShapeFilter(const FilterShapeValue& value) : value_(value) {}
    bool accepts(int32_t index) const override;

private:
    const FilterShapeValue& value_;
};

/** The menu value of a shape parameter; holds its type for its lifetime. Controller side. */
class FilterShapeValue final : public ParameterValue<Brimvale::UMenuValue> {
public:
    explicit FilterShapeValue(ParameterTypeFilterShape* type);
    FilterShapeValue(const FilterShapeValue& other);
    Brimvale::CmObject* clone() const override { return new FilterShapeValue(*this); }

    int32_t filterType() const { return filterType_; }
    /** Sets the filter type and refills the menu with the shapes it offers. */
    void setFilterType(int32_t filterType);

private:
    void fillMenu();

    int32_t filterType_ = 0;
};

} // namespace Sonvar
