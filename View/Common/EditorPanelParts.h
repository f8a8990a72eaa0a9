#pragma once
// Parts the editors' bottom panels build alike: nodes of a texture or a plain colour, the
// action list of the left panel, the slide in and out, and touch zones in panel coordinates.

#include <cstdint>
#include <memory>
#include <span>

#include "platform/Geometry.h"

namespace tonaro {

class PWFont;
class PWList;
class PWNode;
class PWNodeGroup;
class PWTextureManager;
class PWTouchHandler;

namespace editor_panel {

/** A node of the group showing the named texture (the blank one for nullptr), sized by hand. */
PWNode* addNode(PWNodeGroup* group, uint16_t z, const char* texture, uint8_t alignment);
/** A blank node in a colour, opaque at alpha 1. */
PWNode* addBlank(PWNodeGroup* group, uint16_t z, uint32_t color, float alpha = 1, uint8_t alignment = 0);

struct ActionRow {
    const char* icon;
    const char* title;
};
struct ActionListLayout {
    float rowHeight;
    float iconWidth, iconX;
    platform::CGSize iconSize;
    float textWidth, textX;
    std::shared_ptr<PWFont> font;
};
/** An icon and a title column, the rows with ids from 0, placed at (0, 0); no scrolling, the
    selected row on the folder highlight. Rows and columns it had before are replaced. */
void setUpActionList(PWList& list, PWTextureManager& textures, const ActionListLayout& layout,
                     std::span<const ActionRow> rows);

/** The panel's slide in from below its height or out below, earlier slides finished first. */
void slide(PWNodeGroup& root, bool in, float seconds);

/** The number of touches that started inside a rectangle of the panel whose root lies at `origin`. */
uint8_t touchesStartedIn(const PWTouchHandler& touches, platform::CGRect panelRect, platform::CGPoint origin);

} // namespace editor_panel
} // namespace tonaro
