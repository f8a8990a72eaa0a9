#pragma once
// Views of the window: a frame in points (y down), a scale, touches and a GL layer.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Touch.h"

namespace platform {

class Drawable;

/** Receives touch events (main thread); `touches` are the ones that changed. By default
    each event goes on to the next responder, when there is one. */
class Responder {
public:
    using Touches = std::vector<const Touch*>;

    virtual ~Responder() = default;
    Responder* nextResponder() const { return next_; }
    void setNextResponder(Responder* next) { next_ = next; }

    virtual void touchesBegan(const Touches& touches);
    virtual void touchesMoved(const Touches& touches);
    virtual void touchesEnded(const Touches& touches);
    virtual void touchesCancelled(const Touches& touches);
    /** Typing from the keyboard (main thread); `type` puts it into the field being edited. By
        default it goes on to the next responder and is typed at once where there is none: a
        responder that handles touches later keeps the typing behind the touches before it. */
    virtual void typingArrived(std::function<void()> type);

private:
    Responder* next_ = nullptr; // not owned
};

/** A rectangle of the window that lays itself out and receives touches (main thread). */
class View : public Responder {
public:
    View() = default;
    ~View() override = default;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    CGRect frame() const { return frame_; }
    void setFrame(const CGRect& frame);
    /** Origin 0, the frame's size. */
    CGRect bounds() const { return {{0, 0}, frame_.size}; }
    /** Pixels per point of the view's drawing. */
    float contentScaleFactor() const { return contentScaleFactor_; }
    void setContentScaleFactor(float scale) { contentScaleFactor_ = scale; }

    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    bool isMultipleTouchEnabled() const { return multipleTouch_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouch_ = enabled; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }
    bool clearsContextBeforeDrawing() const { return clearsContext_; }
    void setClearsContextBeforeDrawing(bool clears) { clearsContext_ = clears; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool resizes) { autoresizesSubviews_ = resizes; }
    /** 0xRRGGBBAA. */
    uint32_t backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(uint32_t rgba) { backgroundColor_ = rgba; }

    /** The GL drawable of a view whose layer is drawn with OpenGL; else nullptr. */
    virtual Drawable* layer() { return nullptr; }

    /** Marks the view for layout at the next layoutIfNeeded (and the window's next turn). */
    void setNeedsLayout() { needsLayout_ = true; }
    /** Runs layoutSubviews when a layout is pending. */
    void layoutIfNeeded();
    virtual void layoutSubviews() {}

private:
    CGRect frame_;
    float contentScaleFactor_ = 1;
    bool hidden_ = false;
    bool opaque_ = true;
    bool multipleTouch_ = false;
    bool exclusiveTouch_ = false;
    bool clearsContext_ = true;
    bool autoresizesSubviews_ = true;
    uint32_t backgroundColor_ = 0;
    bool needsLayout_ = true;
};

} // namespace platform
