#include "quarvilib/foundation/utils/PolynomialFactorisation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>

namespace {

using Complex = std::complex<double>;

constexpr double kPairTolerance = 1e-5;
constexpr double kComplexTolerance = 1e-8;
constexpr double kZeroRoot = 1e-13;
constexpr double kVanishingResolvent = 1e-65;

struct Quadratic {
    double c0;
    double c1;
};

Complex cubeRoot(Complex value) {
    if (value == Complex(0, 0)) return value;
    return std::pow(value, 1.0 / 3.0);
}

/** The roots of s³ + a·s² + b·s + c (Cardano). */
std::array<Complex, 3> monicCubicRoots(Complex a, Complex b, Complex c) {
    const Complex p = b - a * a / 3.0;
    const Complex q = 2.0 * a * a * a / 27.0 - a * b / 3.0 + c;
    const Complex root = std::sqrt(q * q / 4.0 + p * p * p / 27.0);
    // The larger of the two cubes avoids cancellation.
    const Complex plus = -q / 2.0 + root;
    const Complex minus = -q / 2.0 - root;
    const Complex u = cubeRoot(std::abs(plus) >= std::abs(minus) ? plus : minus);
    const Complex omega(-0.5, std::sqrt(3.0) / 2.0);
    std::array<Complex, 3> roots;
    Complex uk = u;
    for (Complex& r : roots) {
        r = (uk == Complex(0, 0) ? Complex(0, 0) : uk - p / (3.0 * uk)) - a / 3.0;
        uk *= omega;
    }
    return roots;
}

std::array<Complex, 2> monicQuadraticRoots(Complex b, Complex c) {
    const Complex root = std::sqrt(b * b - 4.0 * c);
    return {(-b + root) / 2.0, (-b - root) / 2.0};
}

/** The roots of y⁴ + p·y² + q·y + r (Ferrari, through the resolvent cubic). */
std::array<Complex, 4> depressedQuarticRoots(double p, double q, double r) {
    if (q == 0) {
        const auto squares = monicQuadraticRoots(p, r);
        const Complex a = std::sqrt(squares[0]), b = std::sqrt(squares[1]);
        return {a, -a, b, -b};
    }
    const auto resolvent = monicCubicRoots(p, p * p / 4.0 - r, -q * q / 8.0);
    const Complex m = *std::max_element(resolvent.begin(), resolvent.end(),
                                        [](Complex x, Complex y) { return std::abs(x) < std::abs(y); });
    const Complex sigma = std::sqrt(2.0 * m);
    const Complex shift = p / 2.0 + m;
    const Complex offset = q / (2.0 * sigma);
    const auto first = monicQuadraticRoots(-sigma, shift + offset);
    const auto second = monicQuadraticRoots(sigma, shift - offset);
    return {first[0], first[1], second[0], second[1]};
}

/** A root counts as complex when its imaginary part is not negligible; a root at zero is real. */
bool isComplex(Complex root) {
    return std::abs(root) >= kZeroRoot && std::abs(root.imag()) > kComplexTolerance * std::abs(root);
}

/** Both real, or a conjugate pair, with real parts that agree. */
bool formPair(Complex a, Complex b) {
    const double tolerance = kPairTolerance * std::abs(a);
    if (std::abs(a.real() - b.real()) > tolerance) return false;
    if (isComplex(a) != isComplex(b)) return false;
    return !isComplex(a) ||
           std::abs(a.imag() + b.imag()) <= kPairTolerance * std::max(std::abs(a), std::abs(b));
}

Quadratic quadraticOf(Complex a, Complex b) {
    return {(a * b).real(), -(a + b).real()};
}

bool byRealPart(Complex a, Complex b) {
    return a.real() < b.real();
}

/** The leading coefficient, formed from the lowest coefficient the zero roots leave and the
    product of the other roots. */
template <std::size_t N>
double gainOf(const std::array<Complex, N>& roots, const double (&coefficients)[N + 1]) {
    std::size_t zeros = 0;
    Complex product(1, 0);
    for (Complex root : roots) {
        if (std::abs(root) < kZeroRoot)
            ++zeros;
        else
            product *= -root;
    }
    const double gain = (coefficients[zeros] / product).real();
    return std::isfinite(gain) && gain != 0 ? gain : coefficients[N];
}

/** Orders the roots so that the first two form the quadratic and the third the linear factor. */
void groupCubicRoots(std::array<Complex, 3>& roots) {
    constexpr std::size_t kPairs[3][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}};
    for (const auto& pair : kPairs) {
        if (formPair(roots[pair[0]], roots[pair[1]])) {
            roots = {roots[pair[0]], roots[pair[1]], roots[pair[2]]};
            return;
        }
    }
    if (std::none_of(roots.begin(), roots.end(), isComplex)) {
        std::sort(roots.begin(), roots.end(), byRealPart);
        return;
    }
    const auto mostReal = std::min_element(roots.begin(), roots.end(), [](Complex a, Complex b) {
        return std::abs(a.imag()) < std::abs(b.imag());
    });
    std::iter_swap(mostReal, roots.begin() + 2);
}

