#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Pixwell/Nodes/PWNode.h"

namespace tonaro {

class PWFont;
class PWLabel;
class PWList;

/** The scene graph's drop-down menu. Closed it shows the selected item's name; open it
    shows either a column of all items drawn from texture sets (drop-down mode) or an
    embedded scrolling list with a scroll bar (list mode), which it falls back to when the
    open menu would reach below its bounds. Owners open it, pick with
    getItemIndexFromPoint() while it is open and close it. */
class PWPulldown : public PWNode {
public:
    using TextureSet = std::vector<std::shared_ptr<PWTexture>>;

    explicit PWPulldown(PWTextureManager* textureManager);
    ~PWPulldown() override;

    // Items

    /** All items active; the list is rebuilt at the next pre-render. */
    void setItemNames(std::vector<std::string> names);
    const std::vector<std::string>& itemNames() const { return itemNames_; }
    void setItem(uint16_t item, bool active);
    void clearDisabledItems();
    void setSelectedItem(uint16_t item);
    uint16_t selectedItem() const { return selectedItem_; }
    /** nullopt out of range. */
    std::optional<std::string> getNameOfItemIndex(uint16_t item) const;
    int16_t getIndexOfItemName(const std::string& name) const;
    int16_t getIndexOfNextActiveItem() const;
    const std::vector<bool>& activeItems() const { return activeItems_; }
    void setActiveItems(std::vector<bool> flags) { activeItems_ = std::move(flags); }

    // Opening and picking

    /** Opening decides between drop-down and list mode. */
    void setOpen(bool open);
    bool open() const { return open_; }
    /** Height of all open items, the first and last drawn taller by their sets. */
    float getOpenHeight() const;
    void setIsList(bool isList);
    bool isList() const { return isList_; }
    /** A point in the parent's coordinates: the item under it, -1 for none (and for
        inactive items unless `ignoreInactiveItems`). */
    int16_t getItemIndexFromPoint(platform::CGPoint point, bool ignoreInactiveItems);
    /** List mode: forwarded to the list's dragging. */
    void touchBegan(platform::CGPoint point);
    void touchMovedFrom(platform::CGPoint from, platform::CGPoint to);
    void touchEnded(platform::CGPoint point);
    void rebuildList();
    /** Scrolls the list to the selected row, at once or over 0.5 s. */
    void autoScrollListJump(bool jump);
    void updateScrollbar();
    PWList* list() const { return list_.get(); }

    // Node

    void setVisible(bool visible) override;
    /** The content size takes the first size while it is zero. */
    void setSize(const platform::CGSize& size) override;
    void setAlpha(float alpha);
    void preRender() override;
    void drawTexture() override;

    // Label

    void setFont(std::shared_ptr<PWFont> font);
    /** A new label, with a shadow when a colour is given. */
    void setFont(std::shared_ptr<PWFont> font, std::optional<PWColor> shadowColor);
    void setLabelAlignment(int32_t alignment);
    int32_t labelAlignment() const { return labelAlignment_; }
    void setLabelTrimming(bool trimming);
    void setLabelCharSpacing(float spacing);
    void setLabelColorOff(const PWColor& color);
    const std::optional<PWColor>& labelColorOff() const { return labelColorOff_; }
    const std::optional<PWColor>& labelColorOn() const { return labelColorOn_; }
    void setLabelColorOn(std::optional<PWColor> color) { labelColorOn_ = color; }
    PWLabel* itemLabel() const { return itemLabel_.get(); }

    // Texture sets by name (names that cannot be had are dropped, see the source)

    void setClosedTextures(const std::vector<std::string>& names);
    void setClosedOpenTextures(const std::vector<std::string>& names);
    void setOpenTextures(const std::vector<std::string>& names);
    void setOpenSelectedTextures(const std::vector<std::string>& names);
    void setOpenTopTextures(const std::vector<std::string>& names);
    void setOpenTopSelectedTextures(const std::vector<std::string>& names);
    void setOpenBottomTextures(const std::vector<std::string>& names);
    void setOpenBottomSelectedTextures(const std::vector<std::string>& names);
    void setScrollbarTextures(const std::vector<std::string>& names);
    /** An empty name for none. */
    void setListTexture(const std::string& normal, const std::string& selected);

    // Plain accessors

