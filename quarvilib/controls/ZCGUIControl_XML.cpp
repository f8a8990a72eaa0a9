// The GUI-XML description of GUI controls: reading, writing and the skin update.
#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "quarvilib/controls/ControlXML.h"
#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/foundation/errors/ErrorCodeList.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using ControlXML::AppendChild;
using ControlXML::Attribute;

// The position in this table is the slot index in fSelectionImages for reading, writing and the
// skin update alike, so reordering the names would send images to other slots. In this order
// "Selected" is slot 2 and "Hover" is slot 5.
constexpr std::array<const char*, ZCGUIControl::kNumSelectionSlots> kSlotNames = {"Idle",   "Automated", "Selected",
                                                                                  "Active", "Disabled",  "Hover"};
// The index is the number kept in fDirection: "vertical" is 1, "omni" is 3. "none" is not in the
// table because ReadDirection handles it apart, and the writer emits no Direction tag for a value
// outside the table.
constexpr std::array<const char*, 4> kDirectionNames = {"toggle", "vertical", "horizontal", "omni"};

// The match is exact and case-sensitive. The result -1 makes callers skip the image.
int SlotOfName(const std::string& name) {
    for (std::size_t slot = 0; slot < kSlotNames.size(); ++slot)
        if (name == kSlotNames[slot]) return int(slot);
    return -1;
}

// Changes direction only for a known word, so an unknown text in a Direction tag keeps the
// control's present value. Both callers count on that and ignore the result.
bool ReadDirection(const std::string& text, int32_t& direction) {
    if (text == "none") {
        direction = ZCGUIControl::eNone;
        return true;
    }
    for (std::size_t value = 0; value < kDirectionNames.size(); ++value)
        if (text == kDirectionNames[value]) {
            direction = int32_t(value);
            return true;
        }
    return false;
}

// Starts from a zeroed rect, so a side that the conversion does not fill in reads as 0.
ZURect<short> ReadRect(const XML::CXMLElement& element) {
    ZURect<short> rect{};
    XML::ReadFromXML_ZURect(&element, rect);
    return rect;
}

// One positive side is enough for a rect to count as set. A rect of zeros, or one with only zero
// and negative sides, counts as unset and is left out by the writer.
bool AnyPositive(const ZURect<short>& rect) {
    return rect.top > 0 || rect.left > 0 || rect.bottom > 0 || rect.right > 0;
}

XML::CXMLElement* AppendRect(XML::CXMLElement& parent, const char* name, const ZURect<short>& rect) {
    return XML::WriteToXML_ZURect(rect, AppendChild(parent, name));
}

} // namespace

// Reading.

