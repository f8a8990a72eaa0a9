#include "quarvilib/foundation/utils/PolynomialFactorisation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

/** Coefficients in ascending order. */
using Polynomial = std::vector<double>;

Polynomial times(const Polynomial& a, const Polynomial& b) {
    Polynomial product(a.size() + b.size() - 1, 0.0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            product[i + j] += a[i] * b[j];
    return product;
}

void expectSame(const Polynomial& actual, const Polynomial& expected, const char* what) {
    ASSERT_EQ(actual.size(), expected.size());
    double scale = 0;
    for (double c : expected)
        scale = std::max(scale, std::fabs(c));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-9 * scale) << what << ": coefficient " << i;
}

struct Cubic {
    Polynomial quadratic, linear;
    double z, gain;
};

Cubic decomposeCubic(const Polynomial& c) {
    Cubic r{{0, 0, 0}, {0, 0}, 1, 0};
    ThirdOrdPolyDecomp(c[0], c[1], c[2], c[3], r.quadratic[0], r.quadratic[1], r.quadratic[2], r.linear[0],
                       r.linear[1], r.z, r.gain);
    return r;
}

struct Quartic {
    Polynomial first, second;
    double gain;
};

Quartic decomposeQuartic(const Polynomial& c) {
    Quartic r{{0, 0, 0}, {0, 0, 0}, 0};
    FourthOrdPolyDecomp(c[0], c[1], c[2], c[3], c[4], r.first[0], r.first[1], r.first[2], r.second[0],
                        r.second[1], r.second[2], r.gain);
    return r;
}

} // namespace

TEST(PolynomialFactorisation, CubicsMultiplyBackWithTheExpectedFactors) {
    struct Case {
        const char* name;
        Polynomial quadratic, linear;
        double gain;
    };
    const Case cases[] = {
        {"(s + 1)(s² + 2s + 5), gain 3", {5, 2, 1}, {1, 1}, 3},
        {"roots -1, -2, -3", {6, 5, 1}, {1, 1}, 1},
        {"2s³ + 4s²", {0, 0, 1}, {2, 1}, 2},
        {"s³", {0, 0, 1}, {0, 1}, 1},
        {"s(s² + 1): a pure imaginary pair", {1, 0, 1}, {0, 1}, 1},
        {"(s - 4)(s² - 2s + 10), gain -0.5", {10, -2, 1}, {-4, 1}, -0.5},
        {"a double root: (s + 2)²(s - 5)", {4, 4, 1}, {-5, 1}, 1},
        {"a triple root: (s + 1)³", {1, 2, 1}, {1, 1}, 1},
        {"roots 0, 1, 2", {0, -1, 1}, {-2, 1}, 4},
        {"a high-pass section: (s + 1000)(s² + 1414.2s + 1e6)", {1e6, 1414.2, 1}, {1000, 1}, 1},
    };
    for (const Case& c : cases) {
        Polynomial polynomial = times(times(c.quadratic, c.linear), {c.gain});
        const Cubic r = decomposeCubic(polynomial);
        EXPECT_EQ(r.quadratic[2], 1.0) << c.name;
        EXPECT_EQ(r.linear[1], 1.0) << c.name;
        EXPECT_EQ(r.z, 0.0) << c.name;
        EXPECT_NEAR(r.gain, c.gain, 1e-9 * std::fabs(c.gain)) << c.name;
        expectSame(r.quadratic, c.quadratic, c.name);
        expectSame(r.linear, c.linear, c.name);
        expectSame(times(times(r.quadratic, r.linear), {r.gain}), polynomial, c.name);
    }
}

TEST(PolynomialFactorisation, QuarticsMultiplyBackIntoTheirPolynomial) {
    struct Case {
        const char* name;
        Polynomial first, second;
        double gain;
        bool factorsKnown; // otherwise any grouping of the real roots is right
    };
    const Case cases[] = {
        {"(s² + s + 1)(s² + 3s + 5)", {1, 1, 1}, {5, 3, 1}, 1, true},
        {"(s² + 1)(s² + 4): pairs with equal real parts", {1, 0, 1}, {4, 0, 1}, 2, true},
        {"(s² + 0.5s + 4)(s - 1)(s + 3)", {4, 0.5, 1}, {-3, 2, 1}, -1.5, true},
        {"four real roots", {2, 3, 1}, {12, -7, 1}, 1, false},
        {"(s - 2)⁴", {4, -4, 1}, {4, -4, 1}, 3, true},
        {"(s + 1)⁴", {1, 2, 1}, {1, 2, 1}, 1, true},
        {"a triple root: (s - 1)³(s + 3)", {1, -2, 1}, {-3, 2, 1}, 1, true},
        {"a triple root: (s + 2)³(s - 1)", {4, 4, 1}, {-2, 1, 1}, 2, true},
        {"s²(s² + 2s + 2)", {0, 0, 1}, {2, 2, 1}, 1, true},
        {"s⁴", {0, 0, 1}, {0, 0, 1}, 5, true},
        {"(s² + 2s + 2)²: a double conjugate pair", {2, 2, 1}, {2, 2, 1}, 1, true},
    };
    for (const Case& c : cases) {
        Polynomial polynomial = times(times(c.first, c.second), {c.gain});
        const Quartic r = decomposeQuartic(polynomial);
        EXPECT_EQ(r.first[2], 1.0) << c.name;
        EXPECT_EQ(r.second[2], 1.0) << c.name;
        EXPECT_NEAR(r.gain, c.gain, 1e-9 * std::fabs(c.gain)) << c.name;
        expectSame(times(times(r.first, r.second), {r.gain}), polynomial, c.name);
        if (!c.factorsKnown) continue;
        // The two quadratics in either order.
        const bool sameOrder = std::fabs(r.first[0] - c.first[0]) + std::fabs(r.first[1] - c.first[1]) <
                               std::fabs(r.first[0] - c.second[0]) + std::fabs(r.first[1] - c.second[1]);
        expectSame(r.first, sameOrder ? c.first : c.second, c.name);
        expectSame(r.second, sameOrder ? c.second : c.first, c.name);
    }
}
