/*
 * Plots a series of x and y values as dots, lines and filled steps, with two labelled axes.
 * Setters store data and ranges and mostly just mark the frame as changed; updateFrame then lays
 * out the labels and turns the values into vertices for three buffers, which drawTexture later
 * draws. dataLock_ guards the value arrays and is also held while vertices are built or drawn.
 * Call setDataCount before setDataX and setDataY, since it sizes the arrays and decides how many
 * values they copy.
 */
#include "Pixwell/Nodes/PWGraph.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWPixelRound.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"

namespace tonaro {

namespace {

constexpr uint8_t kMiddleLeft = 3;
constexpr uint8_t kMiddleRight = 5;
constexpr uint32_t kVerticesPerRect = 4;
constexpr uint32_t kVerticesPerLine = 2;
constexpr float kAutoScaleLow = 0.95f;
constexpr float kAutoScaleHigh = 1.05f;
constexpr float kAutoScaleMinEnd = 0.1f;

std::shared_ptr<PWLabel> makeLabel(PWTextureManager* manager, uint8_t alignment, int32_t textAlignment) {
    auto label = std::make_shared<PWLabel>(manager);
    label->setAlignment(alignment);
    label->setTextAlignment(textAlignment);
    return label;
}

// Writes only the position of one vertex, found by stride and offset, and leaves its other fields
// alone. There is no bounds check: the buffer must already have room for the index.
void putVertex(PWVBO& vbo, uint32_t index, float x, float y) {
    const float xy[2] = {x, y};
    std::memcpy(vbo.data + size_t(index) * vbo.dataStructSize + vbo.dataStructOffsetP, xy, sizeof xy);
}

std::string valueText(float value) {
    // Even the largest float needs only 39 digits, a sign, the decimal and the terminator, so 64
    // characters are enough.
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", double(value));
    return text;
}

} // namespace

PWGraph::PWGraph(PWTextureManager* manager)
    : PWNode(manager), xAxisTitleLabel_(makeLabel(manager, kMiddleRight, PWLabel::kRight)),
      xAxisStartLabel_(makeLabel(manager, kMiddleLeft, PWLabel::kLeft)),
      xAxisEndLabel_(makeLabel(manager, kMiddleRight, PWLabel::kRight)),
      yAxisTitleLabel_(makeLabel(manager, kMiddleRight, PWLabel::kRight)),
      yAxisStartLabel_(makeLabel(manager, kMiddleLeft, PWLabel::kLeft)),
      yAxisEndLabel_(makeLabel(manager, kMiddleRight, PWLabel::kRight)) {
    setAlignment(0);
    if (!manager) return;
    // These are starting capacities; buildVertices asks for the room each rebuild needs. Without a
    // manager the graph has no buffers, and the building and drawing code returns early.
    manager->initVBO(&dotVBO_, kInitialVertices, PWVBO::kRectangles, true, false, false);
    manager->initVBO(&lineVBO_, kInitialVertices, PWVBO::kLines, false, false, false);
    manager->initVBO(&areaVBO_, kInitialVertices, PWVBO::kRectangles, false, false, false);
}

PWGraph::~PWGraph() {
    if (PWTextureManager* manager = textureManager()) {
        manager->releaseVBO(&dotVBO_);
        manager->releaseVBO(&lineVBO_);
        manager->releaseVBO(&areaVBO_);
    }
    platform::SemaphoreGuard guard(dataLock_);
    xAxisData_.clear();
    yAxisData_.clear();
}

std::vector<PWLabel*> PWGraph::labels() const {
    return {xAxisTitleLabel_.get(), xAxisStartLabel_.get(), xAxisEndLabel_.get(),
            yAxisTitleLabel_.get(), yAxisStartLabel_.get(), yAxisEndLabel_.get()};
}

void PWGraph::setSize(const platform::CGSize& size) {
    // A canvas without a width takes the graph's size. Once it has a width, later resizing leaves
    // it as it is.
    if (canvasRect_.size.width == 0) canvasRect_.size = size;
    PWNode::setSize(size);
    updateLabelSizes();
}

void PWGraph::setFont(std::shared_ptr<PWFont> font) {
    font_ = std::move(font);
    for (PWLabel* label : labels())
        label->setFont(font_);
    updateLabelSizes();
    setFrameChanged(true);
}

void PWGraph::updateLabelSizes() {
    // The height comes from the font and is 0 without one, so both a new size and a new font have
    // to pass through here.
    const platform::CGSize labelSize{0.5 * size().width, font_ ? font_->size() : 0};
    for (PWLabel* label : labels())
        label->setSize(labelSize);
}

// The range is applied when values are converted to positions, so changing any axis end needs a
// new frame update but no new data.
void PWGraph::setXAxisStart(float value) {
    xAxisStart_ = value;
    setFrameChanged(true);
}
void PWGraph::setXAxisEnd(float value) {
    xAxisEnd_ = value;
    setFrameChanged(true);
}
void PWGraph::setYAxisStart(float value) {
    yAxisStart_ = value;
    setFrameChanged(true);
}
void PWGraph::setYAxisEnd(float value) {
    yAxisEnd_ = value;
    setFrameChanged(true);
}
void PWGraph::setXAxisTitle(const std::string& title) {
    xAxisTitleLabel_->setText(title);
    setFrameChanged(true);
}
void PWGraph::setYAxisTitle(const std::string& title) {
    yAxisTitleLabel_->setText(title);
    setFrameChanged(true);
}

// Data

void PWGraph::setDataCount(uint32_t count) {
    // An unchanged count keeps the stored values. Any other count resets both arrays to zero, so
    // going from 10 to 11 points means supplying all x and y values again.
    if (count == dataCount_) return;
    platform::SemaphoreGuard guard(dataLock_);
    xAxisData_.assign(count, 0.0f);
    yAxisData_.assign(count, 0.0f);
    dataCount_ = count;
}

void PWGraph::setDataX(const float* values) {
    if (dataCount_ == 0 || !values) return;
    {
        // The caller's array must hold at least dataCount_ values. The lock covers only the copy
        // and is released before the frame is marked.
        platform::SemaphoreGuard guard(dataLock_);
        std::copy(values, values + dataCount_, xAxisData_.begin());
    }
    setFrameChanged(true);
}

void PWGraph::setDataY(const float* values) {
    if (dataCount_ == 0 || !values) return;
    {
        platform::SemaphoreGuard guard(dataLock_);
        std::copy(values, values + dataCount_, yAxisData_.begin());
    }
    setFrameChanged(true);
}

void PWGraph::autoScaleX() {
    if (dataCount_ < 2) return;
    platform::SemaphoreGuard guard(dataLock_);
    // Takes the first and last values without searching, so the x values must be in ascending
    // order.
    xAxisStart_ = xAxisData_.front();
    xAxisEnd_ = xAxisData_.back();
}

void PWGraph::autoScaleY() {
    if (dataCount_ < 2) return;
    platform::SemaphoreGuard guard(dataLock_);
    const auto [lo, hi] = std::minmax_element(yAxisData_.begin(), yAxisData_.end());
    // Data from 10 to 20 gives a range of 9.5 to 21. A flat line at zero gives 0 to 1: the end
    // stays at least 1 above the start there, so conversions do not divide by an empty range.
    yAxisStart_ = kAutoScaleLow * *lo;
    yAxisEnd_ = std::max(yAxisStart_ + 1, std::max(kAutoScaleHigh * *hi, kAutoScaleMinEnd));
}

// Includes the canvas origin and does not clamp. With the canvas at x 20, 200 wide, and an axis
// from 0 to 10, the value 5 lands at 120; getDataOfPos turns 120 back into 5.
platform::CGPoint PWGraph::getPosOfDataX(float x, float y) const {
    const platform::CGRect& c = canvasRect_;
    return {c.origin.x + float(c.size.width * (x - xAxisStart_) / (xAxisEnd_ - xAxisStart_)),
            c.origin.y + float(c.size.height * (y - yAxisStart_) / (yAxisEnd_ - yAxisStart_))};
}

platform::CGPoint PWGraph::getDataOfPos(platform::CGPoint p) const {
    const platform::CGRect& c = canvasRect_;
    return {xAxisStart_ + float((xAxisEnd_ - xAxisStart_) * (p.x - c.origin.x) / c.size.width),
            yAxisStart_ + float((yAxisEnd_ - yAxisStart_) * (p.y - c.origin.y) / c.size.height)};
}

// Frame

platform::CGRect PWGraph::frame() {
    // Refreshes pending changes first, so the caller does not get a rectangle from before them.
    if (frameChanged()) updateFrameKeepingMark();
    return storedFrame();
}

std::string PWGraph::xValueText(float value) const {
    if (!xAxisIsTime_ || !xAxisDate_ || xAxisDateFormat_.empty()) return valueText(value);
    // The value is an offset in seconds from the axis date, and any fraction of a second is
    // dropped. The text uses the local time zone.
    const std::time_t when = std::time_t(*xAxisDate_ + double(value));
    std::tm local{};
    localtime_r(&when, &local);
    char text[128];
    // strftime returns 0 when the result does not fit, and the buffer's contents are then
    // unspecified, so an empty string is returned instead.
    return std::strftime(text, sizeof text, xAxisDateFormat_.c_str(), &local) ? text : std::string();
}

void PWGraph::layoutLabels() {
    const platform::CGRect& c = canvasRect_;
    const double cx = c.origin.x, cy = c.origin.y, W = size().width, H = size().height;
    // Height of the zero line above the canvas bottom: a range of -5 to 15 on a canvas 200 high
    // gives 50. The x labels move up by this amount.
    xAxisYpos_ = yAxisStart_ < 0 ? float(-yAxisStart_ * c.size.height / (yAxisEnd_ - yAxisStart_)) : 0;
    xAxisTitleLabel_->setPosition({W - 0.3 * cx, cy + 0.7 * xAxisTitleLabel_->size().height + xAxisYpos_});
    // The y labels are placed in a frame turned by 90 degrees: the first coordinate runs up the
    // graph, and the negated second one runs to the right. A position of 180, -20 therefore
    // appears at x 20, y 180.
    yAxisTitleLabel_->setPosition({H - 0.5 * cy, -0.7 * yAxisTitleLabel_->size().height - cx});
    if (dataCount_ < 2) {
        for (PWLabel* label : {xAxisStartLabel_.get(), xAxisEndLabel_.get(), yAxisStartLabel_.get(),
                               yAxisEndLabel_.get()})
            label->setText("");
        return;
    }
    xAxisStartLabel_->setText(xValueText(xAxisStart_));
    xAxisStartLabel_->setPosition({0.9 * cx, 0.5 * cy + xAxisYpos_});
    xAxisEndLabel_->setText(xValueText(xAxisEnd_));
    xAxisEndLabel_->setPosition({W - 0.8 * cx, 0.5 * cy + xAxisYpos_});
    // The multiplier changes only the printed number; the plotted positions keep the unscaled
    // values.
    yAxisStartLabel_->setText(valueText(yAxisStart_ * yAxisUnitMultiplier_));
    yAxisStartLabel_->setPosition({0.5 * cy, -0.5 * cx});
    yAxisEndLabel_->setText(valueText(yAxisEnd_ * yAxisUnitMultiplier_));
    yAxisEndLabel_->setPosition({H - cy, -0.5 * cx});
}

// Relative to the canvas corner, unlike getPosOfDataX, because drawData moves to the canvas origin
// first. The caller holds dataLock_.
PWGraph::CanvasPoint PWGraph::toCanvas(size_t i) const {
    const platform::CGSize& c = canvasRect_.size;
    return {(xAxisData_[i] - xAxisStart_) * float(c.width) / (xAxisEnd_ - xAxisStart_),
            (yAxisData_[i] - yAxisStart_) * float(c.height) / (yAxisEnd_ - yAxisStart_)};
}

void PWGraph::buildVertices() {
    PWTextureManager* manager = textureManager();
    if (!manager) return;
    const uint32_t n = dataCount_;
    const uint32_t segments = n > 0 ? n - 1 : 0;
    // These are upper limits for the allocation. Five points need up to 20 dot, 8 line and 16 area
    // vertices, as five points form four segments.
    const uint32_t dots = drawDots_ ? kVerticesPerRect * n : 0;
    const uint32_t lines = drawLines_ ? kVerticesPerLine * segments : 0;
    const uint32_t areas = drawArea_ ? kVerticesPerRect * segments : 0;
    if (n > 0 && (drawDots_ || drawLines_ || drawArea_)) {
        if (dots) manager->allocVBO(&dotVBO_, dots);
        if (lines) manager->allocVBO(&lineVBO_, lines);
        if (areas) manager->allocVBO(&areaVBO_, areas);
    }
    const float cw = float(canvasRect_.size.width), ch = float(canvasRect_.size.height);
    const auto clampX = [cw](float x) { return std::clamp(x, 0.0f, cw); };
    const auto clampY = [ch](float y) { return std::clamp(y, 0.0f, ch); };
    const float s = dotSize_, r = pwRound(0.5 * s);
    uint32_t dot = 0, line = 0, area = 0;
    for (uint32_t i = 0; i < n; ++i) {
        // The last point is paired with itself, which avoids reading past the arrays.
        CanvasPoint p = toCanvas(i), q = toCanvas(i + 1 < n ? i + 1 : i);
        // A dot is judged by its centre and left out whole when that lies outside, so the final
        // dot count can be below the allocated one.
        const bool inside = p.x >= 0 && p.x <= cw && p.y >= 0 && p.y <= ch;
        if (drawDots_ && (inside || drawOutsideCanvas_)) {
            putVertex(dotVBO_, dot++, p.x - r, p.y - r);
            putVertex(dotVBO_, dot++, p.x - r + s, p.y - r);
            putVertex(dotVBO_, dot++, p.x - r, p.y - r + s);
            putVertex(dotVBO_, dot++, p.x - r + s, p.y - r + s);
        }
        // The last point has had its dot by now but starts no segment.
        if (i + 1 == n) break;
        // Each end is pulled to the nearest edge on its own, so a segment leaving the canvas
        // changes slope rather than being cut where it crosses. On a canvas 100 high, y 140
        // becomes 100.
        if (!drawOutsideCanvas_) {
            p = {clampX(p.x), clampY(p.y)};
            q = {clampX(q.x), clampY(q.y)};
        }
        if (drawLines_) {
            putVertex(lineVBO_, line++, p.x, p.y);
            putVertex(lineVBO_, line++, q.x, q.y);
        }
        if (drawArea_) {
            // Each rectangle is as tall as its left point, so the area forms steps under the line.
            // It stands on the canvas bottom, not on the zero line.
            putVertex(areaVBO_, area++, p.x, 0);
            putVertex(areaVBO_, area++, q.x, 0);
            putVertex(areaVBO_, area++, p.x, p.y);
            putVertex(areaVBO_, area++, q.x, p.y);
        }
    }
    // The counts reflect what was written. A kind that is switched off gets 0, and updateFrame
    // then skips finalizing its buffer.
    dotVBO_.count = dot;
    lineVBO_.count = line;
    areaVBO_.count = area;
}

void PWGraph::updateFrame() {
    PWNode::updateFrame();
    {
        // One lock spans labels and vertices, so setDataX or setDataY on another thread cannot
        // change the arrays while they are being converted.
        platform::SemaphoreGuard guard(dataLock_);
        layoutLabels();
        buildVertices();
    }
    PWTextureManager* manager = textureManager();
    if (!manager) return;
    PWTextureManager::fillVBO(&dotVBO_, dotTexture_.get());
    for (PWVBO* vbo : {&dotVBO_, &lineVBO_, &areaVBO_})
        if (vbo->count) manager->finalizeVBO(vbo);
}

void PWGraph::didReceiveMemoryWarning() {
    PWTextureManager::freeUnusedMemFromVBO(&dotVBO_);
    PWTextureManager::freeUnusedMemFromVBO(&lineVBO_);
    PWTextureManager::freeUnusedMemFromVBO(&areaVBO_);
}

// Drawing

void PWGraph::drawTexture() {
    const platform::CGRect& f = storedFrame();
    const GLfloat fx = GLfloat(f.origin.x), fy = GLfloat(f.origin.y);
    // Captures the incoming colour before any part sets its own. Each part multiplies its colour
    // by this one, so a fade applied outside reaches axes and data alike.
    parentGlColor().setCurrentGlColor();
    PWTexture::unbind();
    glTranslatef(fx, fy, 0);
    if (drawAxes_) drawAxesAndLabels();
    // A single point is not drawn, even as a dot.
    if (dataCount_ >= 2) drawData();
    glTranslatef(-fx, -fy, 0);
}

void PWGraph::drawAxesAndLabels() {
    PWTextureManager* manager = textureManager();
    if (!manager) return;
    const platform::CGRect& c = canvasRect_;
    const auto drawLabel = [](PWLabel& label) {
        label.preRender();
        label.render();
    };
    parentGlColor().glColorMultipliedWithColor(&axisColor_);
    manager->drawBlankTextureWithDynamicVBOinRect({c.origin, {c.size.width, axisWidth_}});
    drawLabel(*xAxisTitleLabel_);
    drawLabel(*xAxisStartLabel_);
    drawLabel(*xAxisEndLabel_);
    glRotatef(90, 0, 0, 1);
    // In the turned frame x runs up and y to the left: the axis lies on the canvas's left edge.
    manager->drawBlankTextureWithDynamicVBOinRect(
        {{c.origin.y, -c.origin.x - axisWidth_}, {c.size.height, axisWidth_}});
    drawLabel(*yAxisTitleLabel_);
    drawLabel(*yAxisStartLabel_);
    drawLabel(*yAxisEndLabel_);
    glRotatef(-90, 0, 0, 1);
}

void PWGraph::drawData() {
    PWTextureManager* manager = textureManager();
    if (!manager) return;
    PWColor& parent = parentGlColor();
    // buildVertices writes positions under the same lock, so a half-written set is not drawn.
    platform::SemaphoreGuard guard(dataLock_);
    const GLfloat cx = GLfloat(canvasRect_.origin.x), cy = GLfloat(canvasRect_.origin.y);
    glTranslatef(cx, cy, 0);
    PWTexture::unbind();
    // Area, lines and dots are drawn in this order so that the dots end up on top.
    if (drawArea_) {
        parent.glColorMultipliedWithColor(&areaColor_);
        manager->drawVBO(&areaVBO_);
    }
    if (drawLines_) {
        // Line width is global OpenGL state, so the previous value is read and put back for
        // whatever is drawn next.
        GLfloat previous = 1;
        glGetFloatv(GL_LINE_WIDTH, &previous);
        glLineWidth(lineWidth_);
        parent.glColorMultipliedWithColor(&lineColor_);
        manager->drawVBO(&lineVBO_);
        glLineWidth(previous);
    }
    if (drawDots_) {
        // Without a dot texture the dots appear as plain squares. Unbinding afterwards keeps the
        // texture off later untextured drawing.
        if (dotTexture_) dotTexture_->bind();
        parent.glColorMultipliedWithColor(&dotColor_);
        manager->drawVBO(&dotVBO_);
        PWTexture::unbind();
    }
    glTranslatef(-cx, -cy, 0);
}

} // namespace tonaro
