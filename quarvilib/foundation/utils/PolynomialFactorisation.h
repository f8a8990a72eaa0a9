#pragma once
// Real cubics and quartics split into monic factors of degree 2 (and 1) with a gain, so that a
// high-order filter runs as a cascade of second-order sections.

/** c3·s³ + c2·s² + c1·s + c0 (c3 not 0) = gain × (u2·s² + u1·s + u0) × (e1·s + e0), with u2 = e1 = 1
    and z = 0. A complex pair of roots forms the quadratic; with three real roots the two smallest
    do. */
void ThirdOrdPolyDecomp(double c0, double c1, double c2, double c3, double& u0, double& u1, double& u2,
                        double& e0, double& e1, double& z, double& gain);

/** c4·s⁴ + c3·s³ + c2·s² + c1·s + c0 (c4 not 0) = gain × (u2·s² + u1·s + u0) × (w2·s² + w1·s + w0),
    with u2 = w2 = 1. Each complex root is grouped with its conjugate; four real roots are grouped
    the two smallest and the two largest. */
void FourthOrdPolyDecomp(double c0, double c1, double c2, double c3, double c4, double& u0, double& u1,
                         double& u2, double& w0, double& w1, double& w2, double& gain);
