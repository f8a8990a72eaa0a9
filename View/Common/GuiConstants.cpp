#include "View/Common/GuiConstants.h"

#include <cmath>
#include <limits>

namespace tonaro {
namespace {

using platform::CGRect;

constexpr double kBaseWidth = 1024;
constexpr float kStandardFactor = 2.0f;
constexpr double kPadWidth = 2048;
constexpr double kPadHeight = 1536;
constexpr double kWidth2224 = 2224;
constexpr double kWidth2388 = 2388;
constexpr double kWidth2732 = 2732;

CGRect rectOf(const GuiConstantsTable::Entry& e) {
    return {{e.x, e.y}, {e.width, e.height}};
}

bool isEmpty(const CGRect& r) {
    return r.size.width == 0 || r.size.height == 0;
}

} // namespace

const CGRect GuiConstants::kNullRect = {
    {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()}, {0, 0}};

double GuiConstants::scaledEntryValue(double value, float factor) {
    return std::nearbyint(float(value * double(factor)));
}

GuiConstants& GuiConstants::sharedInstance() {
    static GuiConstants instance;
    return instance;
}

int32_t GuiConstants::screenTypeForSize(double w, double h, bool highDpi) {
    if (w >= kWidth2732) return highDpi ? 7 : 6;
    if (w >= kWidth2388) return highDpi ? 5 : 4;
    if (w >= kWidth2224) return highDpi ? 3 : 2;
    if (w > kPadWidth) return highDpi ? 8 : 1;
    if (w >= kPadWidth && h >= kPadHeight) return 1;
    return 0;
}

float GuiConstants::scaleFactorForScreen(int32_t screenType) {
    switch (screenType) {
    case 0:
        return 1.0f;
    case 2:
        return float(kWidth2224 / kBaseWidth);
    case 4:
        return float(kWidth2388 / kBaseWidth);
    case 6:
        return float(kWidth2732 / kBaseWidth);
    default:
        return kStandardFactor;
    }
}

void GuiConstants::loadConstantsForScreen(int32_t screenType) {
    if (screenType < 0 || screenType >= kScreenClassCount) screenType = 0;
    screenType_ = screenType;
    scaleFactor_ = 1.0f;
    scaleFactorTex_ = 1.0f;

    std::array<CGRect, kEntryCount> base{};
    for (const GuiConstantsTable::Entry& e : GuiConstantsTable::baseEntries())
        base[e.index] = rectOf(e);
    std::array<CGRect, kEntryCount> own{};
    if (screenType == 1)
        for (const GuiConstantsTable::Entry& e : GuiConstantsTable::classOneEntries())
            own[e.index] = rectOf(e);

    if (screenType == 0) {
        guiRects_ = base;
    } else {
        scaleFactor_ = scaleFactorForScreen(screenType);
        for (uint32_t i = 0; i < kEntryCount; ++i) {
            if (!isEmpty(own[i])) {
                guiRects_[i] = own[i];
                continue;
            }
            const CGRect& b = base[i];
            guiRects_[i] = {
                {scaledEntryValue(b.origin.x, scaleFactor_), scaledEntryValue(b.origin.y, scaleFactor_)},
                {scaledEntryValue(b.size.width, scaleFactor_),
                 scaledEntryValue(b.size.height, scaleFactor_)}};
        }
    }
    scaleFactorTex_ = scaleFactorForScreen(screenType) / 2;
}

} // namespace tonaro