int ZCGUIControl::ReadFromXMLWithAlg(const XML::CXMLElement* element, cALGORITHM* algorithm, bool asController) {
    // A null element returns 0, the same result as a full read, and leaves the control untouched.
    if (element == nullptr) return 0;
    // An algorithm that is already set stays. The one passed in still goes to the nested readers
    // below.
    if (GetAlgorithm() == nullptr) SetAlgorithm(algorithm);
    ZCFixedString<127> name;
    if (element->GetAttrib("Name", name)) SetName(name.c_str());
    int page = 0;
    // Without a Page attribute the old page stays, whereas the skin update falls back to page 0.
    if (element->GetAttrib("Page", page)) fPage = page;
    // Children are handled in document order and unknown tags are passed over. Order counts where
    // a handler uses the drawable rect: it sees the ControlRect only if that tag came earlier.
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        const auto& tag = child->GetName();
        if (tag == "Class") {
            // The type is stored before the Self hook runs, so the hook can already rely on
            // fClassType.
            child->GetAttrib("Type", fClassType);
            ReadFromXMLWithAlgSelf(child, algorithm);
        } else if (tag == "Flags") {
            ReadFromXMLFlags(child, algorithm);
        } else if (tag == "DependentsList") {
            readDependents(*child);
        } else if (tag == "FatherControl") {
            fFatherControlName = child->GetText().c_str();
        } else if (tag == "MaxSelection") {
            // strtoul yields 0 for text without leading digits. A text of "12" gives the control
            // the range 0 to 12.
            fMaxSelection = uint32_t(std::strtoul(child->GetText().c_str(), nullptr, 10));
            SetMinMax(0, int32_t(fMaxSelection));
        } else if (tag == "AcceptableCharactersForTextEntry") {
            fAcceptableCharacters = child->GetText().c_str();
        } else if (tag == "Direction") {
            ReadDirection(child->GetText(), fDirection);
        } else if (tag == "DisableMode") {
            // Any other text leaves the mode as it was.
            if (child->GetText() == "WhenRequested") fDisableMode = eWhenRequested;
            else if (child->GetText() == "WhenAllDisabled") fDisableMode = eWhenAllDisabled;
        } else if (tag == "ControlRect") {
            SetDrawableRect(ReadRect(*child));
            // Both rects start out equal here; applyRectOffsets later shifts the two by the same
            // amount.
            SetDescribedRect(GetDrawableRect());
        } else if (tag == "ControlColor") {
            XML::ReadFromXML_ZCRGBAColor(child, fControlColor);
            fHasControlColor = true;
        } else if (tag == "ControlColorRect") {
            // Repeated tags add up in this list, while for ControlRect the last one wins.
            fColorRects.push_back(ReadRect(*child));
        } else if (tag == "GeneralRect1") {
            fGeneralRect1 = ReadRect(*child);
        } else if (tag == "GeneralRect2") {
            fGeneralRect2 = ReadRect(*child);
        } else if (tag == "ImageList") {
            readImageList(*child);
        } else if (tag == "ParameterList") {
            ReadFromXMLParameterList(child, algorithm, asController);
        } else if (tag == "Group") {
            joinGroup(*child);
        }
    }
    // Done after the loop so that an offset applies to the final ControlRect, whichever of the two
    // tags comes first in the XML.
    applyRectOffsets(*element);
    return 0;
}

void ZCGUIControl::ReadFromXMLParameterList_Registration(const XML::CXMLElement* element,
                                                         ZCParamRegistrationData& registration) {
    // Passes the drawable rect as it stands at the time of the call; a later move or resize is not
    // seen by this read.
    registration.ReadFromXMLForGUI(element, CDrawable::ResourceContainer(), GetDrawableRect());
}

int ZCGUIControl::ReadFromXMLCustom(const XML::CXMLElement* element) {
    (void)element;
    // The base version recognises no custom element, and reports that through the return value.
    return eValueNotFound;
}

void ZCGUIControl::readDependents(const XML::CXMLElement& element) {
    // Keeps names only. The writer works from the pointer lists fDependents and fDrawDependents
    // instead, so reading names here does not by itself make them appear in written XML.
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        if (child->GetName() == "Dependent") fDependentNames.emplace_back(child->GetText().c_str());
        else if (child->GetName() == "DrawDependent") fDrawDependentNames.emplace_back(child->GetText().c_str());
    }
}

void ZCGUIControl::joinGroup(const XML::CXMLElement& element) {
    const std::string name = Attribute(element, "Name");
    // A Group without a name is ignored, so no nameless group is created in the owner.
    if (name.empty()) return;
    // The first control that names a group creates it in the owner. Without an owner only the name
    // is recorded below.
    if (fOwner != nullptr) {
        if (!fOwner->GroupExists(name.c_str())) fOwner->GroupAdd(name.c_str());
        fOwner->GroupAddControl(name.c_str(), this);
    }
    // The skin update walks this list to take the control out of its old groups, so each name
    // joined here has to be recorded.
    fGroups.emplace_back(name.c_str());
}

void ZCGUIControl::applyRectOffsets(const XML::CXMLElement& element) {
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        // The rects are fetched again for each offset tag, so a second offset builds on the first.
        if (child->GetName() != "ControlRectOffset") continue;
        const ZURect<short> offset = ReadRect(*child);
        const ZURect<short>& rect = GetDrawableRect();
        // Only left and top of the offset count, so the size is kept. A control at left 10, top 20
        // with an offset of left 5, top -3 moves to left 15, top 17.
        Move(short(rect.left + offset.left), short(rect.top + offset.top));
        const ZURect<short>& described = GetDescribedRect();
        // The sides are given in the order top, left, bottom, right. Top and bottom both take
        // offset.top, left and right both take offset.left, which shifts the rect without
        // stretching it.
        SetDescribedRect({short(described.top + offset.top), short(described.left + offset.left),
                          short(described.bottom + offset.top), short(described.right + offset.left)});
    }
}

