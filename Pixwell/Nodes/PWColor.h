#pragma once

#include <cstdint>

namespace tonaro {

/** A colour of the scene graph: red, green, blue and alpha in 0..1, not premultiplied.
    Every setter clamps; drawing uses the premultiplied forms, since the scene is blended
    with ONE / ONE_MINUS_SRC_ALPHA. A new colour is opaque white. */
class PWColor final {
public:
    /** Premultiplied components, as handed to the current drawing colour. */
    struct Rgba {
        float r, g, b, a;
        bool operator==(const Rgba&) const = default;
    };

    PWColor() = default;

    // Creation

    static PWColor black();
    /** Opaque white, or white with `alpha` (clamped). */
    static PWColor white(float alpha = 1.0f);
    /** Alpha 1; each component clamped. */
    static PWColor colorWithR(float r, float g, float b);
    /** Hue, saturation, lightness (each 0..1), alpha 1. */
    static PWColor colorWithH(float h, float s, float l);
    /** 0xRRGGBB, alpha 1. */
    static PWColor colorWithHex(uint32_t hex);
    static PWColor colorWithHex(uint32_t hex, float alpha);

    PWColor copy() const { return *this; }
    /** This red, green and blue with alpha × factor (clamped). */
    PWColor colorWithAlpha(float factor) const;

    /** The current OpenGL colour, clamped. Render context. */
    static PWColor colorWithCurrentGlColor();
    /** Alpha of the current OpenGL colour. Render context. */
    static float glGetAlpha();

    /** Exact equality of all four components. */
    bool isEqual(const PWColor& other) const;
    bool operator==(const PWColor& other) const { return isEqual(other); }
    /** Opaque white. */
    bool isWhite() const;

    // Components

    float r() const { return r_; }
    float g() const { return g_; }
    float b() const { return b_; }
    float alpha() const { return alpha_; }
    void setR(float v);
    void setG(float v);
    void setB(float v);
    void setAlpha(float v);
    /** Alpha unchanged. */
    void setR(float r, float g, float b);
    /** 0xRRGGBB; alpha unchanged. */
    void setHex(uint32_t hex);
    /** Alpha unchanged. */
    void setH(float h, float s, float l);
    /** Hue, saturation and lightness, each 0..1. */
    void getH(float* h, float* s, float* l) const;
    /** The current OpenGL colour as set (premultiplied), unclamped. Render context. */
    void setCurrentGlColor();

    // The current OpenGL colour, premultiplied (render context: the render thread or
    // inside runBlock of the render thread)

    /** premultiplied(). */
    void glColor() const;
    /** premultipliedWithAlpha(factor). */
    void glColorWithAlpha(float factor) const;
    /** premultipliedWithColor(c). */
    void glColorMultipliedWithColor(const PWColor* c) const;
    /** premultipliedWithColor(c, d). */
    void glColorMultipliedWithColor(const PWColor* c, const PWColor* d) const;
    /** premultipliedWithColor(c, factor). */
    void glColorMultipliedWithColor(const PWColor* c, float factor) const;

    // Premultiplied forms of the drawing colour

    /** (r A, g A, b A, A) with A = alpha. */
    Rgba premultiplied() const;
    /** A = alpha × factor. */
    Rgba premultipliedWithAlpha(float factor) const;
    /** Each component times c's, A = alpha × c.alpha; nullptr: premultiplied(). */
    Rgba premultipliedWithColor(const PWColor* c) const;
    /** Times both colours; a nullptr one is left out. */
    Rgba premultipliedWithColor(const PWColor* c, const PWColor* d) const;
    /** Times c, A = alpha × c.alpha × factor; nullptr colour: premultipliedWithAlpha(). */
    Rgba premultipliedWithColor(const PWColor* c, float factor) const;

private:
    float r_ = 1.0f;
    float g_ = 1.0f;
    float b_ = 1.0f;
    float alpha_ = 1.0f;
};

} // namespace tonaro
