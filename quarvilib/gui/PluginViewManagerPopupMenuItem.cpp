#include "quarvilib/gui/PluginViewManagerPopupMenuItem.h"

#include "quarvilib/foundation/strings/ZCFixedStringOperators.h"

#include <algorithm>
#include <cstring>

#include "quarvilib/foundation/xml/CXMLElement.h"

namespace qrQuarviV12_6_0_140::PluginViewManager {
namespace {

XML::CXMLElement* appendChild(XML::CXMLElement* parent, const char* name, const char* text) {
    auto* child = new XML::CXMLElement(name, text);
    parent->push_back(child);
    return child;
}

void appendImage(XML::CXMLElement* item, const ZCNativeImage* image, const char* type) {
    XML::CXMLElement* element = appendChild(item, "Image", "");
    element->AddAttrib("ResID", int(image->GetResID()));
    element->AddAttrib("Type", type);
}

void walkChildren(ZCPopupMenuItemData& item, const std::function<void(ZCPopupMenuItemData*, void*)>& function, void* user) {
    for (auto& child : item.children) {
        walkChildren(*child, function, user);
        function(child.get(), user);
    }
}

} // namespace

ZCPopupMenuItemData::ZCPopupMenuItemData(int32_t itemKind, const char* itemTitle) : kind(itemKind), title(itemTitle) {
    switch (kind) {
    case kSeparator:
        flags = (flags | kSeparatorFlag) & ~kCheckedFlag;
        break;
    case kDisabledText:
        flags |= kDisabledFlag;
        break;
    case kMergingSubMenu:
        flags |= kHasSubMenuFlag;
        break;
    case kSubMenu:
        flags |= kHasSubMenuFlag;
        mergeIdenticalSubMenus = false;
        break;
    default:
        break;
    }
}

ZCPopupMenuItemData::ZCPopupMenuItemData(const ZCPopupMenuItemData& other)
    : kind(other.kind), title(other.title), flags(other.flags), itemType(other.itemType), state(other.state),
      userData(other.userData), ownsImages(other.ownsImages) {
    const auto copyImage = [](const PopupImageData& from, PopupImageData& to) {
        if (from.image == nullptr) return;
        to.image = new ZCNativeImage();
        to.image->SetNativeImage(from.image->GetNativeImage());
        to.image->SetResID(from.image->GetResID());
    };
    copyImage(other.normalImage, normalImage);
    copyImage(other.selectedImage, selectedImage);
    for (const auto& child : other.children) InsertSubMenuItem(std::make_unique<ZCPopupMenuItemData>(*child));
}

ZCPopupMenuItemData::~ZCPopupMenuItemData() { Dispose(); }

ZCPopupMenuItemData& ZCPopupMenuItemData::InsertSubMenuItem(std::unique_ptr<ZCPopupMenuItemData> item) {
    if (!item) return *this;
    if (mergeIdenticalSubMenus)
        for (auto& existing : children) {
            if (!AreItemsSubMenusAndIdentical(*existing, *item)) continue;
            if (item->IsChecked() && !item->children.empty()) existing->flags |= kCheckedFlag;
            for (auto& grandChild : item->children) existing->InsertSubMenuItem(std::move(grandChild));
            return *existing;
        }
    item->ownsImages = ownsImages;
    children.push_back(std::move(item));
    return *children.back();
}

ZCPopupMenuItemData& ZCPopupMenuItemData::AddItem(int32_t itemKind, const char* itemTitle, int32_t type) {
    auto item = std::make_unique<ZCPopupMenuItemData>(itemKind, itemTitle);
    item->itemType = type;
    return InsertSubMenuItem(std::move(item));
}

void ZCPopupMenuItemData::DeleteSubMenuItem(const char* itemTitle) {
    const auto found = std::find_if(children.begin(), children.end(),
                                    [itemTitle](const auto& child) { return std::strcmp(child->title.c_str(), itemTitle) == 0; });
    if (found != children.end()) children.erase(found);
}

ZCPopupMenuItemData* ZCPopupMenuItemData::GetChildByName(const char* itemTitle) const {
    for (const auto& child : children)
        if (std::strcmp(child->title.c_str(), itemTitle) == 0) return child.get();
    return nullptr;
}

void ZCPopupMenuItemData::CheckAllItems() {
    flags |= kCheckedFlag;
    for (auto& child : children) child->CheckAllItems();
}

bool ZCPopupMenuItemData::SetSingleCheckedItem(int32_t value) {
    bool matched = false;
    if (children.empty())
        matched = state == value;
    else
        for (auto& child : children) matched = child->SetSingleCheckedItem(value) || matched;
    flags = matched ? (flags | kCheckedFlag) : (flags & ~kCheckedFlag);
    return matched;
}

bool ZCPopupMenuItemData::AreItemsSubMenusAndIdentical(const ZCPopupMenuItemData& a, const ZCPopupMenuItemData& b) {
    return a.kind == kMergingSubMenu && b.kind == kMergingSubMenu && a.title == b.title;
}

bool ZCPopupMenuItemData::CompareItemTitles(const ZCPopupMenuItemData& a, const ZCPopupMenuItemData& b) {
    return std::strcmp(a.title.c_str(), b.title.c_str()) < 0;
}

PopupImageData* ZCPopupMenuItemData::image(int32_t imageType) {
    if (imageType == eNormalImage) return &normalImage;
    if (imageType == eSelectedImage) return &selectedImage;
    return nullptr;
}

void ZCPopupMenuItemData::SetImageInfo(int32_t imageType, int16_t resourceID) {
    PopupImageData* target = image(imageType);
    if (target == nullptr) return;
    DisposeImage(*target);
    target->image = new ZCNativeImage();
    target->image->SetResID(resourceID);
}

ZCNativeImage* ZCPopupMenuItemData::InitImage(int32_t imageType, ZTResContainerType* container, ZSPluginView* view) {
    PopupImageData* target = image(imageType);
    if (target == nullptr || target->image == nullptr) return nullptr;
    target->image->Init(view, target->imageData, container, target->image->GetResID());
    target->imageData = nullptr;
    return target->image;
}

ZCNativeImage* ZCPopupMenuItemData::GetNativeImage(int32_t imageType) const {
    if (imageType == eNormalImage) return normalImage.image;
    if (imageType == eSelectedImage) return selectedImage.image;
    return nullptr;
}

void ZCPopupMenuItemData::DisposeImage(PopupImageData& target) {
    delete target.image;
    target.image = nullptr;
}

void ZCPopupMenuItemData::Dispose() {
    children.clear();
    if (!ownsImages) return;
    DisposeImage(normalImage);
    DisposeImage(selectedImage);
}

void ZCPopupMenuItemData::Reset() {
    userData = nullptr;
    children.clear();
    flags = 0;
    title = "";
}

void ZCPopupMenuItemData::WriteToXML(XML::CXMLElement* parent) const {
    XML::CXMLElement* list = appendChild(parent, "MenuItemList", "");
    for (const auto& child : children) {
        XML::CXMLElement* item = appendChild(list, "MenuItem", child->title.c_str());
        if (child->flags & kSeparatorFlag) {
            item->AddAttrib("Separator", "true");
        } else if (child->kind == kDisabledText) {
            item->AddAttrib("Title", "true");
        } else if (child->IsSubMenu()) {
            child->WriteToXML(item);
        } else {
            item->AddAttrib("State", int(child->state));
            if (child->normalImage.image != nullptr) {
                appendImage(item, child->normalImage.image, "IdleBitmap");
                if (child->selectedImage.image != nullptr) appendImage(item, child->selectedImage.image, "SelectBitmap");
            }
        }
    }
}

ZCPopupMenuData::ZCPopupMenuData(bool owns) : ZCPopupMenuItemData(kNormal, "") { ownsImages = owns; }

ZCPopupMenuData::ZCPopupMenuData(const ZCPopupMenuData& other) : ZCPopupMenuItemData(other), optionFlag(other.optionFlag) {}

void ZCPopupMenuData::ApplyFuncOnAllMenuItems(const std::function<void(ZCPopupMenuItemData*, void*)>& function, void* user) {
    walkChildren(*this, function, user);
}

} // namespace qrQuarviV12_6_0_140::PluginViewManager
