#pragma once

#include <memory>

#include "platform/Geometry.h"

namespace tonaro {

class GuiConstants;
class PWList;
class PWListRow;
class PWNode;
class PWNodeGroup;
class PWTextureManager;
class PWTouch;

/** The pieces that the effect rack's preset browser and the instrument rack's browser
    share: the list's look, its scroll bar, the browser's slide and drag laws, and what a
    lifted touch on the list means. Callers hold their own locks. */
namespace rackbrowser {

/** Seconds and exponent of the browser's slide. */
constexpr double kSlideSeconds = 0.2;
constexpr float kSlideExponent = 0.1f;

/** Scrolling, clamped, the rows of entry 34 high, disabled rows on top, no row background,
    divider or disabled background, "trovary_folder_1" behind the selected row. */
void styleList(PWList& list, PWTextureManager& textures, const GuiConstants& constants);

/** Places the handle after the list's scroll position (hidden when the rows fit) and
    clears the list's scrolled flag. */
void updateScrollbar(PWList& list, const PWNodeGroup& listGroup, const PWNode& scrollbarBg, PWNode& handle,
                     const GuiConstants& constants);

/** Slides the browser group to (x, 0); shown at once, or hidden when the slide ends. */
void slideTo(PWNodeGroup& browser, double x, bool hideWhenFinished);

/** Where a drag of the closed browser shows it first. */
double dragStartX(double browserWidth);
/** The browser's x while a finger drags it. */
double dragX(double fingerX, double browserWidth);
/** Where a released drag leaves the browser: open when true. */
bool openAfterDrag(bool wasOpen, double endX, double startX, double browserWidth);

/** What a touch lifted on the list asks for. */
enum class ListTouchEnd {
    Scrolled, ///< an ample vertical move: the list ends its scroll
    Nothing,  ///< an ample horizontal move, or the list was still moving
    Rename,   ///< the right-most square of the selected row
    Row,      ///< a tap on a row
};
/** `point` in list coordinates; `row` takes the tapped row. Ends the list's own touch for
    an ample vertical move. */
ListTouchEnd listTouchEnded(PWList& list, const PWTouch& touch, platform::CGPoint point, bool listWasScrolling,
                            std::shared_ptr<PWListRow>& row);

} // namespace rackbrowser
} // namespace tonaro
