/*
 * Turns a lane's points into line, area, marker and crosshair vertices and draws them with OpenGL
 * ES. Setters store the window and look under the lock or in atomics, and those that affect
 * geometry at once also mark the frame changed. updateFrame() then asks the subclass for a copy of
 * the points and the range of indices to visit, and walks that range segment by segment.
 * drawTexture() only draws the finished buffers, so colours, line width and area alpha need no
 * rebuild. The subclass supplies the value scale, the tail's shape and, if it has one, the
 * overwrite cursor.
 */
#include "View/MidiEditor/EventLaneNode.h"

#include <GLES/gl.h>

#include <algorithm>

#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "View/MidiEditor/EditorVertices.h"

namespace tonaro {

namespace {

constexpr uint32_t kEventLaneInitialVertices = 64;

} // namespace

/** One piece of the curve, from the previous point to a point (or the right edge). */
struct EventLaneNode::Segment {
    // Pixels from the lane's lower left corner, (x0, y0) being the earlier end.
    float x0, y0, x1, y1;
    // The shape stored with the point the segment ends at, or tailCurve() for the tail.
    int32_t curve;
};

EventLaneNode::EventLaneNode(PWTextureManager* textureManager) : PWNode(textureManager) {
    setAlignment(kLowerLeftAlignment);
    // Without a manager the node only keeps its settings: updateFrame() and drawTexture() return
    // before they touch a buffer.
    if (!textureManager) return;
    textureManager->initVBO(&lineVBO_, kEventLaneInitialVertices, PWVBO::kLines, false, false, false);
    textureManager->initVBO(&areaVBO_, kEventLaneInitialVertices, PWVBO::kRectangles, false, false, false);
    textureManager->initVBO(&pointVBO_, kEventLaneInitialVertices, PWVBO::kRectangles, true, false, false);
    textureManager->initVBO(&pointSelVBO_, kEventLaneInitialVertices, PWVBO::kRectangles, true, false, false);
    textureManager->initVBO(&crosshairVBO_, kEventLaneInitialVertices, PWVBO::kRectangles, false, false, false);
}

EventLaneNode::~EventLaneNode() {
    PWTextureManager* manager = textureManager();
    if (!manager) return;
    for (PWVBO* vbo : {&lineVBO_, &areaVBO_, &pointVBO_, &pointSelVBO_, &crosshairVBO_})
        manager->releaseVBO(vbo);
}

// Window and crosshair

float EventLaneNode::startTick() const {
    std::lock_guard guard(lock_);
    return startTick_;
}

float EventLaneNode::endTick() const {
    std::lock_guard guard(lock_);
    return endTick_;
}

void EventLaneNode::setStartTick(float startTick, float endTick) {
    {
        // Both ends change under one lock, which is released before the frame is marked.
        std::lock_guard guard(lock_);
        startTick_ = startTick;
        endTick_ = endTick;
    }
    setFrameChanged(true);
}

void EventLaneNode::setDrawCrosshair(bool on) {
    drawCrosshair_.store(on);
    setFrameChanged(true);
}

void EventLaneNode::setCrosshairTick(float tick) {
    // exchange() hands back the old value, so repeating the same tick costs no rebuild. While the
    // crosshair is hidden the value is only stored; setDrawCrosshair() marks the frame when it is
    // shown.
    if (crosshairTick_.exchange(tick) != tick && drawCrosshair()) setFrameChanged(true);
}

void EventLaneNode::setCrosshairValue(float value) {
    if (crosshairValue_.exchange(value) != value && drawCrosshair()) setFrameChanged(true);
}

void EventLaneNode::setCrosshairOverheights(float below, float above) {
    // The frame is not marked here, so new overheights show at the next rebuild.
    crosshairBelow_.store(below);
    crosshairAbove_.store(above);
}

// Look

platform::CGSize EventLaneNode::pointSize() const {
    std::lock_guard guard(lock_);
    return pointSize_;
}
void EventLaneNode::setPointSize(platform::CGSize size) {
    std::lock_guard guard(lock_);
    pointSize_ = size;
}
PWColor EventLaneNode::lineColor() const {
    std::lock_guard guard(lock_);
    return lineColor_;
}
void EventLaneNode::setLineColor(const PWColor& color) {
    std::lock_guard guard(lock_);
    lineColor_ = color;
}
PWColor EventLaneNode::pointColor() const {
    std::lock_guard guard(lock_);
    return pointColor_;
}
void EventLaneNode::setPointColor(const PWColor& color) {
    std::lock_guard guard(lock_);
    pointColor_ = color;
}
PWColor EventLaneNode::pointSelColor() const {
    std::lock_guard guard(lock_);
    return pointSelColor_;
}
void EventLaneNode::setPointSelColor(const PWColor& color) {
    std::lock_guard guard(lock_);
    pointSelColor_ = color;
}
PWColor EventLaneNode::crosshairColor() const {
    std::lock_guard guard(lock_);
    return crosshairColor_;
}
void EventLaneNode::setCrosshairColor(const PWColor& color) {
    std::lock_guard guard(lock_);
    crosshairColor_ = color;
}
std::shared_ptr<PWTexture> EventLaneNode::pointTexture() const {
    std::lock_guard guard(lock_);
    return pointTexture_;
}
void EventLaneNode::setPointTexture(std::shared_ptr<PWTexture> texture) {
    std::lock_guard guard(lock_);
    pointTexture_ = std::move(texture);
}
std::shared_ptr<PWTexture> EventLaneNode::pointSelTexture() const {
    std::lock_guard guard(lock_);
    return pointSelTexture_;
}
void EventLaneNode::setPointSelTexture(std::shared_ptr<PWTexture> texture) {
    std::lock_guard guard(lock_);
    pointSelTexture_ = std::move(texture);
}

// Conversions

float EventLaneNode::getXfromTick(float tick) const {
    std::lock_guard guard(lock_);
    if (endTick_ == startTick_) return 0;
    // Ticks outside the window give x below 0 or beyond the width, which buildCurve() relies on
    // for segments that cross an edge. With a window of 960 to 1920 and a width of 480, tick 1200
    // gives 240 * 480 / 960 = 120. Doubles keep the differences of large ticks exact enough.
    return float((double(tick) - startTick_) * size().width / (double(endTick_) - startTick_));
}

float EventLaneNode::getYfromValue(float value) const {
    return yFromValue(value, float(size().height));
}

float EventLaneNode::getValueFromY(float y) const {
    const float height = float(size().height);
    return valueFromFraction(height > 0 ? std::clamp(y / height, 0.0f, 1.0f) : 0.0f);
}

void EventLaneNode::indexRange(const std::vector<uint32_t>& positions, double from, double to, uint32_t& g,
                               uint32_t& a) {
    const auto begin = positions.begin();
    // Positions must ascend for the two searches to enclose the window. With 0, 480, 960, 1440 and
    // a window of 400 to 1000, g is 1 (480) and a is 3 (1440).
    const auto atOrAfter = std::find_if(begin, positions.end(), [&](uint32_t p) { return double(p) >= from; });
    const auto after = std::find_if(atOrAfter, positions.end(), [&](uint32_t p) { return double(p) > to; });
    g = uint32_t(atOrAfter - begin);
    a = uint32_t(after - begin);
}

// Rebuild

platform::CGRect EventLaneNode::frame() {
    if (frameChanged()) updateFrameKeepingMark();
    return storedFrame();
}

void EventLaneNode::updateFrame() {
    PWNode::updateFrame();
    // Counted even if the rebuild stops below, so addPictureKey() gives a new key after each run.
    ++builds_;
    // The manager is checked here for grow(), finishMarkers() and buildCrosshair(), which use it
    // without a test of their own. When readPoints() refuses, the buffers keep the previous
    // picture.
    if (!textureManager() || !readPoints(points_)) return;
    buildCurve(points_);
    buildCrosshair();
}

bool EventLaneNode::grow(PWVBO& vbo, uint32_t vertices) {
    if (!roomFor(vbo, vbo.count, vertices)) textureManager()->allocVBO(&vbo, vbo.count + vertices);
    // Tested again because the allocation may not have given the room; the caller then leaves the
    // piece out instead of writing past the end.
    return roomFor(vbo, vbo.count, vertices);
}

void EventLaneNode::buildCurve(const LanePoints& points) {
    // Emptied before the points are looked at, so a lane without points, or with arrays of unequal
    // length, shows nothing rather than old geometry.
    lineVBO_.count = areaVBO_.count = pointVBO_.count = pointSelVBO_.count = 0;
    const uint32_t count = uint32_t(points.positions.size());
    if (count > 0 && points.complete()) {
        const PointWindow window = pointWindow(points, startTick(), endTick());
        const std::optional<uint32_t> cursor = overwriteCursor();
        // The range includes its last index, and a cut at the cursor adds one more segment and
        // marker.
        const uint32_t n = window.last - window.first + 1 + (cursor ? 1 : 0);
        PWTextureManager& manager = *textureManager();
        // Room for the worst case up front: a stepped segment takes four line vertices, a marker
        // four and an area piece four. Selected markers are left to grow() in appendMarker().
        manager.allocVBO(&lineVBO_, 4 * n + 6);
        manager.allocVBO(&pointVBO_, 4 * n + 4);
        manager.allocVBO(&areaVBO_, 4 * n + 8);

        const float height = float(size().height);
        const float width = float(size().width);
        const auto curveOf = [&](uint32_t i) { return points.curves.empty() ? kHoldThenJump : points.curves[i]; };
        // The walk starts at the point before the range. If there is none it starts at tick 0 with
        // the first point's own value: a first point of 0.5 at tick 480 gives a level run at 0.5
        // from 0 to 480.
        const uint32_t before = window.first > 0 ? window.first - 1 : 0;
        double prevTick = window.first > 0 ? double(points.positions[before]) : 0.0;
        float prevValue = points.values[before];
        bool split = false;
        uint32_t i = window.first;
        while (i <= window.last) {
            const float x0 = getXfromTick(float(prevTick));
            const float y0 = yFromValue(prevValue, height);
            // An index equal to the count stands for the tail: a level run from the last point to
            // the right edge, without a marker.
            if (i >= count) {
                appendSegment({x0, y0, width, y0, tailCurve()});
                ++i;
                continue;
            }
            const double tick = points.positions[i];
            // With points at 480 and 960 and the cursor at 700, this yields 480 to 700 level, a
            // marker at 700, then 700 to 960 in the shape of the second point. A cursor beyond the
            // last point cuts nothing.
            if (cursor && !split && prevTick < double(*cursor) && tick >= double(*cursor)) {
                // Cut at the cursor: a flat run to it, then the same point again from there.
                const float xc = getXfromTick(float(*cursor));
                appendSegment({x0, y0, xc, y0, curveOf(i)});
                appendMarker(xc, y0, false);
                prevTick = *cursor;
                prevValue = getValueFromY(y0);
                split = true;
                // The index is not advanced, so the next pass finishes the same point; prevTick
                // now equals the cursor, so it cannot be cut again.
                continue;
            }
            const float x1 = getXfromTick(float(tick)), y1 = yFromValue(points.values[i], height);
            appendSegment({x0, y0, x1, y1, curveOf(i)});
            appendMarker(x1, y1, points.selected[i] != 0);
            prevTick = tick;
            prevValue = points.values[i];
            ++i;
        }
    }
    finishMarkers();
}

// Adds the line pieces and the area below them. Lines are separate vertex pairs, so the corner of
// a step is written twice. A shape other than the three known ones gets no line, but still an area
// with a sloping top.
void EventLaneNode::appendSegment(const Segment& s) {
    float topLeft = s.y0, topRight = s.y1;
    if (s.curve == kHoldThenJump) {
        // The value holds until x1, so the area's top stays level at y0.
        topRight = s.y0;
        if (grow(lineVBO_, 4)) {
            putVertex(lineVBO_, lineVBO_.count, s.x0, s.y0);
            putVertex(lineVBO_, lineVBO_.count + 1, s.x1, s.y0);
            putVertex(lineVBO_, lineVBO_.count + 2, s.x1, s.y0);
            putVertex(lineVBO_, lineVBO_.count + 3, s.x1, s.y1);
            lineVBO_.count += 4;
        }
    } else if (s.curve == kJumpThenHold) {
        // The jump comes at x0, so the area's top is level at y1.
        topLeft = s.y1;
        if (grow(lineVBO_, 4)) {
            putVertex(lineVBO_, lineVBO_.count, s.x0, s.y0);
            putVertex(lineVBO_, lineVBO_.count + 1, s.x0, s.y1);
            putVertex(lineVBO_, lineVBO_.count + 2, s.x0, s.y1);
            putVertex(lineVBO_, lineVBO_.count + 3, s.x1, s.y1);
            lineVBO_.count += 4;
        }
    } else if (s.curve == kStraight && grow(lineVBO_, 2)) {
        putVertex(lineVBO_, lineVBO_.count, s.x0, s.y0);
        putVertex(lineVBO_, lineVBO_.count + 1, s.x1, s.y1);
        lineVBO_.count += 2;
    }
    if (!grow(areaVBO_, kRectVertices)) return;
    // The vertex order is that of putRect(), but the two top corners may differ in height, as
    // under a straight slope.
    putVertex(areaVBO_, areaVBO_.count, s.x0, 0);
    putVertex(areaVBO_, areaVBO_.count + 1, s.x1, 0);
    putVertex(areaVBO_, areaVBO_.count + 2, s.x0, topLeft);
    putVertex(areaVBO_, areaVBO_.count + 3, s.x1, topRight);
    areaVBO_.count += kRectVertices;
}

void EventLaneNode::appendMarker(float x, float y, bool selected) {
    PWVBO& vbo = selected ? pointSelVBO_ : pointVBO_;
    if (!grow(vbo, kRectVertices)) return;
    const platform::CGSize size = pointSize();
    // Centres the marker on the point: at size 10, x = 100 spans 95 to 105.
    const double left = double(x) - size.width / 2, bottom = double(y) - size.height / 2;
    putRect(vbo, vbo.count, float(left), float(bottom), float(left + size.width), float(bottom + size.height));
    vbo.count += kRectVertices;
}

void EventLaneNode::finishMarkers() {
    PWTextureManager& manager = *textureManager();
    std::shared_ptr<PWTexture> normal, selected;
    {
        // The copies keep both textures alive after the lock is released, even if a setter swaps
        // them meanwhile.
        std::lock_guard guard(lock_);
        normal = pointTexture_;
        selected = pointSelTexture_ ? pointSelTexture_ : pointTexture_;
    }
    // Texture coordinates go in before the buffers are finalised.
    if (pointVBO_.requireTexUpdate && normal) PWTextureManager::fillVBO(&pointVBO_, normal.get());
    if (pointSelVBO_.requireTexUpdate && selected) PWTextureManager::fillVBO(&pointSelVBO_, selected.get());
    manager.finalizeVBO(&pointVBO_);
    manager.finalizeVBO(&pointSelVBO_);
    manager.finalizeVBO(&lineVBO_);
    manager.finalizeVBO(&areaVBO_);
}

void EventLaneNode::buildCrosshair() {
    crosshairVBO_.count = 0;
    if (!drawCrosshair()) return;
    const float width = float(size().width), height = float(size().height), bar = crosshairWidth();
    const float cx = getXfromTick(crosshairTick()) - bar / 2, cy = getYfromValue(crosshairValue());
    // Once the vertical bar lies wholly outside the lane, the horizontal one is dropped as well.
    if (!(cx <= width && cx + bar >= 0)) return;
    // The eight vertices are written without grow(), since the constructor asked for 64.
    putRect(crosshairVBO_, 0, cx, -crosshairBelow(), cx + bar, height + crosshairAbove());
    putRect(crosshairVBO_, kRectVertices, 0, cy - bar / 2, width, cy + bar / 2);
    crosshairVBO_.count = 2 * kRectVertices;
    textureManager()->finalizeVBO(&crosshairVBO_);
}

// Drawing

bool EventLaneNode::addPictureKey(PWPictureCache::Key& key) const {
    PWNode::addPictureKey(key);
    // The rebuild count stands for all geometry. Line width, alpha, colours and textures can
    // change without a rebuild, so they enter the key themselves.
    key.add(builds_).add(double(lineWidth())).add(double(areaAlpha())).add(uint64_t(drawCrosshair()));
    std::lock_guard guard(lock_);
    key.add(lineColor_).add(pointColor_).add(pointSelColor_).add(crosshairColor_);
    for (const PWTexture* texture : {pointTexture_.get(), pointSelTexture_.get()})
        key.addTexture(texture);
    return true; // the lanes differ only in the points they read
}

void EventLaneNode::drawTexture() {
    PWTextureManager* manager = textureManager();
    if (!manager) return;
    // Held for the whole draw, as colours and textures are read directly from the members.
    std::lock_guard guard(lock_);
    PWColor& parent = parentGlColor();
    parent.setCurrentGlColor();
    const platform::CGRect& f = storedFrame();
    const GLfloat fx = GLfloat(f.origin.x), fy = GLfloat(f.origin.y);
    glTranslatef(fx, fy, 0);
    // Crosshair, line and area are plain colour, so no texture may be bound until the markers.
    PWTexture::unbind();
    if (drawCrosshair()) {
        crosshairColor_.glColor();
        manager->drawVBO(&crosshairVBO_);
    }
    lineColor_.glColor();
    glLineWidth(GLfloat(lineWidth()));
    manager->drawVBO(&lineVBO_);
    glLineWidth(1);
    lineColor_.glColorWithAlpha(areaAlpha());
    manager->drawVBO(&areaVBO_);
    if (pointTexture_) pointTexture_->bind();
    pointColor_.glColor();
    manager->drawVBO(&pointVBO_);
    if (pointSelVBO_.count > 0) {
        // Without a texture of their own, selected markers use the point texture still bound from
        // above, matching the coordinates filled in finishMarkers().
        if (pointSelTexture_) pointSelTexture_->bind();
        pointSelColor_.glColor();
        manager->drawVBO(&pointSelVBO_);
    }
    // The shift, like the line width above, is undone so that later drawing is not affected.
    glTranslatef(-fx, -fy, 0);
    parent.glColor();
}

} // namespace tonaro
