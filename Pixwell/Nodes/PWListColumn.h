#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Pixwell/Nodes/PWColor.h"
#include "platform/Geometry.h"

namespace tonaro {

class PWFont;
class PWLabel;
class PWTextureManager;

/** One column of a PWList: a text or an icon per row, its colours for normal, selected and
    disabled rows, its width and content placement, and one reused label per visible row
    position. */
class PWListColumn final {
public:
    enum Type : int32_t { kText = 0, kIcon = 1 };
    enum Alignment : int32_t { kLeft = 0, kCentre = 1, kRight = 2 };

    /** Keeps the manager without owning it. */
    explicit PWListColumn(PWTextureManager* textureManager);
    ~PWListColumn();

    /** Labels: surplus removed from the end, missing ones appended. */
    void reallocLabelsForRows(uint32_t count);
    /** Label `row`, the list grown first when needed. */
    PWLabel* getLabelForRow(uint32_t row);
    size_t labelCount() const;
    void updateLabelParameters();
    /** Font, text alignment, trimming, node alignment and size from the column. */
    void updateLabelParameters(PWLabel& label) const;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int32_t type() const { return type_; }
    void setType(int32_t type) { type_ = type; }
    const PWColor& color() const { return color_; }
    /** Selected and disabled colours that are still white follow it. */
    void setColor(const PWColor& color);
    const PWColor& colorSelected() const { return colorSelected_; }
    void setColorSelected(const PWColor& color) { colorSelected_ = color; }
    const PWColor& colorDisabled() const { return colorDisabled_; }
    void setColorDisabled(const PWColor& color) { colorDisabled_ = color; }
    float width() const { return width_; }
    void setWidth(float width);
    /** x offset of the content inside the column. */
    float contentX() const { return contentX_; }
    void setContentX(float x);
    int32_t alignment() const { return alignment_; }
    void setAlignment(int32_t alignment);
    const platform::CGSize& iconSize() const { return iconSize_; }
    /** Also the folder icon size while that is still zero. */
    void setIconSize(platform::CGSize size);
    /** YES: icons at iconSize; NO: the width follows the texture's aspect ratio. */
    bool stretchIcons() const { return stretchIcons_; }
    void setStretchIcons(bool stretch) { stretchIcons_ = stretch; }
    bool trimming() const { return trimming_; }
    void setTrimming(bool trimming);
    const std::shared_ptr<PWFont>& font() const { return font_; }
    void setFont(std::shared_ptr<PWFont> font);
    float folderContentShiftX() const { return folderContentShiftX_; }
    void setFolderContentShiftX(float shift) { folderContentShiftX_ = shift; }
    const platform::CGSize& folderIconSize() const { return folderIconSize_; }
    void setFolderIconSize(platform::CGSize size) { folderIconSize_ = size; }

private:
    PWTextureManager* textureManager_; // not owned
    std::string name_;
    int32_t type_ = kIcon;
    PWColor color_;
    PWColor colorSelected_;
    PWColor colorDisabled_;
    float width_ = 0;
    float contentX_ = 0;
    int32_t alignment_ = kLeft;
    platform::CGSize iconSize_;
    bool stretchIcons_ = true;
    bool trimming_ = false;
    std::shared_ptr<PWFont> font_;
    mutable std::recursive_mutex labelsLock_;
    std::vector<std::unique_ptr<PWLabel>> labels_; // guarded by labelsLock_
    float folderContentShiftX_ = 0;
    platform::CGSize folderIconSize_;
};

} // namespace tonaro
