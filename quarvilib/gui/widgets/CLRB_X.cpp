/*
 * Switches a group of dependent controls between the left and right parameters of a stereo pair.
 * FinishCreateSelf copies the dependents' registrations into fLists, and later rebinding takes its
 * parameter indices from those saved lists rather than from the live controls. A click first
 * changes fCurrentChannel or fLinked, then SetCurrentChan or ChangeLinkLR applies the new value,
 * and finally publishState reports both through the state registration. The boxes must have been
 * read before FinishCreateSelf runs, because the link box is computed there from the other two.
 */
#include "quarvilib/gui/widgets/CLRB_X.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "quarvilib/controls/ZCAutomationControl.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

struct ImageType {
    const char* name;
    CLRB_X::EButton button;
    std::size_t slot; // 0 off, 1 on
};

// Reading and writing share this table, so a name added here works in both directions. Slot 0 or 1
// must match the slot that GetDrawInstructions asks for.
constexpr ImageType kImageTypes[] = {
    {"LRB_LEFT_OFF", CLRB_X::eLeft, 0},   {"LRB_LEFT_ON", CLRB_X::eLeft, 1},  {"LRB_RIGHT_OFF", CLRB_X::eRight, 0},
    {"LRB_RIGHT_ON", CLRB_X::eRight, 1}, {"LRB_nCHANS_OFF", CLRB_X::eLink, 0}, {"LRB_nCHANS_ON", CLRB_X::eLink, 1},
};

// The right and bottom edges are excluded. With a left box ending at 20 and a link box starting at
// 20, a click at 20 belongs to the link box alone, and an empty box never matches.
bool InBox(const ZURect<short>& box, ZCPoint2D<short> p) {
    return p.h >= box.left && p.h < box.right && p.v >= box.top && p.v < box.bottom;
}

} // namespace

CLRB_X::CLRB_X(CStandardGUI_X* owner) : ZCGUIControl(owner) {}

// The images are duplicated, but fGraph and the control pointers in fLists still point at the
// controls of the source object. FinishCreateSelf on the copy looks the list controls up again by
// name.
CLRB_X::CLRB_X(const CLRB_X& other)
    : ZCGUIControl(other),
      fCurrentChannel(other.fCurrentChannel),
      fLinked(other.fLinked),
      fFirstDependent(other.fFirstDependent),
      fGraph(other.fGraph),
      fLRBAlgorithm(other.fLRBAlgorithm),
      fBoxes(other.fBoxes),
      fLists(other.fLists),
      fStateRegistration(other.fStateRegistration) {
    for (const auto& images : other.fButtonImages) fButtonImages.push_back(std::make_unique<ZCBaseImageVector>(*images));
}

CLRB_X::~CLRB_X() = default;

// XML.

void CLRB_X::readImagesAndBoxes(const XML::CXMLElement& element) {
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        const auto& tag = child->GetName();
        if (tag == "LeftBox" || tag == "RightBox") {
            XML::ReadFromXML_ZURect(child, fBoxes[tag == "LeftBox" ? eLeft : eRight]);
            continue;
        }
        const ImageType* type = nullptr;
        if (tag == "Image") {
            std::string name;
            child->GetAttrib("Type", name);
            for (const ImageType& candidate : kImageTypes)
                if (name == candidate.name) type = &candidate;
        }
        // An unknown tag, an image with an unknown Type, and an image whose button has no vector
        // yet all go to the custom reader instead of being inserted.
        if (type == nullptr || fButtonImages.size() <= type->button) {
            ReadFromXMLCustom(child);
            continue;
        }
        auto image = std::make_unique<ZCBaseImage>(CDrawable::ResourceContainer());
        image->ReadFromXML(child);
        fButtonImages[type->button]->InsertImage(image.release(), type->slot);
    }
}

