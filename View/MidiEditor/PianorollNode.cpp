/*
 * Draws a window of piano keys and tells which key lies under a point. The window is a first key
 * and a number of keys; changing it or pressing a key only marks the frame as changed, and the
 * next frame() call rebuilds the vertex buffer from scratch. The rebuild goes octave by octave,
 * white keys first and black keys over them, and places a C label for each octave in view. Drawing
 * then replays that buffer and the visible labels. Window and key states are atomics, while
 * colours, font and label offset are guarded by lock_.
 */
#include "View/MidiEditor/PianorollNode.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <typeinfo>
#include <utility>

#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "View/MidiEditor/EditorVertices.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {

constexpr uint32_t kPianorollInitialVertices = 64;
constexpr int kPianorollOctaveKeys = 12;
// Key 0 is labelled C-2, so key 60, the start of octave 5, reads C3.
constexpr int kLowestOctaveNumber = -2;
constexpr int kHighestKeyNumber = 127;
/** Labels shrink vertically once an octave's row is lower than the font size / 1.7. */
constexpr double kLabelRowFactor = 1.7;
constexpr uint8_t kRightAlignment = 2;

/** A key of an octave, in semitones above the octave's bottom. */
struct PianoKeyShape {
    int note;
    double from, to; // for black keys `to` is unused: they are blackKeyHeightFactor tall
};
// A white key reaches halfway into the black rows beside it: note 2 covers its own row and half of
// rows 1 and 3, from 1.5 to 3.5. Both tables must stay in ascending order, because buildKeys stops
// at the first key above the top edge.
constexpr PianoKeyShape kWhiteKeys[] = {{0, 0, 1.5},   {2, 1.5, 3.5},  {4, 3.5, 5},   {5, 5, 6.5},
                                         {7, 6.5, 8.5}, {9, 8.5, 10.5}, {11, 10.5, 12}};
constexpr PianoKeyShape kBlackKeys[] = {{1, 1, 0}, {3, 3, 0}, {6, 6, 0}, {8, 8, 0}, {10, 10, 0}};

bool isBlackPianoNote(int note) {
    return note == 1 || note == 3 || note == 6 || note == 8 || note == 10;
}

} // namespace

PianorollNode::PianorollNode(PWTextureManager* textureManager) : PWNode(textureManager) {
    setAlignment(kLowerLeftAlignment);
    colorsGl_ = {MidiNoteColoring::toRgba(whiteKeyOffColor_), MidiNoteColoring::toRgba(whiteKeyOnColor_),
                 MidiNoteColoring::toRgba(blackKeyOffColor_), MidiNoteColoring::toRgba(blackKeyOnColor_)};
    for (size_t o = 0; o < kOctaves; ++o) {
        auto label = std::make_shared<PWLabel>(textureManager, nullptr);
        label->setAlignment(kRightAlignment);
        label->setTextAlignment(PWLabel::kRight);
        label->setText(platform::L("C") + std::to_string(int(o) + kLowestOctaveNumber));
        label->setVisible(false);
        keyLabels_[o] = std::move(label);
    }
    if (textureManager)
        textureManager->initVBO(&pianorollVBO_, kPianorollInitialVertices, PWVBO::kRectangles, false, true, false);
}

PianorollNode::~PianorollNode() {
    if (PWTextureManager* manager = textureManager()) manager->releaseVBO(&pianorollVBO_);
}

// Window and keys

void PianorollNode::setKeyStart(float key) {
    // exchange() hands back the old value, so setting the same key again costs no rebuild.
    if (keyStart_.exchange(key) != key) setFrameChanged(true);
}

void PianorollNode::setKeyRange(float keys) {
    if (keyRange_.exchange(keys) != keys) setFrameChanged(true);
}

void PianorollNode::setKey(uint32_t key, bool down) {
    if (key >= kPressableKeys) return;
    keyDown_[key].store(down);
    setFrameChanged(true);
}

void PianorollNode::setAllKeysUp() {
    for (std::atomic<bool>& key : keyDown_)
        key.store(false);
    setFrameChanged(true);
}