    bool drawClosedAlways() const { return drawClosedAlways_; }
    void setDrawClosedAlways(bool always) { drawClosedAlways_ = always; }
    bool drawSelectionOverlays() const { return drawSelectionOverlays_; }
    void setDrawSelectionOverlays(bool overlays) { drawSelectionOverlays_ = overlays; }
    bool opensVerticallyCentered() const { return opensVerticallyCentered_; }
    void setOpensVerticallyCentered(bool centred) { opensVerticallyCentered_ = centred; }
    const platform::CGPoint& labelClosedOffset() const { return labelClosedOffset_; }
    void setLabelClosedOffset(platform::CGPoint offset) { labelClosedOffset_ = offset; }
    const platform::CGPoint& labelOpenOffset() const { return labelOpenOffset_; }
    void setLabelOpenOffset(platform::CGPoint offset) { labelOpenOffset_ = offset; }
    const platform::CGSize& contentSize() const { return contentSize_; }
    void setContentSize(platform::CGSize size) { contentSize_ = size; }
    const platform::CGPoint& openOffset() const { return openOffset_; }
    void setOpenOffset(platform::CGPoint offset) { openOffset_ = offset; }
    const platform::CGPoint& selectionOffset() const { return selectionOffset_; }
    void setSelectionOffset(platform::CGPoint offset) { selectionOffset_ = offset; }
    float alphaForInactiveItem() const { return alphaForInactiveItem_; }
    void setAlphaForInactiveItem(float alpha) { alphaForInactiveItem_ = alpha; }
    bool forceList() const { return forceList_; }
    void setForceList(bool force) { forceList_ = force; }
    float scrollbarHandleAlpha() const { return scrollbarHandleAlpha_; }
    void setScrollbarHandleAlpha(float alpha) { scrollbarHandleAlpha_ = alpha; }
    /** The area the open menu stays in; a zero height means none. */
    const platform::CGRect& bounds() const { return bounds_; }
    void setBounds(const platform::CGRect& bounds) { bounds_ = bounds; }
    const platform::CGRect& touchFrame() const { return touchFrame_; }
    void setTouchFrame(const platform::CGRect& frame) { touchFrame_ = frame; }
    bool scrollbarVisible() const { return scrollbarVisible_; }
    const std::array<platform::CGRect, 3>& scrollbarRect() const { return scrollbarRect_; }
    bool requireListRebuild() const { return requireListRebuild_; }

private:
    void setTextures(TextureSet& set, const std::vector<std::string>& names);
    float labelWidth() const;
    /** Caller holds texLock_. */
    void drawSet(const TextureSet& set, const platform::CGRect& rect);
    void drawLabel(const std::string& text, platform::CGPoint position, const PWColor* color, float alpha);
    void drawClosed();
    void drawList();
    void drawDropDown();
    /** y of the open menu's origin. */
    float dropDownOrigin(float openHeight) const;
    /** Caller holds texLock_. */
    float openHeightLocked() const;
    void updateScrollbarLocked();
    bool itemActive(size_t item) const { return item >= activeItems_.size() || activeItems_[item]; }

    std::atomic<bool> open_ = false; // set on the main thread, read by the drawing
    bool drawClosedAlways_ = false;
    bool drawSelectionOverlays_ = false;
    bool opensVerticallyCentered_ = false;
    std::vector<std::string> itemNames_;
    std::vector<bool> activeItems_;
    uint16_t selectedItem_ = 0;
    // Texture sets, guarded by texLock_
    std::array<TextureSet, 2> texturesClosed_, texturesOpen_, texturesOpenTop_, texturesOpenBottom_;
    TextureSet texturesScrollbar_;
    std::array<std::shared_ptr<PWTexture>, 2> listTexture_;
    std::shared_ptr<PWLabel> itemLabel_;
    platform::CGPoint labelClosedOffset_, labelOpenOffset_;
    int32_t labelAlignment_ = 0;
    std::optional<PWColor> labelColorOff_, labelColorOn_;
    platform::CGSize contentSize_;
    platform::CGPoint openOffset_, selectionOffset_;
    float alphaForInactiveItem_ = 0.5f;
    bool isList_ = false;
    bool forceList_ = false;
    bool requireListRebuild_ = false;
    std::shared_ptr<PWList> list_;
    bool scrollbarVisible_ = false;
    std::array<platform::CGRect, 3> scrollbarRect_{};
    float scrollbarHandleAlpha_ = 1.0f;
    platform::CGRect bounds_;
    platform::CGRect touchFrame_;
};

} // namespace tonaro
