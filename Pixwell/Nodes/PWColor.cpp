/*
 * Stores a colour as red, green, blue and separate alpha, and converts it from and to hex, HSL and
 * the current GL colour. The float setters clamp to 0..1, and the factories build on them. For
 * drawing, the premultiplied family multiplies the colour with optional tints and alpha factors
 * and scales red, green and blue by the resulting alpha; the glColor family passes that result to
 * GL.
 */
#include "Pixwell/Nodes/PWColor.h"

#include <GLES/gl.h>

#include <algorithm>

namespace tonaro {

namespace {

float clamp01(float v) {
    // NaN becomes 0 so that no invalid component reaches drawing.
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

float hexComponent(uint32_t hex, int shift) {
    return float((hex >> shift) & 0xFFu) / 255.0f;
}

/** One channel of the HSL-to-RGB conversion; t is the hue shifted for the channel. */
float hueToChannel(float p, float q, float t) {
    constexpr float kTwoThirds = 2.0f / 3.0f;
    // One wrap is enough, since the hue lies in 0..1 and the shift is at most a third. The channel
    // climbs from p to q in the first sixth, holds q until one half, falls back to p by two thirds
    // and stays there.
    if (t < 0.0f) t += 1.0f;
    if (t > 1.0f) t -= 1.0f;
    if (6.0f * t < 1.0f) return p + (q - p) * 6.0f * t;
    if (2.0f * t < 1.0f) return q;
    if (3.0f * t < 2.0f) return p + (q - p) * (kTwoThirds - t) * 6.0f;
    return p;
}

void setGlColor(const PWColor::Rgba& c) {
    glColor4f(c.r, c.g, c.b, c.a);
}

PWColor::Rgba currentGlColor() {
    // Preset to opaque white, so the result is defined even if the query fails and writes nothing.
    GLfloat c[4] = {1, 1, 1, 1};
    glGetFloatv(GL_CURRENT_COLOR, c);
    return {c[0], c[1], c[2], c[3]};
}

} // namespace

PWColor PWColor::black() {
    PWColor c;
    c.setR(0.0f, 0.0f, 0.0f);
    return c;
}

PWColor PWColor::white(float alpha) {
    PWColor c;
    c.setAlpha(alpha);
    return c;
}

PWColor PWColor::colorWithR(float r, float g, float b) {
    PWColor c;
    c.setR(r, g, b);
    return c;
}

PWColor PWColor::colorWithH(float h, float s, float l) {
    PWColor c;
    c.setH(h, s, l);
    return c;
}

PWColor PWColor::colorWithHex(uint32_t hex) {
    PWColor c;
    c.setHex(hex);
    return c;
}

PWColor PWColor::colorWithHex(uint32_t hex, float alpha) {
    PWColor c;
    c.setHex(hex);
    c.setAlpha(alpha);
    return c;
}

PWColor PWColor::colorWithAlpha(float factor) const {
    PWColor c = *this;
    // Scales the present alpha instead of replacing it: 0.5 with factor 0.5 becomes 0.25, and
    // results above 1 are clamped.
    c.setAlpha(alpha_ * factor);
    return c;
}

bool PWColor::isEqual(const PWColor& o) const {
    return r_ == o.r_ && g_ == o.g_ && b_ == o.b_ && alpha_ == o.alpha_;
}

bool PWColor::isWhite() const {
    // Relies on no component being above 1; the sum then reaches 4 only with all four at 1, within
    // float rounding.
    return r_ + g_ + b_ + alpha_ == 4.0f;
}

void PWColor::setR(float v) {
    r_ = clamp01(v);
}

void PWColor::setG(float v) {
    g_ = clamp01(v);
}

void PWColor::setB(float v) {
    b_ = clamp01(v);
}

void PWColor::setAlpha(float v) {
    alpha_ = clamp01(v);
}

void PWColor::setR(float r, float g, float b) {
    setR(r);
    setG(g);
    setB(b);
}

void PWColor::setHex(uint32_t hex) {
    // 0xFF8000 gives 1, about 0.502 and 0. Bits above the lowest 24 are ignored and alpha keeps
    // its value. No clamping is needed, as a byte over 255 is always in range.
    r_ = hexComponent(hex, 16);
    g_ = hexComponent(hex, 8);
    b_ = hexComponent(hex, 0);
}

void PWColor::setH(float h, float s, float l) {
    constexpr float kOneThird = 1.0f / 3.0f;
    s = clamp01(s);
    l = clamp01(l);
    const float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float p = 2.0f * l - q;
    // Grey needs no hue, so h is not even looked at.
    if (s <= 0.0f) {
        r_ = g_ = b_ = l;
        return;
    }
    if (h != h) h = 0.0f; // NaN would never come into range
    // The hue counts in full turns: 2.25 becomes 0.25, and -0.25 becomes 0.75.
    while (h > 1.0f)
        h -= 1.0f;
    while (h < 0.0f)
        h += 1.0f;
    setR(hueToChannel(p, q, h + kOneThird), hueToChannel(p, q, h), hueToChannel(p, q, h - kOneThird));
}

void PWColor::getH(float* h, float* s, float* l) const {
    const float maxC = std::max({r_, g_, b_});
    const float minC = std::min({r_, g_, b_});
    const float light = (maxC + minC) / 2.0f;
    float hue = 0.0f;
    float sat = 0.0f;
    // Equal components mean grey; hue and saturation stay 0 and the divisions by d are avoided.
    if (maxC != minC) {
        const float d = maxC - minC;
        sat = light < 0.5f ? d / (maxC + minC) : d / (2.0f - maxC - minC);
        // The strongest channel picks the base on a circle of six: red 0, green 2, blue 4. Pure
        // green gives 2, divided by 6 a third of a turn. Reds leaning to blue come out negative
        // and are wrapped: (1, 0, 0.5) gives about 0.917.
        if (maxC == r_)
            hue = (g_ - b_) / d;
        else if (maxC == g_)
            hue = (b_ - r_) / d + 2.0f;
        else
            hue = (r_ - g_) / d + 4.0f;
        hue /= 6.0f;
        if (hue < 0.0f)
            hue += 1.0f;
        else if (hue > 1.0f)
            hue -= 1.0f;
    }
    if (h) *h = hue;
    if (s) *s = sat;
    if (l) *l = light;
}

PWColor::Rgba PWColor::premultiplied() const {
    return {r_ * alpha_, g_ * alpha_, b_ * alpha_, alpha_};
}

PWColor::Rgba PWColor::premultipliedWithAlpha(float factor) const {
    const float a = alpha_ * factor;
    return {r_ * a, g_ * a, b_ * a, a};
}

PWColor::Rgba PWColor::premultipliedWithColor(const PWColor* c) const {
    if (!c) return premultiplied();
    // Both alphas go into every component: white at alpha 0.5 tinted with red at 0.5 gives (0.25,
    // 0, 0, 0.25).
    const float a = alpha_ * c->alpha_;
    return {r_ * c->r_ * a, g_ * c->g_ * a, b_ * c->b_ * a, a};
}

PWColor::Rgba PWColor::premultipliedWithColor(const PWColor* c, const PWColor* d) const {
    // Either tint may be missing, and with both null the call ends in premultiplied().
    if (!c) return premultipliedWithColor(d);
    if (!d) return premultipliedWithColor(c);
    const float a = alpha_ * c->alpha_ * d->alpha_;
    return {r_ * c->r_ * d->r_ * a, g_ * c->g_ * d->g_ * a, b_ * c->b_ * d->b_ * a, a};
}

PWColor::Rgba PWColor::premultipliedWithColor(const PWColor* c, float factor) const {
    if (!c) return premultipliedWithAlpha(factor);
    const float a = alpha_ * c->alpha_ * factor;
    return {r_ * c->r_ * a, g_ * c->g_ * a, b_ * c->b_ * a, a};
}

PWColor PWColor::colorWithCurrentGlColor() {
    const Rgba c = currentGlColor();
    PWColor color;
    color.setR(c.r, c.g, c.b);
    color.setAlpha(c.a);
    return color;
}

float PWColor::glGetAlpha() {
    return currentGlColor().a;
}

void PWColor::setCurrentGlColor() {
    // Replaces all four components without clamping. The query needs a GL context current on the
    // calling thread.
    const Rgba c = currentGlColor();
    r_ = c.r;
    g_ = c.g;
    b_ = c.b;
    alpha_ = c.a;
}

void PWColor::glColor() const {
    setGlColor(premultiplied());
}

void PWColor::glColorWithAlpha(float factor) const {
    setGlColor(premultipliedWithAlpha(factor));
}

void PWColor::glColorMultipliedWithColor(const PWColor* c) const {
    // Changes the GL state but not this object, so a node can tint several layers in turn from one
    // parent colour.
    setGlColor(premultipliedWithColor(c));
}

void PWColor::glColorMultipliedWithColor(const PWColor* c, const PWColor* d) const {
    setGlColor(premultipliedWithColor(c, d));
}

void PWColor::glColorMultipliedWithColor(const PWColor* c, float factor) const {
    setGlColor(premultipliedWithColor(c, factor));
}

} // namespace tonaro