void ZCGUIControl::readImageList(const XML::CXMLElement& element) {
    const std::string type = Attribute(element, "Type");
    const std::string value = Attribute(element, "Value");
    // "BackGround" and "ForeGround" select a whole image vector. Any other Type, or none, leaves
    // the pointer null and the element is read as a list of mixed bitmaps.
    ZCBaseImageVector* images =
        type == "BackGround" ? &fBackgroundImages : type == "ForeGround" ? &fForegroundImages : nullptr;
    if (images == nullptr) return readBitmapList(element);
    // The value "off" drops the images already held, which lets a description remove a background
    // or foreground instead of replacing it.
    if (value == "off") images->Clear();
    else images->ReadFromXML(&element);
}

void ZCGUIControl::readBitmapList(const XML::CXMLElement& element) {
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        const auto& tag = child->GetName();
        if (tag == "Selection") {
            readSelectionImages(*child);
        } else if (tag == "AdditionalImages") {
            readAdditionalImages(*child);
        } else if (tag == "Image") {
            // Here one foreground image is appended to the vector, unlike the "ForeGround"
            // ImageList, which is read by the vector itself. An Image of another Type is skipped.
            const std::string type = Attribute(*child, "Type");
            if (type == "ForeGround") fForegroundImages.AddFromXML_OneImage(child);
            else if (type == "AlphaSelection") fAlphaSelection.ReadFromXML(child);
            else if (type == "ScaleMarksMask") fScaleMarksMask.ReadFromXML(child);
        }
    }
}

void ZCGUIControl::readSelectionImages(const XML::CXMLElement& element) {
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        const int slot = child->GetName() == "Image" ? SlotOfName(Attribute(*child, "Type")) : -1;
        // The first image for a slot wins: a filled slot is skipped, so a second "Active" entry
        // has no effect. Unknown types arrive as -1 and must be caught before the cast to an
        // unsigned index.
        if (slot < 0 || fSelectionImages.GetImagePtr(std::size_t(slot), 0) != nullptr) continue;
        auto image = std::make_unique<ZCBaseImage>(CDrawable::ResourceContainer());
        image->ReadFromXML(child);
        // The unique_ptr holds the image while it reads its XML, then gives up ownership at the
        // moment of insertion.
        fSelectionImages.InsertImage(image.release(), std::size_t(slot));
    }
}

void ZCGUIControl::readAdditionalImages(const XML::CXMLElement& element) {
    int steps = 0;
    short firstID = 0;
    const XML::CXMLElement* model = nullptr;
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        if (child->GetName() != "Image") continue;
        short id = 0;
        int count = 0;
        child->GetAttrib("ResID", id);
        child->GetAttrib("SequenceSteps", count);
        steps = count;
        if (count != 0) {
            // The model is the element whose attributes the whole sequence shares; its ResID
            // becomes the first of a consecutive run.
            model = child;
            firstID = id;
        }
    }
    if (steps > 0 && model != nullptr) {
        // Only grows the vector. Images already there are reused and updated in place, so calling
        // this again does not append a second sequence.
        while (fSequenceImages.GetImagesVectorSize() < std::size_t(steps))
            fSequenceImages.AddImage(new ZCBaseImage(CDrawable::ResourceContainer()));
        for (int i = 0; i < steps; ++i) {
            ZCBaseImage* image = fSequenceImages.GetImagePtr(std::size_t(i), 0);
            image->UpdateFromXML(model);
            // Must follow UpdateFromXML, which works from the same model element for each image.
            // With ResID 500 and three steps the images get 500, 501 and 502.
            image->SetResID(int16_t(firstID + i));
        }
    }
    // The hook runs whether or not a sequence was found, so derived controls can read additional
    // images of their own.
    ReadFromXMLAdditionalBitmapListSelf(&element);
}

// Writing.

