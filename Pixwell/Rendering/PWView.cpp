/*
 * Builds the full-screen scene view around one drawable, gives that drawable to the delegate, and
 * maps scene rectangles to view coordinates for overlaid views. The drawable is chosen once in the
 * constructor and owned by the view, so the delegate gets a borrowed pointer, and a layout before
 * setDelegate() hands out nothing.
 */
#include "Pixwell/Rendering/PWView.h"

#include <algorithm>

#include "Pixwell/Rendering/PWViewDelegate.h"
#include "platform/GLContext.h"
#include "platform/Screen.h"
#include "platform/Window.h"

namespace tonaro {

namespace {

constexpr uint32_t kBlackBackground = 0x000000FFu;
// The rectangle's left 3 % is left out.
constexpr float kInsetFraction = 0.03f;
constexpr float kWidthFraction = 0.97f;

} // namespace

PWView::PWView() {
    const platform::ScreenInfo screen = platform::Screen::main();
    setOpaque(true);
    setContentScaleFactor(screen.scale);
    setFrame(platform::CGRectMake(0, 0, screen.width, screen.height));
    setMultipleTouchEnabled(true);
    setExclusiveTouch(true);
    setBackgroundColor(kBlackBackground);
    setClearsContextBeforeDrawing(false);
    setAutoresizesSubviews(false);
    if (platform::Window* window = platform::Window::main())
        layer_ = std::make_unique<platform::Drawable>(*window);
    else
        layer_ = std::make_unique<platform::Drawable>(int(screen.width * screen.scale),
                                                      int(screen.height * screen.scale));
}

PWView::~PWView() = default;

PWView& PWView::sharedInstance() {
    static PWView* instance = new PWView(); // lives for the process
    return *instance;
}

void PWView::layoutSubviews() {
    if (delegate_) delegate_->setViewLayer(layer_.get());
}

// Pixels divided by the scale give points, and y is flipped against the shorter screen side, the
// landscape height. At scale 2 on a screen of 1024 x 768 points, origin (100, 200) and size 400 x
// 300 give about x 56, y 518, width 194 and height 150.
platform::CGRect PWView::convertPixwellToUIRect(const platform::CGRect& rect) {
    const platform::ScreenInfo screen = platform::Screen::main();
    const double s = screen.scale;
    const double h = std::min(screen.width, screen.height);
    return platform::CGRectMake((rect.origin.x + double(kInsetFraction) * rect.size.width) / s,
                                h - (rect.origin.y + rect.size.height) / s,
                                double(kWidthFraction) * rect.size.width / s, rect.size.height / s);
}

} // namespace tonaro