int CLRB_X::ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    fButtonImages.clear();
    // The vectors are indexed by EButton, so there must be three of them in the order left, right,
    // link, with two slots for off and on. They are made even when the element is null.
    for (int button = 0; button < 3; ++button)
        fButtonImages.push_back(std::make_unique<ZCBaseImageVector>(CDrawable::ResourceContainer(), 2));
    if (element != nullptr) readImagesAndBoxes(*element);
    return 0;
}

int CLRB_X::UpdateFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    // Without vectors there is nothing to update, so a full read builds them. Otherwise images and
    // boxes that the element does not mention keep their present values.
    if (fButtonImages.empty()) return ReadFromXMLWithAlgSelf(element, algorithm);
    if (element != nullptr) readImagesAndBoxes(*element);
    return 0;
}

XML::CXMLElement* CLRB_X::WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element == nullptr) return element;
    for (const ImageType& type : kImageTypes) {
        ZCBaseImageVector* images = ButtonImages(type.button);
        if (images == nullptr || !images->IsImageLoadable(type.slot)) continue;
        auto* child = images->GetImagePtr(type.slot, 0)->WriteToXML(new XML::CXMLElement("Image", ""));
        child->SetAttrib("Type", type.name);
        element->push_back(child);
    }
    return element;
}

// Creation.

int CLRB_X::FinishCreateSelf() {
    const bool first = fLists.empty();
    if (!first) UpdateControlDependents();
    const ZURect<short>& left = fBoxes[eLeft];
    // The link box fills the gap between the two channel boxes at the height of the left one. With
    // left spanning 0 to 20 and right spanning 30 to 50, it spans 20 to 30.
    fBoxes[eLink] = ZURect<short>{left.top, left.right, left.bottom, fBoxes[eRight].left};
    const std::vector<ZCGUIControl*>& dependents = GetDependents();
    fFirstDependent = 0;
    // A graph is recognised only as the first dependent. It gets no list of its own, so the lists
    // start at the dependent after it.
    if (!dependents.empty() && dependents[0] != nullptr && dependents[0]->GetClassType() == "Graph") {
        fGraph = dependents[0];
        fFirstDependent = 1;
    }
    std::size_t list = 0;
    // Null dependents take up no list, which is why a separate counter pairs the lists with the
    // dependents in order.
    for (std::size_t i = std::size_t(fFirstDependent); i < dependents.size(); ++i) {
        if (dependents[i] == nullptr) continue;
        if (first)
            AddNewLRBDependent(i);
        else if (list < fLists.size())
            UpdateLRBDependent(i, fLists[list++]);
    }
    // This must be set before the next call, which returns at once while the algorithm is null.
    fLRBAlgorithm = GetRegistrations().empty() ? nullptr : GetRegistrations()[0].GetAlgorithm();
    RemoveDrawAttributesFromPassiveParams();
    fStateRegistration = -1;
    for (std::size_t k = 0; k < GetRegistrations().size(); ++k)
        if (GetRegistrations()[k].GetRegisterFlag(ERegisterType::User1)) fStateRegistration = int64_t(k);
    return 0;
}

void CLRB_X::UpdateControlDependents() {
    CStandardGUI_X* gui = GetOwnerGUI();
    if (gui == nullptr) return;
    // The name is read through the old pointer, so that control must still exist here. A name that
    // is not found leaves the old pointer in place.
    for (LRB_List& list : fLists) {
        if (list.control == nullptr) continue;
        if (auto* found = dynamic_cast<ZCGUIControl*>(gui->GetControlPtrByName(list.control->GetName().c_str())))
            list.control = found;
    }
}

// Takes a snapshot of the registrations. One ignored registration followed by parameters 10, 11,
// 20, 21 gives offset 1, count 2, left 10 and 11, right 20 and 21. Since offset is later used as a
// starting index, the ignored registrations have to come first.
void CLRB_X::AddNewLRBDependent(std::size_t dependent) {
    LRB_List list;
    list.control = GetDependents()[dependent];
    for (const ZCParamRegistrationData& registration : list.control->GetRegistrations()) {
        if (registration.GetRegisterInfo().ignoreLRB) {
            ++list.offset;
            continue;
        }
        list.lrbs.push_back(LRB{registration.GetUpdateGraphics(), registration.GetParamIndex(), registration.GetRegisterInfo()});
    }
    list.count = int16_t(list.lrbs.size() / 2);
    fLists.push_back(std::move(list));
}

