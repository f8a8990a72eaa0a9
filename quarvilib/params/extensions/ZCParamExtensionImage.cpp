#include "quarvilib/params/extensions/ZCParamExtensionImage.h"

#include <cstdlib>
#include <string>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/ios/ZCAnimation.h"

namespace qrQuarviV12_6_0_140 {

ZCParamExtensionImage::ZCParamExtensionImage(ZTResContainerType*& container)
    : ZCParamExtension(container), fImages(std::make_unique<ZCBaseImageVector>(ResourceContainer(), 0)) {}

ZCParamExtensionImage::ZCParamExtensionImage(const ZCParamExtensionImage& other)
    : ZCParamExtension(other), fImages(std::make_unique<ZCBaseImageVector>(*other.fImages)),
      fParamArraySkip(other.fParamArraySkip) {}

int ZCParamExtensionImage::ReadFromXML(const XML::CXMLElement* element) {
    if (element == nullptr) return 0;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        std::unique_ptr<ZCBaseImage> image;
        if (child->GetName() == "Image")
            image = readImage(*child);
        else if (child->GetName() == "Animation")
            image = readAnimation(*child);
        if (image) fImages->AddImage(image.release());
    }
    return 0;
}

std::unique_ptr<ZCBaseImage> ZCParamExtensionImage::readImage(const XML::CXMLElement& child) const {
    auto image = std::make_unique<ZCBaseImage>(ResourceContainer());
    image->ReadFromXML(&child);
    // The writer gives the id as the element's text; read that form back too.
    if (!child.AttribExists("ResID") && !child.GetText().empty()) {
        char* end = nullptr;
        const long id = std::strtol(child.GetText().c_str(), &end, 10);
        if (end != child.GetText().c_str()) image->SetResID(int16_t(id));
    }
    if (image->GetOwnResID() == ZCBaseImage::kNoResID) return nullptr;
    return image;
}

std::unique_ptr<ZCBaseImage> ZCParamExtensionImage::readAnimation(const XML::CXMLElement& child) const {
    auto animation = std::make_unique<ZCAnimation>(ResourceContainer());
    animation->ReadFromXML(&child);
    animation->StartAnimation();
    if (!animation->IsValid()) return nullptr;
    return animation;
}

XML::CXMLElement* ZCParamExtensionImage::WriteToXML(XML::CXMLElement* element) const {
    if (element == nullptr) return element;
    element->SetAttrib("Type", "ImageList");
    for (std::size_t index = 0; index < fImages->GetImagesVectorSize(); ++index) {
        if (!fImages->IsImageLoadable(index)) continue;
        const std::string id = std::to_string(fImages->GetImagePtr(index, 0)->GetResID());
        element->push_back(new XML::CXMLElement("Image", id.c_str()));
    }
    return element;
}

ZCBaseImage* ZCParamExtensionImage::GetImagePtr(int state, int frame) const {
    if (state == -1) return nullptr;
    return fImages->GetImagePtr(std::size_t(state), frame);
}

} // namespace qrQuarviV12_6_0_140
