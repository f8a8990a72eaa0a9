/*
 * Turns a waveform's time window into a few ruler lines with time labels. calculateVisibleGrid
 * reads the window from the waveform, gets step and first line from gridFor, then positions,
 * labels and shows as many of the preallocated nodes as fit, hiding the rest. drawTexture draws
 * the nodes left visible by that pass, so a new font position or division shows up only after the
 * next recalculation. The mutex covers the waveform and font pointers, not the grid results.
 */
#include "View/AudioEditor/WaveformRulerNode.h"

#include <GLES/gl.h>

#include <cmath>
#include <cstdio>

#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "View/AudioEditor/WaveformNode.h"

namespace tonaro {

namespace {

constexpr float kZeroStart = 1e-6f;
constexpr float kLongStep = 10.0f;
constexpr float kRoundStep = 0.21f;
constexpr float kShortLabelsBelow = 3.0f;

/** Multiples of 10 s for quarter windows above 10 s, by q / 10. */
constexpr struct {
    // Entries run from high to low and the first match wins, so they must stay sorted. A 1000 s
    // window gives q = 250 and l = 25, which matches 24 and yields a step of 300 s.
    float from;
    float multiple;
} kLongSteps[] = {{384, 600}, {264, 300}, {168, 180}, {108, 120}, {84, 90}, {48, 60}, {36, 48},
                  {24, 30},   {18, 18},   {9, 12},    {6, 6},     {2.5f, 5}, {1.5f, 2}};
constexpr float kUnits[] = {1, 0.1f, 0.01f, 0.001f, 0.0001f, 0.00001f, 0.000001f};

float multipleFor(float l) {
    return l >= 6 ? 10.0f : l >= 2.5f ? 5.0f : l >= 1.5f ? 2.0f : 1.0f;
}

} // namespace

WaveformRulerNode::Grid WaveformRulerNode::gridFor(float start, float range) {
    const float q = range / 4;
    float step = q;
    bool unitFound = q > kLongStep;
    if (q > kLongStep) {
        const float l = q / 10;
        float m = 1;
        for (const auto& entry : kLongSteps)
            if (l >= entry.from) {
                m = entry.multiple;
                break;
            }
        step = 10 * m;
    } else {
        for (const float u : kUnits)
            if (q > u) {
                step = u * multipleFor(q / u);
                unitFound = true;
                break;
            }
    }
    // A zero or extremely short window matches no unit. Returning here keeps a zero step out of
    // the loops below, which could not advance with it.
    if (!unitFound) return {step, std::floor(start)};
    float t = std::floor(start);
    if (step > kRoundStep) {
        // Looks for the first multiple strictly after start. With step 5, a start of 7.3 gives t =
        // 7 and h = 10; a start of 5.5 gives t = h = 5, which is too early, so t moves on to 10. A
        // line exactly at start is left out.
        for (;;) {
            const float h = step * std::ceil(t / step);
            if (h > t) return {step, h};
            if (t > start) return {step, t};
            t += step;
        }
    }
    while (t <= start) t += step;
    return {step, t};
}

std::string WaveformRulerNode::labelText(double p, float range) {
    const double whole = std::floor(p);
    const double f = (p - whole) * 1000;
    long seconds = long(whole);
    double ms = f;
    int half = 0;
    // A sum of float steps can land just under a second: 1.9999999 has f close to 1000 and must
    // read as 2 s, not as 1.999.
    if (std::lround(f) == 1000) {
        ++seconds;
        ms = 0;
    } else {
        const double thousand = p * 1000;
        // Rounds the part below a millisecond to 0, 5 or 10 tenths. 1.2345 s gives 5 and prints
        // 0:01.2345; a result of 10 is carried into the milliseconds below.
        half = 5 * int(std::lround(2 * (thousand - std::floor(thousand))));
        if (half == 10) {
            half = 0;
            ms += 1;
        }
    }
    const int minutes = int(seconds / 60), secs = int(seconds % 60);
    char text[48];
    const double wholeMs = std::floor(ms);
    if (range >= kShortLabelsBelow)
        std::snprintf(text, sizeof text, "%i:%02i", minutes, secs);
    else if (ms == 0 && half == 0)
        std::snprintf(text, sizeof text, "%i:%02i.0", minutes, secs);
    else if (half == 0 && std::fmod(wholeMs, 100) == 0)
        std::snprintf(text, sizeof text, "%i:%02i.%01.0f", minutes, secs, wholeMs / 100);
    else if (half == 0)
        std::snprintf(text, sizeof text, "%i:%02i.%03.0f", minutes, secs, wholeMs);
    else
        std::snprintf(text, sizeof text, "%i:%02i.%03.0f%01.0f", minutes, secs, wholeMs, 5.0);
    return text;
}

WaveformRulerNode::WaveformRulerNode(PWTextureManager* textureManager) : PWNode(textureManager) {
    for (uint32_t i = 0; i < kMaxLines; ++i) {
        lines_[i] = std::make_shared<PWNode>(textureManager);
        if (textureManager) lines_[i]->addTexture(textureManager->blankTexture());
        lines_[i]->setAutoSetSize(false);
        lines_[i]->setAlignment(0);
        lines_[i]->setVisible(false);
        labels_[i] = std::make_shared<PWLabel>(textureManager, nullptr);
        labels_[i]->setTextAlignment(PWLabel::kLeft);
        labels_[i]->setAlignment(0);
        labels_[i]->setVisible(false);
    }
}

WaveformRulerNode::~WaveformRulerNode() = default;

void WaveformRulerNode::setWaveform(std::shared_ptr<WaveformNode> waveform) {
    std::lock_guard guard(lock_);
    waveform_ = std::move(waveform);
}

std::shared_ptr<WaveformNode> WaveformRulerNode::waveform() const {
    std::lock_guard guard(lock_);
    return waveform_;
}

void WaveformRulerNode::setLabelFont(std::shared_ptr<PWFont> font, const PWColor& color, platform::CGPoint pos) {
    bool changed = false;
    {
        std::lock_guard guard(lock_);
        changed = font != font_;
        if (changed) font_ = font;
    }
    // The lock is released first because sizeLabels takes the same non-recursive mutex.
    if (changed) {
        for (const auto& label : labels_) label->setFont(font);
        sizeLabels();
    }
    fontColor_ = color;
    labelPos_ = pos;
}

void WaveformRulerNode::sizeLabels() {
    std::shared_ptr<PWFont> font;
    {
        std::lock_guard guard(lock_);
        font = font_;
    }
    const double fontSize = font ? font->size() : 0.0;
    for (const auto& label : labels_) label->setSize({10 * fontSize, fontSize});
}

void WaveformRulerNode::setDivision(uint32_t index, const PWColor& color, float yLow, float yHigh) {
    if (index > 1) return;
    divisionColors_[index] = color;
    divisionY1_[index] = yLow;
    divisionY2_[index] = yHigh;
}

void WaveformRulerNode::setSize(const platform::CGSize& size) {
    const platform::CGSize before = this->size();
    PWNode::setSize(size);
    if (before.width == this->size().width && before.height == this->size().height) return;
    sizeLabels();
    calculateVisibleGrid();
}

void WaveformRulerNode::calculateVisibleGrid() {
    const std::shared_ptr<WaveformNode> shown = waveform();
    float start = shown ? shown->secStart() : 0.0f;
    if (start < kZeroStart) start = 0;
    const float range = shown ? shown->secRange() : 0.0f;
    const Grid grid = gridFor(start, range);
    const double width = size().width, height = size().height;
    PWColor colour = divisionColors_[0];
    colour.setAlpha(1);
    uint32_t n = 0;
    // The count limit also ends the loop when the step is zero. For start 7.3, range 20 and width
    // 400, lines fall at 10, 15, 20 and 25 s, the first at x = 54.
    for (double p = grid.first; p <= double(start) + double(range) && n < kMaxLines; p += grid.step, ++n) {
        const double x = range > 0 ? width * (p - start) / range : 0.0;
        PWNode& line = *lines_[n];
        line.setPosition({x, height * divisionY1_[0]});
        line.setSize({1, height * divisionY2_[0]});
        line.setColor(colour);
        line.setVisible(true);
        PWLabel& label = *labels_[n];
        texts_[n] = labelText(p, range);
        label.setText(texts_[n]);
        label.setPosition({labelPos_.x + x, labelPos_.y});
        label.setColor(colour);
        label.setVisible(true);
    }
    numRulerLines_ = n;
    for (uint32_t i = n; i < kMaxLines; ++i) {
        lines_[i]->setVisible(false);
        labels_[i]->setVisible(false);
    }
    setFrameChanged(true);
}

void WaveformRulerNode::drawTexture() {
    const platform::CGRect& f = storedFrame();
    const GLfloat fx = GLfloat(f.origin.x), fy = GLfloat(f.origin.y);
    glTranslatef(fx, fy, 0);
    PWColor& inherited = parentGlColor();
    inherited.setCurrentGlColor();
    PWTexture::unbind();
    // The grid pass gives its visible lines one shared colour and fills from index 0, so the first
    // line can speak for them. The labels follow the same rule.
    const PWColor lineColour = lines_[0]->getColor();
    for (const auto& line : lines_) {
        if (!line->visible()) continue;
        inherited.glColorMultipliedWithColor(&lineColour);
        line->preRender();
        line->render();
    }
    const PWColor labelColour = labels_[0]->getColor();
    for (const auto& label : labels_) {
        if (!label->visible()) continue;
        inherited.glColorMultipliedWithColor(&labelColour);
        label->preRender();
        label->render();
    }
    glTranslatef(-fx, -fy, 0);
}

} // namespace tonaro
