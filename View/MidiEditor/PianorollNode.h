#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Model/ViewModels/MidiNoteColoring.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Texturing/PWVBO.h"

namespace tonaro {

class PWFont;
class PWLabel;

/** The vertical piano keyboard at the left of the MIDI editor: a scrollable, zoomable window
    of keys, one semitone per row with the white and black keys of a real keyboard, a pressed
    state per key and an octave label (C-2 to C8) at every C. It draws and converts only.
    Threads as stated atop MidiEditorRegionNode.h. */
class PianorollNode : public PWNode {
public:
    static constexpr size_t kOctaves = 11;
    /** Keys 0 to 126 carry a pressed state; 127 and the rest of the top octave are always up. */
    static constexpr size_t kPressableKeys = 127;

    explicit PianorollNode(PWTextureManager* textureManager);
    ~PianorollNode() override;

    // Window and keys (mark the frame changed)

    /** Key at the bottom edge; may be fractional or negative. */
    float keyStart() const { return keyStart_.load(); }
    void setKeyStart(float key);
    /** Semitones over the node's height. */
    float keyRange() const { return keyRange_.load(); }
    void setKeyRange(float keys);
    /** Keys above 126 are ignored. */
    void setKey(uint32_t key, bool down);
    bool keyDown(uint32_t key) const { return key < kPressableKeys && keyDown_[key].load(); }
    void setAllKeysUp();

    // Look (shown at the next rebuild; label and background colours at the next draw)

    PWColor whiteKeyOffColor() const;
    void setWhiteKeyOffColor(const PWColor& color);
    PWColor whiteKeyOnColor() const;
    void setWhiteKeyOnColor(const PWColor& color);
    PWColor blackKeyOffColor() const;
    void setBlackKeyOffColor(const PWColor& color);
    PWColor blackKeyOnColor() const;
    void setBlackKeyOnColor(const PWColor& color);
    std::shared_ptr<PWFont> labelFont() const;
    /** Sets it on every octave label. */
    void setLabelFont(std::shared_ptr<PWFont> font);
    PWColor labelColor() const;
    void setLabelColor(const PWColor& color);
    PWColor bgColor() const;
    /** Shows through the gaps between white keys. */
    void setBgColor(const PWColor& color);
    platform::CGPoint labelPos() const;
    /** Offset of every octave label from the octave's C at the keyboard's right edge. */
    void setLabelPos(platform::CGPoint pos);
    /** Gap between white keys, in semitones. */
    float whiteKeyBorderFactor() const { return whiteKeyBorderFactor_.load(); }
    void setWhiteKeyBorderFactor(float factor) { whiteKeyBorderFactor_.store(factor); }
    /** Black key height, in semitones. */
    float blackKeyHeightFactor() const { return blackKeyHeightFactor_.load(); }
    void setBlackKeyHeightFactor(float factor) { blackKeyHeightFactor_.store(factor); }
    /** Black key width as a fraction of the node's width. */
    float blackKeyWidthFactor() const { return blackKeyWidthFactor_.load(); }
    void setBlackKeyWidthFactor(float factor) { blackKeyWidthFactor_.store(factor); }

    // Conversions (touch queue or main thread)

    /** Vertical pixels as semitones. */
    float convertPxToKeys(float pixels) const;
    /** The key under a point in node coordinates: left of the black keys' edge a black key,
        right of it a white one. Limited to 0..127. */
    uint8_t getKeyFromPoint(platform::CGPoint point) const;

    // Render thread

    /** The base frame only; the changed mark stays so that the render thread rebuilds. */
    platform::CGRect frame() override;
    /** Rebuilds the key rectangles and places the labels. */
    void updateFrame() override;
    void drawTexture() override;
    /** The node's key, the keys' window, states and look, and the octave labels' keys. */
    bool addPictureKey(PWPictureCache::Key& key) const override;

    const PWVBO& pianorollVBO() const { return pianorollVBO_; }
    const std::shared_ptr<PWLabel>& keyLabel(size_t octave) const { return keyLabels_[octave]; }

private:
    struct KeyColors {
        NoteRgba whiteOff, whiteOn, blackOff, blackOn;
    };
    void placeLabel(size_t octave, double bottom, double rowHeight, double width, double height);
    /** One pass over the white or the black keys of an octave. */
    void buildKeys(int octave, double bottom, double rowHeight, bool black, const KeyColors& colors,
                   uint32_t& used);
    void setKeyColor(PWColor& field, NoteRgba& bytes, const PWColor& color);

    PWVBO pianorollVBO_;
    std::array<std::shared_ptr<PWLabel>, kOctaves> keyLabels_;

    mutable std::mutex lock_;
    std::shared_ptr<PWFont> labelFont_; // guarded by lock_
    PWColor labelColor_ = PWColor::black(); // guarded by lock_
    PWColor bgColor_;                       // guarded by lock_
    PWColor whiteKeyOffColor_;                      // guarded by lock_
    PWColor whiteKeyOnColor_ = PWColor::black();    // guarded by lock_
    PWColor blackKeyOffColor_ = PWColor::black();   // guarded by lock_
    PWColor blackKeyOnColor_;                       // guarded by lock_
    KeyColors colorsGl_{};                          // the four as bytes; guarded by lock_
    platform::CGPoint labelPos_;                    // guarded by lock_

    std::atomic<float> keyStart_{0};
    std::atomic<float> keyRange_{12.0f};
    std::array<std::atomic<bool>, kPressableKeys> keyDown_{};
    std::atomic<float> whiteKeyBorderFactor_{0.1f};
    std::atomic<float> blackKeyHeightFactor_{1.0f};
    std::atomic<float> blackKeyWidthFactor_{0.6f};
};

} // namespace tonaro