// Brings a replaced control into the selector's present state. Differing parameter indices mean it
// is bound to another channel, and a differing number of registrations means its link state
// differs, so each case gets its own repair call.
void CLRB_X::UpdateLRBDependent(std::size_t dependent, LRB_List& list) {
    ZCGUIControl* now = GetDependents()[dependent];
    if (list.control == now) return;
    const ZCGUIControl* before = list.control;
    list.control = now;
    if (before == nullptr) return;
    const auto& old = before->GetRegistrations();
    const auto& fresh = now->GetRegistrations();
    bool rebound = false;
    for (std::size_t k = 0; k < std::min(old.size(), fresh.size()); ++k)
        rebound = rebound || old[k].GetParamIndex() != fresh[k].GetParamIndex();
    if (rebound) SetCurrentChan(list);
    if (old.size() != fresh.size()) ChangeLinkLR(list);
}

bool CLRB_X::isGainPair(const LRB_List& list) const {
    // This is a prefix test: "GainTrim" matches, "OutputGain" does not.
    return list.control != nullptr && std::strncmp(list.control->GetName().c_str(), "Gain", 4) == 0;
}

void CLRB_X::RemoveDrawAttributesFromPassiveParams() {
    if (!fLinked || fLRBAlgorithm == nullptr) return;
    for (const LRB_List& list : fLists) {
        if (isGainPair(list) || list.control == nullptr) continue;
        for (int j = 0; j < list.count; ++j) list.control->RemoveDrawAttributesForParam(list.lrbs[std::size_t(passive(j, list))].paramIndex);
    }
}

// Channels and links.

void CLRB_X::SetCurrentChan(LRB_List& list) {
    // Expects fCurrentChannel to hold the new channel already. Gain pairs are skipped because they
    // have both channels on show and do not follow the selection.
    if (fLRBAlgorithm == nullptr || isGainPair(list) || list.control == nullptr) return;
    ZCAutomationControl* automation = fLRBAlgorithm->GetAutomationControlByName(list.control->GetName().c_str());
    for (int j = 0; j < list.count; ++j) {
        // The graphics flag comes from the left entry whichever channel is active. With count 2,
        // channel 1 and j 0, p is the parameter of entry 0 and q that of entry 2.
        const LRB& lrb = list.lrbs[std::size_t(j)];
        const unsigned long p = list.lrbs[std::size_t(passive(j, list))].paramIndex;
        const unsigned long q = list.lrbs[std::size_t(active(j, list))].paramIndex;
        // While linked, the control holds both parameters, so the pair has to trade places;
        // unlinked, it holds one and the single change below is enough. The automation control
        // gets the same changes to stay in step.
        if (fLinked) {
            list.control->ChgRegister(fLRBAlgorithm, q, p, 0);
            if (automation != nullptr) automation->ChgRegister(fLRBAlgorithm, q, p, 0);
        }
        list.control->ChgRegister(fLRBAlgorithm, p, q, lrb.updateGraphics);
        if (automation != nullptr) automation->ChgRegister(fLRBAlgorithm, p, q, lrb.updateGraphics);
        if (lrb.updateGraphics) list.control->UpdatePointer(list.offset + j);
    }
}

void CLRB_X::SetCurrentChan() {
    if (fLRBAlgorithm == nullptr || fLists.empty()) return;
    for (LRB_List& list : fLists) SetCurrentChan(list);
    // The graph is refreshed last, once the lists are bound to the new channel.
    if (fGraph != nullptr) fGraph->UpdatePointer(0);
}

