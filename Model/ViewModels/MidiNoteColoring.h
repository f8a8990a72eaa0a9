#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace tonaro {

class PWColor;

/** Four colour bytes R, G, B, A (0..255), as the note nodes copy them into vertex colours. */
using NoteRgba = std::array<uint8_t, 4>;

/** The colour tables of the MIDI editor's notes and a pick from them by style: 0 track
    colour, 1 velocity, 2 key (any other value: track colour). Colour arithmetic is done when
    a table is set; a pick is one table index and four multiplications. */
struct NotePalette {
    static constexpr size_t kVelocitySteps = 128;
    static constexpr size_t kKeysPerOctave = 12;

    int32_t coloringStyle = 0;
    NoteRgba borderColor{0, 0, 0, 255};
    NoteRgba borderColorSel{255, 255, 255, 255};
    NoteRgba overlayColor{255, 255, 255, 255};
    NoteRgba overlayColorSel{255, 255, 255, 255};
    std::array<NoteRgba, kVelocitySteps> singleColors{};
    std::array<NoteRgba, kVelocitySteps> velocityColors{};
    std::array<NoteRgba, kKeysPerOctave> keyColors{};

    /** The style's table entry (velocities from 127 on use entry 127) times the selected or
        unselected multiplier. */
    NoteRgba fillColor(bool selected, uint8_t velocity, uint8_t key) const;
    NoteRgba borderColorFor(bool selected) const { return selected ? borderColorSel : borderColor; }
};

/** Decides the fill and border colours of notes in the note area and the velocity lane.
    Setters run on the main thread or the touch queue, picks on the render thread; the
    palette is guarded by a lock, and a node rebuilding many notes takes one copy of it
    with palette(). */
class MidiNoteColoring final {
public:
    /** Style 0, black and white borders, white fills and multipliers, velocity hues 0.5 to
        1.0 at full saturation and lightness 0.6, key colours zero. */
    MidiNoteColoring();

    static MidiNoteColoring& sharedInstance();

    /** A copy of the whole palette, for a rebuild. */
    NotePalette palette() const;

    void getFillColor(NoteRgba& out, bool selected, uint8_t velocity, uint8_t key) const;
    void getBorderColor(NoteRgba& out, bool selected) const;

    int32_t coloringStyle() const;
    void setColoringStyle(int32_t style);

    void setBorderLineColor(const PWColor& color, const PWColor& selected);
    /** The multipliers applied to unselected and selected fills. */
    void setNoteFillColorMultiplicator(const PWColor& color, const PWColor& selected);
    /** Track-colour table: delta 0 fills every entry with the colour; otherwise entry i has
        the colour's lightness minus (i / 127 - 0.5) x delta, so soft notes are lighter. */
    void setNoteFillColor(const PWColor& color, float lightnessDelta);
    /** Velocity table: hue, saturation and lightness ramped from the first values
        (velocity 0) to the second (velocity 127); hues above 1 wrap around. */
    void setVelocityHueFrom(float hueFrom, float hueTo, float saturationFrom, float saturationTo,
                            float lightnessFrom, float lightnessTo);
    /** Key table from the first 12 colours, C first; entries beyond the list keep theirs. */
    void setKeyColors(const std::vector<PWColor>& colors);

    /** A colour's components x 255, truncated. */
    static NoteRgba toRgba(const PWColor& color);

private:
    mutable std::mutex lock_;
    NotePalette palette_; // guarded by lock_
};

} // namespace tonaro