XML::CXMLElement* ZCGUIControl::WriteToXMLWithAlg(XML::CXMLElement* element, cALGORITHM* algorithm) {
    // Returns the element it was given, null included, so the call can be chained.
    if (element == nullptr) return element;
    element->SetAttrib("Name", GetName().c_str());
    element->SetAttrib("Page", int(fPage));
    XML::CXMLElement* type = AppendChild(*element, "Class");
    type->SetAttrib("Type", fClassType.c_str());
    WriteToXMLWithAlgSelf(type, algorithm);
    if (!fDependents.empty() || !fDrawDependents.empty()) {
        XML::CXMLElement* list = AppendChild(*element, "DependentsList");
        // The Class attribute is extra information: readDependents takes only the text, which is
        // the dependent's name.
        for (const ZCGUIControl* dependent : fDependents)
            AppendChild(*list, "Dependent", dependent->GetName().c_str())->SetAttrib("Class", dependent->fClassType.c_str());
        for (const ZCGUIControl* dependent : fDrawDependents)
            AppendChild(*list, "DrawDependent", dependent->GetName().c_str())
                ->SetAttrib("Class", dependent->fClassType.c_str());
    }
    if (!fFatherControlName.empty()) AppendChild(*element, "FatherControl", fFatherControlName.c_str());
    int32_t maximum = 0;
    // The upper limit comes from the control's current range and not from fMaxSelection, so a
    // range changed after reading is what gets written.
    GetMinMax(nullptr, &maximum);
    AppendChild(*element, "MaxSelection", std::to_string(maximum).c_str());
    // The range check guards the table lookup; the tag is simply absent for other values.
    if (fDirection >= 0 && fDirection < int32_t(kDirectionNames.size()))
        AppendChild(*element, "Direction", kDirectionNames[std::size_t(fDirection)]);
    for (const ZCFixedString<63>& group : fGroups) AppendChild(*element, "Group")->SetAttrib("Name", group.c_str());
    // With any other mode no tag is written, and reading that XML back leaves the mode alone.
    if (fDisableMode == eWhenAllDisabled) AppendChild(*element, "DisableMode", "WhenAllDisabled");
    else if (fDisableMode == eWhenRequested) AppendChild(*element, "DisableMode", "WhenRequested");
    // NewFlagsElement may return null when it has nothing to write. In that case the element is
    // created here, but only if NoMultipleSelection needs a place.
    XML::CXMLElement* flags = NewFlagsElement();
    if (GetSelectableFlag(eNoMultipleSelection)) {
        if (flags == nullptr) flags = new XML::CXMLElement("Flags", "");
        AppendChild(*flags, "NoMultipleSelection");
    }
    if (flags != nullptr) element->push_back(flags);
    const ZURect<short>& rect = GetDrawableRect();
    if (AnyPositive(rect)) AppendRect(*element, "ControlRect", rect);
    // A general rect equal to the control rect is treated as redundant and left out, as is one
    // without a positive side.
    if (AnyPositive(fGeneralRect1) && !(fGeneralRect1 == rect)) AppendRect(*element, "GeneralRect1", fGeneralRect1);
    if (AnyPositive(fGeneralRect2) && !(fGeneralRect2 == rect)) AppendRect(*element, "GeneralRect2", fGeneralRect2);
    for (auto [images, name] : {std::pair{&fBackgroundImages, "BackGround"}, std::pair{&fForegroundImages, "ForeGround"}}) {
        if (images->Empty()) continue;
        // The list stays in a unique_ptr until it proves to have children. An empty one is
        // destroyed here, a filled one is released to the parent element.
        auto list = std::make_unique<XML::CXMLElement>("ImageList", "");
        list->SetAttrib("Type", name);
        images->WriteToXML(list.get());
        if (!list->GetSubElements().empty()) element->push_back(list.release());
    }
    // Both helpers return null when there is nothing to write, so no empty elements end up in the
    // XML.
    if (XML::CXMLElement* bitmaps = newBitmapListElement()) element->push_back(bitmaps);
    if (XML::CXMLElement* params = NewParameterListElement(rect)) element->push_back(params);
    return element;
}

