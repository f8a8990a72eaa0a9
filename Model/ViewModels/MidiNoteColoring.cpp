/*
 * Keeps the note colour tables ready made, so that drawing a note needs only a lookup and a
 * multiplication. Setters convert their colours into bytes and store them under the lock; a pick
 * takes the same lock, or works on a copy of the palette without it. The style chooses the table
 * at pick time, so changing it rebuilds nothing.
 */
#include "Model/ViewModels/MidiNoteColoring.h"

#include <algorithm>

#include "Pixwell/Nodes/PWColor.h"

namespace tonaro {

namespace {

constexpr int32_t kStyleVelocity = 1;
constexpr int32_t kStyleKey = 2;
constexpr uint8_t kTopVelocity = 127;

/** Entry i of a 128-step ramp: i / 127. */
float noteRampFraction(size_t i) {
    return float(i) / float(kTopVelocity);
}

} // namespace

NoteRgba NotePalette::fillColor(bool selected, uint8_t velocity, uint8_t key) const {
    // Velocity is a full byte, but the tables end at entry 127.
    const uint8_t v = std::min(velocity, kTopVelocity);
    const NoteRgba& source = coloringStyle == kStyleKey        ? keyColors[key % kKeysPerOctave]
                             : coloringStyle == kStyleVelocity ? velocityColors[v]
                                                               : singleColors[v];
    const NoteRgba& multiplier = selected ? overlayColorSel : overlayColor;
    NoteRgba out;
    // Alpha is multiplied like the other channels, and the result is truncated: multiplier 128 on
    // source 200 gives 100.
    for (size_t c = 0; c < out.size(); ++c)
        out[c] = uint8_t(float(multiplier[c]) / 255.0f * 255.0f * (float(source[c]) / 255.0f));
    return out;
}

MidiNoteColoring::MidiNoteColoring() {
    // The tables start as zeros, which is transparent black, so the track and velocity tables are
    // filled here. Key colours stay transparent until setKeyColors runs.
    palette_.singleColors.fill({255, 255, 255, 255});
    setVelocityHueFrom(0.5f, 1.0f, 1.0f, 1.0f, 0.6f, 0.6f);
}

MidiNoteColoring& MidiNoteColoring::sharedInstance() {
    static MidiNoteColoring instance;
    return instance;
}

NoteRgba MidiNoteColoring::toRgba(const PWColor& color) {
    // Components are expected in 0..1, as a larger product would not fit a byte; 0.5 becomes 127.
    return {uint8_t(color.r() * 255.0f), uint8_t(color.g() * 255.0f), uint8_t(color.b() * 255.0f),
            uint8_t(color.alpha() * 255.0f)};
}

NotePalette MidiNoteColoring::palette() const {
    std::lock_guard guard(lock_);
    // One lock for the whole copy, so a rebuild sees all its notes in the same colours even if a
    // setter runs meanwhile.
    return palette_;
}

void MidiNoteColoring::getFillColor(NoteRgba& out, bool selected, uint8_t velocity, uint8_t key) const {
    std::lock_guard guard(lock_);
    out = palette_.fillColor(selected, velocity, key);
}

void MidiNoteColoring::getBorderColor(NoteRgba& out, bool selected) const {
    std::lock_guard guard(lock_);
    out = palette_.borderColorFor(selected);
}

int32_t MidiNoteColoring::coloringStyle() const {
    std::lock_guard guard(lock_);
    return palette_.coloringStyle;
}

void MidiNoteColoring::setColoringStyle(int32_t style) {
    std::lock_guard guard(lock_);
    // Any value is accepted; fillColor treats unknown ones as the track colour style.
    palette_.coloringStyle = style;
}

void MidiNoteColoring::setBorderLineColor(const PWColor& color, const PWColor& selected) {
    const NoteRgba normal = toRgba(color), sel = toRgba(selected);
    std::lock_guard guard(lock_);
    // Both colours change under one lock, so a palette copy cannot pair a new one with an old one.
    palette_.borderColor = normal;
    palette_.borderColorSel = sel;
}

void MidiNoteColoring::setNoteFillColorMultiplicator(const PWColor& color, const PWColor& selected) {
    const NoteRgba normal = toRgba(color), sel = toRgba(selected);
    std::lock_guard guard(lock_);
    palette_.overlayColor = normal;
    palette_.overlayColorSel = sel;
}

void MidiNoteColoring::setNoteFillColor(const PWColor& color, float lightnessDelta) {
    // The table is built outside the lock, so picks wait only for the final copy and never meet a
    // half-filled table.
    std::array<NoteRgba, NotePalette::kVelocitySteps> table;
    if (lightnessDelta == 0) {
        table.fill(toRgba(color));
    } else {
        float h, s, l;
        color.getH(&h, &s, &l);
        for (size_t i = 0; i < table.size(); ++i) {
            PWColor entry = color;
            // With lightness 0.5 and delta 0.4, entry 0 gets 0.7 and entry 127 gets 0.3. The clamp
            // matters for very light or dark colours, where the ramp would leave 0..1.
            entry.setH(h, s, std::clamp(l - (noteRampFraction(i) - 0.5f) * lightnessDelta, 0.0f, 1.0f));
            table[i] = toRgba(entry);
        }
    }
    std::lock_guard guard(lock_);
    palette_.singleColors = table;
}

void MidiNoteColoring::setVelocityHueFrom(float hueFrom, float hueTo, float saturationFrom, float saturationTo,
                                          float lightnessFrom, float lightnessTo) {
    std::array<NoteRgba, NotePalette::kVelocitySteps> table;
    for (size_t i = 0; i < table.size(); ++i) {
        const float t = noteRampFraction(i);
        // The fraction is exactly 0 at the first entry and 1 at the last, so both end colours are
        // reached.
        table[i] = toRgba(PWColor::colorWithH(hueFrom + (hueTo - hueFrom) * t,
                                              saturationFrom + (saturationTo - saturationFrom) * t,
                                              lightnessFrom + (lightnessTo - lightnessFrom) * t));
    }
    std::lock_guard guard(lock_);
    palette_.velocityColors = table;
}

void MidiNoteColoring::setKeyColors(const std::vector<PWColor>& colors) {
    // Extra colours are ignored; a shorter list changes only the first entries.
    const size_t count = std::min(colors.size(), NotePalette::kKeysPerOctave);
    std::lock_guard guard(lock_);
    for (size_t i = 0; i < count; ++i)
        palette_.keyColors[i] = toRgba(colors[i]);
}

} // namespace tonaro
