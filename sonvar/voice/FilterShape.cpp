/*
 * Decides which of the 30 filter shapes a filter type can use and keeps a value's menu down to
 * those. mapFilterShape looks the shape up in a table picked by filter type, and a shape counts as
 * offered when it maps onto itself, so one table serves both conversion and menu filtering.
 * FilterShapeValue refills its menu through that test when its filter type is set.
 */
#include "sonvar/voice/FilterShape.h"

#include "brimvale/base/UMenu.h"

namespace Sonvar {

namespace {

constexpr int32_t kFullShapeOffers[30] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                          15, 16, 17, 18, 19, 20, 21, 22, 23, 0,  10, 5,  15, 21, 21};
// Entries holding their own index are the offered shapes, here 0, 2, 4, 12 and 14. The others name
// a substitute that must itself be offered, as 5 (BP24) gives 4 (BP12).
constexpr int32_t kThirdGenerationShapes[30] = {0,  2,  2,  2,  4,  4,  2, 2,  12, 12, 12, 12, 12, 12, 14,
                                                14, 14, 2,  14, 14, 12, 14, 2, 12, 0,  12, 4,  14, 14, 14};
constexpr int32_t kWavetableStyleShapes[30] = {0,  2,  2,  2,  4,  5,  2, 2,  12, 12, 10, 12, 12, 12, 14,
                                               15, 14, 2,  14, 14, 12, 14, 2, 12, 24, 25, 4,  27, 28, 29};
constexpr int32_t kOnlyLowPass12 = 2;

} // namespace

int32_t mapFilterShape(int32_t filterType, int32_t shape) {
    // -1 equals no listed index, so filter type 0 gets an empty menu.
    if (filterType == 0) return -1;
    if (shape < 0 || shape >= ParameterTypeFilterShape::kShapeCount) return kOnlyLowPass12;
    switch (filterType) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 9: case 10: return kFullShapeOffers[shape];
    case 7: return kThirdGenerationShapes[shape];
    case 8: return kWavetableStyleShapes[shape];
    default: return kOnlyLowPass12;
    }
}

ParameterTypeFilterShape::ParameterTypeFilterShape()
    : ParameterTypeMenuStringList(0, {u"LP24", u"LP18", u"LP12", u"LP6", u"BP12", u"BP24", u"HP6+LP18",
                                      u"HP6+LP12", u"HP12+LP6", u"HP18+LP6", u"HP24", u"HP18", u"HP12", u"HP6",
                                      u"BR12", u"BR24", u"BR12+LP6", u"BR12+LP12", u"BP12+BR12", u"HP6+BR12",
                                      u"HP12+BR12", u"AP", u"AP+LP6", u"HP6+AP", u"LP 36", u"HP 36", u"BP 36",
                                      u"BR 36", u"Comb+", u"Comb-"}) {}

Brimvale::Binding::Value* ParameterTypeFilterShape::createValue() {
    return new FilterShapeValue(this);
}

bool FilterShapeFilter::accepts(int32_t index) const {
    if (index >= ParameterTypeFilterShape::kShapeCount) return index == kOnlyLowPass12;
    return mapFilterShape(value_.filterType(), index) == index;
}

FilterShapeValue::FilterShapeValue(ParameterTypeFilterShape* type)
    : ParameterValue(type, nullptr, Brimvale::UMenuValue::kTagMode) {
    fillMenu();
}

FilterShapeValue::FilterShapeValue(const FilterShapeValue& other)
    : ParameterValue(other), filterType_(other.filterType_) {}

void FilterShapeValue::setFilterType(int32_t filterType) {
    // Set before the refill, because the filter reads the type back through this value.
    filterType_ = filterType;
    menu()->removeAll();
    fillMenu();
}

void FilterShapeValue::fillMenu() {
    auto* type = static_cast<ParameterTypeStringList*>(parameterType());
    const FilterShapeFilter filter(*this);
    // The tag is the index in the full list, so skipped shapes do not renumber the later ones.
    for (int32_t i = 0; i < type->itemCount(); ++i)
        if (const char16_t* item = type->getItem(&filter, i)) menu()->addCommandItem(item, i, nullptr, nullptr, 0);
    updateRange();
}

} // namespace Sonvar