// Look

void PianorollNode::setKeyColor(PWColor& field, NoteRgba& bytes, const PWColor& color) {
    // A colour and its byte form change under one lock, so a rebuild does not copy a half-updated
    // set.
    std::lock_guard guard(lock_);
    if (field == color) return;
    field = color;
    bytes = MidiNoteColoring::toRgba(color);
}

PWColor PianorollNode::whiteKeyOffColor() const {
    std::lock_guard guard(lock_);
    return whiteKeyOffColor_;
}
void PianorollNode::setWhiteKeyOffColor(const PWColor& color) {
    setKeyColor(whiteKeyOffColor_, colorsGl_.whiteOff, color);
}
PWColor PianorollNode::whiteKeyOnColor() const {
    std::lock_guard guard(lock_);
    return whiteKeyOnColor_;
}
void PianorollNode::setWhiteKeyOnColor(const PWColor& color) {
    setKeyColor(whiteKeyOnColor_, colorsGl_.whiteOn, color);
}
PWColor PianorollNode::blackKeyOffColor() const {
    std::lock_guard guard(lock_);
    return blackKeyOffColor_;
}
void PianorollNode::setBlackKeyOffColor(const PWColor& color) {
    setKeyColor(blackKeyOffColor_, colorsGl_.blackOff, color);
}
PWColor PianorollNode::blackKeyOnColor() const {
    std::lock_guard guard(lock_);
    return blackKeyOnColor_;
}
void PianorollNode::setBlackKeyOnColor(const PWColor& color) {
    setKeyColor(blackKeyOnColor_, colorsGl_.blackOn, color);
}

std::shared_ptr<PWFont> PianorollNode::labelFont() const {
    std::lock_guard guard(lock_);
    return labelFont_;
}

void PianorollNode::setLabelFont(std::shared_ptr<PWFont> font) {
    std::lock_guard guard(lock_);
    if (font == labelFont_) return;
    labelFont_ = std::move(font);
    for (const std::shared_ptr<PWLabel>& label : keyLabels_)
        label->setFont(labelFont_);
}

PWColor PianorollNode::labelColor() const {
    std::lock_guard guard(lock_);
    return labelColor_;
}
void PianorollNode::setLabelColor(const PWColor& color) {
    std::lock_guard guard(lock_);
    labelColor_ = color;
}
PWColor PianorollNode::bgColor() const {
    std::lock_guard guard(lock_);
    return bgColor_;
}
void PianorollNode::setBgColor(const PWColor& color) {
    std::lock_guard guard(lock_);
    bgColor_ = color;
}
platform::CGPoint PianorollNode::labelPos() const {
    std::lock_guard guard(lock_);
    return labelPos_;
}
void PianorollNode::setLabelPos(platform::CGPoint pos) {
    std::lock_guard guard(lock_);
    labelPos_ = pos;
}

// Conversions

float PianorollNode::convertPxToKeys(float pixels) const {
    const float height = float(size().height);
    return height > 0 ? keyRange() * pixels / height : 0;
}

uint8_t PianorollNode::getKeyFromPoint(platform::CGPoint point) const {
    const double height = size().height;
    // With a start of 48 and 24 keys on 480 pixels, y = 50 gives 48 + 2.5 = 50.5. A node without
    // height answers from the first key instead of dividing by zero.
    const double position = height > 0 ? point.y * keyRange() / height + keyStart() : keyStart();
    // Far outside the keyboard every answer is the nearest end.
    const float kf = float(std::clamp(position, -24.0, double(kHighestKeyNumber) + 24.0));
    const int k = int(std::trunc(kf));
    // C++ remainders take the sign of the dividend: -3 % 12 is -3, and adding 12 before the second
    // remainder gives note 9.
    const int note = ((k % kPianorollOctaveKeys) + kPianorollOctaveKeys) % kPianorollOctaveKeys;
    const bool blackRow = isBlackPianoNote(note);
    const int dir = kf > float(k) ? 1 : -1;
    const bool blackStrip = point.x < size().width * blackKeyWidthFactor();
    int key = k;
    if (blackRow && !blackStrip) {
        key = k + dir;
    } else if (!blackRow && blackStrip) {
        const int neighbour = ((k + dir) % kPianorollOctaveKeys + kPianorollOctaveKeys) % kPianorollOctaveKeys;
        key = isBlackPianoNote(neighbour) ? k + dir : k + 2 * dir;
    }
    // The step to a neighbour can leave the MIDI range: from 127 in the black strip it goes to 128
    // and is brought back to 127.
    return uint8_t(std::clamp(key, 0, kHighestKeyNumber));
}

