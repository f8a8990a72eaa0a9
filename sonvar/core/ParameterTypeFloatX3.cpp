/*
 * Cubes the normalized position across the range and undoes it with a cube root; on 0..8, 0.5
 * gives 1 and back.
 */
#include "sonvar/core/ParameterTypeFloatX3.h"

#include <cmath>

namespace Sonvar {

double ParameterTypeFloatX3::toPlain(double normalized) const {
    const float x = float(normalized);
    return double(float(min()) + float(max() - min()) * x * x * x);
}

double ParameterTypeFloatX3::toNormalized(double plain) const {
    // An empty range would divide by zero below.
    if (max() == min()) return 0;
    return double(std::pow(float((plain - min()) / (max() - min())), 0.33333334f));
}

} // namespace Sonvar