/** Orders the roots so that the first two and the last two each form a real quadratic. */
void groupQuarticRoots(std::array<Complex, 4>& roots) {
    const auto complexRoot = std::find_if(roots.begin(), roots.end(), isComplex);
    if (complexRoot == roots.end()) {
        std::sort(roots.begin(), roots.end(), byRealPart);
        return;
    }
    std::iter_swap(complexRoot, roots.begin());
    const Complex first = roots[0];
    const auto distanceToConjugate = [first](Complex x) {
        return std::abs(first.real() - x.real()) + std::abs(first.imag() + x.imag());
    };
    const auto partner = std::min_element(roots.begin() + 1, roots.end(), [&](Complex a, Complex b) {
        return distanceToConjugate(a) < distanceToConjugate(b);
    });
    std::iter_swap(partner, roots.begin() + 1);
}

/** Δ0 and Δ1 of the quartic both vanish: a triple or quadruple root. */
bool hasVanishingResolvent(double c0, double c1, double c2, double c3, double c4) {
    const double delta0 = c2 * c2 - 3 * c3 * c1 + 12 * c4 * c0;
    const double delta1 =
        2 * c2 * c2 * c2 - 9 * c3 * c2 * c1 + 27 * c3 * c3 * c0 + 27 * c4 * c1 * c1 - 72 * c4 * c2 * c0;
    const Complex root = std::sqrt(Complex(delta1 * delta1 - 4 * delta0 * delta0 * delta0, 0));
    const Complex plus = (delta1 + root) / 2.0, minus = (delta1 - root) / 2.0;
    return std::abs(cubeRoot(std::abs(plus) >= std::abs(minus) ? plus : minus)) <= kVanishingResolvent;
}

/** The factors of a quartic with a root of multiplicity three or four. */
void factorMultipleRoot(double c0, double c1, double c2, double c3, double c4, Quadratic& first,
                        Quadratic& second) {
    const double r = std::pow(c0 / c4, 0.25);
    if (c1 == -4 * c4 * r * r * r && c2 == 6 * c4 * r * r && c3 == -4 * c4 * r) {
        first = second = {r * r, -2 * r};
        return;
    }
    // The triple root t is a root of the second derivative; of its two roots the one that is a
    // root of the polynomial.
    const double spread = std::sqrt(3.0) * std::sqrt(3 * c3 * c3 - 8 * c2 * c4);
    const auto value = [&](double s) { return std::abs((((c4 * s + c3) * s + c2) * s + c1) * s + c0); };
    const double lower = (-3 * c3 - spread) / (12 * c4), upper = (-3 * c3 + spread) / (12 * c4);
    const double t = value(lower) <= value(upper) ? lower : upper;
    const double h = (-3 * t * c4 - c3) / c4;
    first = {t * t, -2 * t};
    second = {t * h, -t - h};
}

} // namespace

void ThirdOrdPolyDecomp(double c0, double c1, double c2, double c3, double& u0, double& u1, double& u2,
                        double& e0, double& e1, double& z, double& gain) {
    u2 = e1 = 1;
    z = 0;
    if (c0 == 0 && c1 == 0) {
        u1 = u0 = 0;
        e0 = c2 / c3;
        gain = c3;
        return;
    }
    auto roots = monicCubicRoots(c2 / c3, c1 / c3, c0 / c3);
    groupCubicRoots(roots);
    const Quadratic quadratic = quadraticOf(roots[0], roots[1]);
    u0 = quadratic.c0;
    u1 = quadratic.c1;
    e0 = -roots[2].real();
    const double coefficients[4] = {c0, c1, c2, c3};
    gain = gainOf(roots, coefficients);
}

void FourthOrdPolyDecomp(double c0, double c1, double c2, double c3, double c4, double& u0, double& u1,
                         double& u2, double& w0, double& w1, double& w2, double& gain) {
    u2 = w2 = 1;
    Quadratic first{}, second{};
    if (hasVanishingResolvent(c0, c1, c2, c3, c4)) {
        factorMultipleRoot(c0, c1, c2, c3, c4, first, second);
        gain = c4;
    } else {
        const double a = c3 / c4, b = c2 / c4, c = c1 / c4, d = c0 / c4;
        const double p = b - 3 * a * a / 8;
        const double q = c - a * b / 2 + a * a * a / 8;
        const double r = d - a * c / 4 + a * a * b / 16 - 3 * a * a * a * a / 256;
        auto roots = depressedQuarticRoots(p, q, r);
        for (Complex& root : roots)
            root -= a / 4;
        groupQuarticRoots(roots);
        first = quadraticOf(roots[0], roots[1]);
        second = quadraticOf(roots[2], roots[3]);
        const double coefficients[5] = {c0, c1, c2, c3, c4};
        gain = gainOf(roots, coefficients);
    }
    u0 = first.c0;
    u1 = first.c1;
    w0 = second.c0;
    w1 = second.c1;
}
