#pragma once

#include <memory>

#include "platform/Geometry.h"
#include "platform/View.h"

namespace platform {
class Drawable;
}

namespace tonaro {

class PWViewDelegate;

/** The view whose layer is the scene graph's GL drawable: the window's drawable, or an
    off-screen one of the screen's pixel size when headless. */
class PWView final : public platform::View {
public:
    /** Opaque, screen-sized, at the screen's scale, multi-touch and exclusive touch,
        black background; no delegate. */
    PWView();
    ~PWView() override;

    static PWView& sharedInstance();

    /** The GL drawable. */
    platform::Drawable* layer() override { return layer_.get(); }
    /** Hands the layer to the delegate (every layout; the root acts on the first). */
    void layoutSubviews() override;

    PWViewDelegate* delegate() const { return delegate_; }
    void setDelegate(PWViewDelegate* delegate) { delegate_ = delegate; }

    /** A rectangle in scene pixels (origin bottom-left) as a rectangle in points with the
        origin top-left, for views placed over scene nodes. */
    static platform::CGRect convertPixwellToUIRect(const platform::CGRect& rect);

private:
    std::unique_ptr<platform::Drawable> layer_;
    PWViewDelegate* delegate_ = nullptr; // not owned
};

} // namespace tonaro