XML::CXMLElement* ZCGUIControl::newBitmapListElement() {
    // This list gets no Type attribute. That is how readImageList and the skin update tell it from
    // the background and foreground lists.
    auto list = std::make_unique<XML::CXMLElement>("ImageList", "");
    for (auto [image, name] : {std::pair{&fAlphaSelection, "AlphaSelection"}, std::pair{&fScaleMarksMask, "ScaleMarksMask"}}) {
        // An image without a resource ID was never set, so it is not written.
        if (image->GetResID() == ZCBaseImage::kNoResID) continue;
        XML::CXMLElement* written = AppendChild(*list, "Image");
        image->WriteToXML(written);
        // Type is set after the image has written itself, so the element carries the name by which
        // the reader picks the member.
        written->SetAttrib("Type", name);
    }
    // Only the first image of a sequence is written. The reader rebuilds the others by counting up
    // from its resource ID.
    if (ZCBaseImage* first = fSequenceImages.GetImagePtr(0, 0)) {
        XML::CXMLElement* additional = AppendChild(*list, "AdditionalImages");
        XML::CXMLElement* written = AppendChild(*additional, "Image");
        first->WriteToXML(written);
        written->SetAttrib("Type", "SequenceSteps");
        WriteFromXMLAdditionalBitmapListSelf(additional);
    }
    auto selection = std::make_unique<XML::CXMLElement>("Selection", "");
    for (std::size_t slot = 0; slot < kSlotNames.size(); ++slot) {
        ZCBaseImage* image = fSelectionImages.GetImagePtr(slot, 0);
        // Empty slots are skipped. Each image carries its slot name, so the gaps survive a round
        // trip.
        if (image == nullptr) continue;
        XML::CXMLElement* written = AppendChild(*selection, "Image");
        image->WriteToXML(written);
        written->SetAttrib("Type", kSlotNames[slot]);
    }
    if (!selection->GetSubElements().empty()) list->push_back(selection.release());
    // Null tells the caller that there is no bitmap list; otherwise the caller takes ownership.
    return list->GetSubElements().empty() ? nullptr : list.release();
}

// Skin update.

int ZCGUIControl::UpdateFromXMLWithAlg(const XML::CXMLElement* element, cALGORITHM* algorithm, bool hide) {
    // Changes drawable state, so it has to run on the GUI thread; this is checked before the null
    // test.
    AssertGUIThread();
    if (element == nullptr) return 0;
    // Unlike a first read, page, Hidden flag and general rects are reset before the children are
    // read, so that nothing of them carries over from the previous skin.
    fPage = 0;
    int page = 0;
    if (element->GetAttrib("Page", page)) fPage = page;
    ControlFlags().reset(Hidden);
    fGeneralRect1 = {};
    fGeneralRect2 = {};
    bool groupsCleared = false;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        const auto& tag = child->GetName();
        if (tag == "ControlRect") {
            SetDrawableRect(ReadRect(*child));
            SetDescribedRect(GetDrawableRect());
        } else if (tag == "ControlColor") {
            XML::ReadFromXML_ZCRGBAColor(child, fControlColor);
            fHasControlColor = true;
        } else if (tag == "Direction") {
            ReadDirection(child->GetText(), fDirection);
        } else if (tag == "ImageList") {
            const std::string type = Attribute(*child, "Type");
            if (type == "BackGround") {
                if (Attribute(*child, "Value") == "off") fBackgroundImages.Clear();
                else fBackgroundImages.UpdateFromXML(child);
            } else if (type.empty()) {
                updateBitmapList(*child);
            }
            const ZURect<short>& rect = GetDrawableRect();
            // Applies the current width and height again after an image list. A rect with left 10
            // and right 60 gives a width of 50. A ControlRect that comes later in the XML is not
            // included.
            Resize(short(rect.right - rect.left), short(rect.bottom - rect.top));
        } else if (tag == "ParameterList") {
            updateParameterList(*child, algorithm);
        } else if (tag == "Flags") {
            ReadFromXMLFlags(child, algorithm);
        } else if (tag == "Class") {
            child->GetAttrib("Type", fClassType);
            UpdateFromXMLWithAlgSelf(child, algorithm);
        } else if (tag == "Group") {
            // The old groups are dropped once, at the first Group tag, and later tags only add. A
            // skin without Group tags therefore leaves the membership as it is.
            if (!groupsCleared) {
                // The owner's groups are left while fGroups still holds their names; clearing the
                // list first would lose track of them.
                if (fOwner != nullptr)
                    for (const ZCFixedString<63>& group : fGroups) fOwner->GroupRemoveControl(group.c_str(), this);
                fGroups.clear();
                groupsCleared = true;
            }
            joinGroup(*child);
        }
    }
    // Offsets, visibility and FinishCreateSelf follow in this order, so the visibility step and
    // the hook both meet the control at its final position.
    applyRectOffsets(*element);
    applyVisibilityAfterSkin(hide);
    FinishCreateSelf();
    return 0;
}