// Rebuild

platform::CGRect PianorollNode::frame() {
    if (frameChanged()) updateFrameKeepingMark();
    return storedFrame();
}

void PianorollNode::updateFrame() {
    PWNode::updateFrame();
    // Labels and count are cleared before the early return, so a keyboard with no height or range
    // shows nothing left over from the last build.
    for (const std::shared_ptr<PWLabel>& label : keyLabels_)
        label->setVisible(false);
    pianorollVBO_.count = 0;
    PWTextureManager* manager = textureManager();
    const double height = size().height, width = size().width, range = keyRange();
    if (!manager || !(height > 0) || !(range > 0)) return;
    KeyColors colors;
    {
        // Copied once, so that all keys of a rebuild use the same colours and the lock is not held
        // while vertices are written.
        std::lock_guard guard(lock_);
        colors = colorsGl_;
    }
    // d is the height of one key and bottom0 the y of key 0. For a height of 480, 24 keys and a
    // start of 48 they are 20 and -960, which puts octave 4 at y = 0.
    const double d = height / range, bottom0 = -double(keyStart()) * d;
    uint32_t used = 0;
    for (size_t o = 0; o < kOctaves; ++o) {
        const double bottom = bottom0 + kPianorollOctaveKeys * d * double(o);
        // Octaves rise from bottom to top, so the first one above the top ends the loop, while
        // those below the view are skipped.
        if (bottom >= height) break;
        if (bottom + kPianorollOctaveKeys * d <= 0) continue;
        placeLabel(o, bottom, d, width, height);
        buildKeys(int(o), bottom, d, false, colors, used);
        buildKeys(int(o), bottom, d, true, colors, used);
    }
    pianorollVBO_.count = used;
    manager->finalizeVBO(&pianorollVBO_);
}

void PianorollNode::placeLabel(size_t octave, double bottom, double rowHeight, double width, double height) {
    std::shared_ptr<PWFont> font;
    platform::CGPoint offset;
    {
        std::lock_guard guard(lock_);
        font = labelFont_;
        offset = labelPos_;
    }
    const double fontSize = font ? font->size() : 0;
    PWLabel& label = *keyLabels_[octave];
    label.setSize({width, fontSize});
    // Only the height shrinks: with font size 20 a row of 10 gives 17 / 20 = 0.85, while a row of
    // 12 stays at 1. Without a font the size is 0 and the division is skipped.
    label.setScale({1, fontSize > 0 ? std::min(kLabelRowFactor * rowHeight / fontSize, 1.0) : 1.0});
    label.setPosition({offset.x + width, offset.y + bottom});
    const double y = label.position().y;
    label.setVisible(y > -fontSize && y < height);
}