void CLRB_X::ChangeLinkLR(LRB_List& list) {
    if (fLRBAlgorithm == nullptr || list.control == nullptr) return;
    ZCGUIControl& control = *list.control;
    // Passive registrations follow the ignored and the active ones. With offset 1 and count 2 they
    // begin at index 3.
    const std::size_t passiveAt = std::size_t(list.offset + list.count);
    if (isGainPair(list)) {
        if (list.lrbs.size() < 2) return;
        if (!fLinked)
            control.UnRegister(passiveAt);
        else
            control.Register(ZCParamRegistrationData(fLRBAlgorithm, list.lrbs[1].paramIndex, true, list.lrbs[1].info));
    } else {
        for (int j = 0; j < list.count; ++j) {
            if (!fLinked) {
                // The index does not advance with j, because removing one registration brings the
                // next passive one to the same position.
                control.UnRegister(passiveAt);
                continue;
            }
            const LRB& entry = list.lrbs[std::size_t(passive(j, list))];
            control.Register(ZCParamRegistrationData(fLRBAlgorithm, entry.paramIndex, true, entry.info));
        }
    }
    control.OnLRBChange();
}

void CLRB_X::ChangeLinkLR() {
    if (fLRBAlgorithm == nullptr || fLists.empty()) return;
    for (LRB_List& list : fLists) ChangeLinkLR(list);
}

// Mouse and drawing.

CLRB_X::Buffer* CLRB_X::publishState() {
    if (fStateRegistration < 0 || std::size_t(fStateRegistration) >= GetRegistrations().size()) return nullptr;
    return GetRegistrations()[std::size_t(fStateRegistration)].SetParamValue(2.0 * fCurrentChannel + fLinked,
                                                                             ERegisterType::None);
}

CLRB_X::Buffer* CLRB_X::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    (void)valueRange;
    (void)track;
    const ZCPoint2D<short> at = event.GetMouseLocation();
    const ZURect<short>& rect = GetDrawableRect();
    // The boxes are relative to the control, so its top left corner is subtracted from the mouse
    // location first.
    const ZCPoint2D<short> p{short(at.h - rect.left), short(at.v - rect.top)};
    if (InBox(fBoxes[eLink], p)) {
        fLinked = fLinked ? 0 : 1;
        ChangeLinkLR();
    } else {
        for (int16_t box = 0; box < 2; ++box) {
            if (!InBox(fBoxes[std::size_t(box)], p)) continue;
            // Clicking the active channel again skips the rebinding, since the controls are
            // already bound to it. The state is still published below.
            if (box != fCurrentChannel) {
                fCurrentChannel = box;
                SetCurrentChan();
            }
            break;
        }
    }
    return publishState();
}

CLRB_X::Buffer* CLRB_X::MouseDragSelf(Event& event, ZURect<double>& valueRange, double dx, double dy) {
    (void)event;
    (void)valueRange;
    (void)dx;
    (void)dy;
    return nullptr;
}

int CLRB_X::GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) {
    writer.DrawPNG(BackgroundImages().GetCurrentImageResID(), TBitVector<unsigned int>());
    auto drawButton = [&](EButton button, std::size_t slot) {
        ZCBaseImageVector* images = ButtonImages(button);
        if (images == nullptr || !images->IsImageLoadable(slot)) return;
        writer.DrawPNGScaled(images->GetImagePtr(slot, 0)->GetOwnResID(), fBoxes[button], TBitVector<unsigned int>());
    };
    // The buttons go over the background already drawn, and a button without a loadable image is
    // left out.
    drawButton(eLink, fLinked ? 1 : 0);
    const EButton activeButton = fCurrentChannel == 0 ? eLeft : eRight;
    drawButton(activeButton, 1);
    drawButton(activeButton == eLeft ? eRight : eLeft, 0);
    return ZCGUIControl::GetDrawInstructions(writer);
}

} // namespace qrQuarviV12_6_0_140