void ZCGUIControl::applyVisibilityAfterSkin(bool hide) {
    // The order of the tests sets the priority: a hide request or the Hidden flag comes first,
    // then a disabled control that hides when disabled. Hidden was cleared at the start of the
    // update, so finding it here means that this skin set it.
    if (hide || GetControlFlag(Hidden)) Hide();
    else if (fDisabled && GetControlFlag(HideWhenDisabled)) Hide();
    else if (fDisabled) CDrawable::Show();
    else Show();
}

void ZCGUIControl::updateBitmapList(const XML::CXMLElement& element) {
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        const auto& tag = child->GetName();
        if (tag == "Selection") {
            for (const XML::CXMLElement* image : child->GetSubElements()) {
                const int slot = image->GetName() == "Image" ? SlotOfName(Attribute(*image, "Type")) : -1;
                ZCBaseImage* held = slot >= 0 ? fSelectionImages.GetImagePtr(std::size_t(slot), 0) : nullptr;
                // Only images that exist already are updated; an empty slot stays empty, since a
                // skin change does not create selection images.
                if (held != nullptr) held->UpdateFromXML(image);
            }
        } else if (tag == "AdditionalImages" && !fSequenceImages.Empty()) {
            for (const XML::CXMLElement* image : child->GetSubElements()) {
                short id = 0;
                int steps = 0;
                // The step count only serves to recognise a sequence entry. The number of images
                // stays as it was built by readAdditionalImages.
                if (image->GetName() != "Image" || !image->GetAttrib("ResID", id) ||
                    !image->GetAttrib("SequenceSteps", steps) || steps <= 0)
                    continue;
                // The first image takes all its data from the XML, the others only a new ID: with
                // ResID 700 the image at index 1 gets 701 and the one at index 2 gets 702.
                fSequenceImages.GetImagePtr(0, 0)->UpdateFromXML(image);
                for (std::size_t i = 1; i < fSequenceImages.GetImagesVectorSize(); ++i)
                    if (ZCBaseImage* next = fSequenceImages.GetImagePtr(i, 0)) next->SetResID(int16_t(id + int(i)));
            }
            UpdateXMLAdditionalBitmapListSelf(child);
        } else if (tag == "Image") {
            const std::string type = Attribute(*child, "Type");
            if (type == "ForeGround") {
                // Acts on the current foreground image alone and does nothing if there is none.
                if (ZCBaseImage* current = fForegroundImages.GetCurrentImage()) current->UpdateFromXML(child);
            } else if (type == "AlphaSelection") {
                fAlphaSelection.ReadFromXML(child);
            } else if (type == "ScaleMarksMask") {
                fScaleMarksMask.ReadFromXML(child);
            }
        }
    }
}

void ZCGUIControl::updateParameterList(const XML::CXMLElement& element, cALGORITHM* algorithm) {
    // One mark per registration, so each is updated at most once. If positions 0 and 2 both belong
    // to parameter 5, the first matching Param element goes to position 0 and the second to
    // position 2.
    std::vector<bool> updated(GetRegistrations().size(), false);
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        if (child->GetName() != "Param" || algorithm == nullptr) continue;
        const long param = algorithm->GetParamIDFromName(Attribute(*child, "Name").c_str());
        // Names unknown to the algorithm give a negative ID. They must be dropped before the cast
        // to unsigned below.
        if (param < 0) continue;
        for (std::size_t position = 0; position < GetRegistrations().size(); ++position) {
            ZCParamRegistrationData& registration = GetRegistrations()[position];
            if (updated[position] || registration.GetParamIndex() != static_cast<unsigned long>(param)) continue;
            // The XML is read into a temporary registration, and UpdateDataForSkinChange then
            // carries it into the live one, which keeps its place in the list. The rect used here
            // does not yet include any ControlRectOffset.
            ZCParamRegistrationData fresh(algorithm, static_cast<unsigned long>(param), false, ZCRegisterInfo(false));
            fresh.ReadFromXMLForGUI(child, CDrawable::ResourceContainer(), GetDrawableRect());
            registration.UpdateDataForSkinChange(fresh);
            updated[position] = true;
            break;
        }
    }
}

} // namespace qrQuarviV12_6_0_140