void PianorollNode::buildKeys(int octave, double bottom, double rowHeight, bool black, const KeyColors& colors,
                              uint32_t& used) {
    // Each white key gives up half a border at both ends, so two neighbours leave one full border
    // between them.
    const double height = size().height, inset = black ? 0 : rowHeight * whiteKeyBorderFactor() / 2;
    const double right = black ? size().width * blackKeyWidthFactor() : size().width;
    const double blackHeight = blackKeyHeightFactor();
    const auto pass = [&](const auto& keys) {
        for (const PianoKeyShape& shape : keys) {
            const double to = black ? shape.from + blackHeight : shape.to;
            double lower = bottom + shape.from * rowHeight + inset, upper = bottom + to * rowHeight - inset;
            if (upper < 0) continue;
            if (lower > height) break;
            lower = std::max(lower, 0.0);
            upper = std::min(upper, height);
            const uint32_t key = uint32_t(octave * kPianorollOctaveKeys + shape.note);
            const bool down = keyDown(key);
            const NoteRgba& rgba = black ? (down ? colors.blackOn : colors.blackOff)
                                         : (down ? colors.whiteOn : colors.whiteOff);
            // The buffer grows by one rectangle when full. If there is still no room, the pass
            // ends here with the keys written so far, as used only advances after a whole
            // rectangle.
            if (!roomFor(pianorollVBO_, used, kRectVertices)) textureManager()->allocVBO(&pianorollVBO_, used + kRectVertices);
            if (!roomFor(pianorollVBO_, used, kRectVertices)) return;
            putRect(pianorollVBO_, used, 0, float(lower), float(right), float(upper));
            putColor(pianorollVBO_, used, kRectVertices, rgba);
            used += kRectVertices;
        }
    };
    if (black)
        pass(kBlackKeys);
    else
        pass(kWhiteKeys);
}

// Drawing

bool PianorollNode::addPictureKey(PWPictureCache::Key& key) const {
    PWNode::addPictureKey(key);
    // Whatever changes the drawn picture has to go into the key, or a cached picture could be
    // reused after it has gone stale.
    key.add(double(keyStart())).add(double(keyRange())).add(double(whiteKeyBorderFactor()));
    key.add(double(blackKeyHeightFactor())).add(double(blackKeyWidthFactor()));
    uint64_t down = 0;
    for (size_t k = 0; k < kPressableKeys; ++k) {
        // Key states are packed 64 to a word. exchange() resets the word after each full one, so
        // the add after the loop carries the remainder, or 0 if there is none.
        down = (down << 1) | uint64_t(keyDown_[k].load());
        if (k % 64 == 63) key.add(std::exchange(down, 0));
    }
    key.add(down).add(uint64_t(pianorollVBO_.count));
    {
        std::lock_guard guard(lock_);
        key.add(labelFont_.get()).add(labelColor_).add(bgColor_).add(labelPos_.x).add(labelPos_.y);
        key.add(whiteKeyOffColor_).add(whiteKeyOnColor_).add(blackKeyOffColor_).add(blackKeyOnColor_);
    }
    for (const std::shared_ptr<PWLabel>& label : keyLabels_) {
        key.add(uint64_t(label->visible()));
        if (label->visible() && !label->addPictureKey(key)) return false;
    }
    // A subclass gets false, since it may draw things that this key does not cover.
    return typeid(*this) == typeid(PianorollNode);
}

void PianorollNode::drawTexture() {
    PWTextureManager* manager = textureManager();
    if (!manager) return;
    PWColor background, text;
    {
        std::lock_guard guard(lock_);
        background = bgColor_;
        text = labelColor_;
    }
    PWColor& parent = parentGlColor();
    parent.setCurrentGlColor();
    PWTexture::unbind();
    background.glColorMultipliedWithColor(&parent);
    const platform::CGRect& f = storedFrame();
    manager->drawBlankTextureWithDynamicVBOinRect(f);
    const GLfloat fx = GLfloat(f.origin.x), fy = GLfloat(f.origin.y);
    // The vertices were built from (0, 0), so the node's origin is added here and taken off again
    // at the end for whatever is drawn next.
    glTranslatef(fx, fy, 0);
    PWTexture::unbind();
    manager->drawVBO(&pianorollVBO_);
    // An enabled colour array overrides the current colour, so it goes off before the text colour
    // is set for the labels.
    glDisableClientState(GL_COLOR_ARRAY);
    text.glColorMultipliedWithColor(&parent);
    for (const std::shared_ptr<PWLabel>& label : keyLabels_) {
        if (!label->visible()) continue;
        label->preRender();
        label->render();
    }
    glTranslatef(-fx, -fy, 0);
}

} // namespace tonaro
