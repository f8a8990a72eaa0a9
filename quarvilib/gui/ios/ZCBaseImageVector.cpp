/*
 * Keeps an owned list of images and a separate current index. The index is not tied to the list:
 * clearing, popping or reloading leaves it unchanged, so it can lie past the end. Lookups
 * therefore go through GetImagePtr, which answers null for such an index, and callers must expect
 * null both there and for empty slots. Elements read from XML become entries in document order,
 * and an animation may hold a list of its own, so lists can nest.
 */
#include "quarvilib/gui/ios/ZCBaseImageVector.h"

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/ios/ZCAnimation.h"

namespace qrQuarviV12_6_0_140 {

// Starts with count null slots, which InsertImage can fill; AddImage appends after them.
ZCBaseImageVector::ZCBaseImageVector(ZTResContainerType*& container, std::size_t count)
    : RM::ZCResContainerUser(container), fImages(count) {}

ZCBaseImageVector::ZCBaseImageVector(const ZCBaseImageVector& other)
    : CXMLable(other), RM::ZCResContainerUser(other), fCurrent(other.fCurrent) {
    CopyImages(other);
}

ZCBaseImageVector& ZCBaseImageVector::operator=(const ZCBaseImageVector& other) {
    if (this == &other) return *this;
    fCurrent = other.fCurrent;
    CopyImages(other);
    return *this;
}

// Clone is virtual, so animations are copied as animations, and null entries stay null to keep the
// positions. The old images are destroyed only once every clone exists; pointers obtained from
// them earlier are then invalid.
void ZCBaseImageVector::CopyImages(const ZCBaseImageVector& other) {
    std::vector<std::unique_ptr<ZCBaseImage>> clones;
    clones.reserve(other.fImages.size());
    for (const auto& image : other.fImages) clones.emplace_back(image ? image->Clone() : nullptr);
    fImages = std::move(clones);
}

int ZCBaseImageVector::ReadFromXML(const XML::CXMLElement* element) {
    Clear();
    return AddFromXML(element);
}

// Appends to what is there, which ReadFromXML avoids by clearing first. Children with other names
// are skipped.
int ZCBaseImageVector::AddFromXML(const XML::CXMLElement* element) {
    if (!element) return eNoErr;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        if (child->GetName() == "Image") {
            AddFromXML_OneImage(child);
        } else if (child->GetName() == "Animation") {
            auto animation = std::make_unique<ZCAnimation>(ResourceContainer());
            animation->ReadFromXML(child);
            AddImage(animation.release());
        }
    }
    return eNoErr;
}

// The image is added whatever the read returns, so the entries keep matching the order of the
// elements.
int ZCBaseImageVector::AddFromXML_OneImage(const XML::CXMLElement* element) {
    auto image = std::make_unique<ZCBaseImage>(ResourceContainer());
    const int result = image->ReadFromXML(element);
    AddImage(image.release());
    return result;
}

XML::CXMLElement* ZCBaseImageVector::WriteToXML(XML::CXMLElement* element) const {
    if (!element) return element;
    for (const auto& image : fImages) {
        // Asks for the image's own id because GetResID of an animation answers with its current
        // frame's id, which would write the animation as a plain image.
        if (!image || image->GetOwnResID() == ZCBaseImage::kNoResID) continue;
        auto* child = new XML::CXMLElement("Image", "");
        image->WriteToXML(child);
        element->push_back(child);
    }
    return element;
}

void ZCBaseImageVector::PopBack() {
    if (!fImages.empty()) fImages.pop_back();
}

// Takes ownership only on success; after eOutOfRangeNumber the caller still owns the image. The
// replaced image is destroyed, and a null image empties the slot.
int ZCBaseImageVector::InsertImage(ZCBaseImage* image, std::size_t index) {
    if (index >= fImages.size()) return eOutOfRangeNumber;
    fCurrent = index;
    fImages[index].reset(image);
    return eNoErr;
}

int ZCBaseImageVector::GetCurrentImageIndex(std::uint64_t& index) const {
    index = fCurrent;
    return eNoErr;
}

int ZCBaseImageVector::SetCurrentImage(std::size_t index) {
    if (index >= fImages.size()) return eOutOfRangeNumber;
    fCurrent = index;
    return eNoErr;
}

// Wraps at the end: with 3 images, 2 is followed by 0. The empty case is separate because a modulo
// by 0 is undefined.
void ZCBaseImageVector::SetNextImage() { fCurrent = fImages.empty() ? fCurrent + 1 : (fCurrent + 1) % fImages.size(); }

std::int16_t ZCBaseImageVector::GetCurrentImageResID() {
    ZCBaseImage* image = GetCurrentImage();
    return image ? image->GetResID() : ZCBaseImage::kNoResID;
}

// The vector keeps ownership, so the pointer lasts only until the entry is replaced or removed.
// The second argument is ignored.
ZCBaseImage* ZCBaseImageVector::GetImagePtr(std::size_t index, int /*frame*/) {
    return index < fImages.size() ? fImages[index].get() : nullptr;
}

// Tests only that an id is set and decodes nothing, so true does not promise that the load
// succeeds. For an animation the current frame's id counts.
bool ZCBaseImageVector::IsImageLoadable(std::size_t index) {
    ZCBaseImage* image = GetImagePtr(index, 0);
    return image && image->GetResID() != ZCBaseImage::kNoResID;
}

} // namespace qrQuarviV12_6_0_140
