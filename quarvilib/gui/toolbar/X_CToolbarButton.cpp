/*
 * Implements the shared toolbar button: its XML form, text, images and mouse handling. Reading
 * fills the text strings, text window and image slots; mouse events then change the image mode,
 * and GetDrawInstructions turns mode and disabled state into one image with the text on top. The
 * current text and the window's text are changed under fTextLock, which drawing takes too. A press
 * captures the mouse and the release has to let it go; subclasses add their broadcasts around
 * these hooks.
 */
#include "quarvilib/gui/toolbar/X_CToolbarButton.h"

#include <array>
#include <cmath>
#include <string>

#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/PluginViewManager.h"
#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/scan/ZCFeatureFlagsScanner.h"

namespace qrQuarviV12_6_0_140 {

namespace {

// Indexed by EImageSlot, so the order must follow that enum. Reading and writing the "Type"
// attribute share these names.
constexpr std::array<const char*, X_CToolbarButton::kImageSlots> kSlotTypes = {"Idle", "Selected", "Disabled"};

// Returns kImageSlots for an unknown type, which callers must check before using it as an index.
// "Disabled" gives 2.
std::size_t SlotOfType(const std::string& type) {
    std::size_t slot = 0;
    while (slot < kSlotTypes.size() && type != kSlotTypes[slot]) ++slot;
    return slot;
}

// Counts as off when the flag is not set. The constructor asks once per button, and clones copy
// the answer.
bool NewPresetMechanism() {
    ZCFeatureFlagsScanner flags;
    return flags.IsFeatureFlagEnabled("UseNewPresetMechanism", false);
}

// Cuts toward zero: 12.9 gives 12 and -3.7 gives -3.
short Truncated(double value) { return short(int32_t(std::trunc(value))); }

} // namespace

// The owner becomes the listener that receives the broadcasts. The 10 by 10 rectangle holds until
// a "ControlRect" is read.
X_CToolbarButton::X_CToolbarButton(CStandardGUI_X* owner)
    : CButton_X(owner), m_bmps(CDrawable::ResourceContainer(), kImageSlots), fNewPresetMechanism(NewPresetMechanism()) {
    AddListener(owner);
    SetDrawableRect(ZURect<short>{0, 0, 10, 10});
}

// Written by hand because the mutex cannot be copied and the text window needs a copy of its own.
// The clone gets a fresh lock and starts with fPressed false. A new field has to be added here as
// well.
X_CToolbarButton::X_CToolbarButton(const X_CToolbarButton& other)
    : CButton_X(other),
      ZCSystemBarBroadcaster(other),
      fCurrentText(other.fCurrentText),
      m_bmps(other.m_bmps),
      fBmpMode(other.fBmpMode),
      fTextStrings(other.fTextStrings),
      fTextWindow(other.fTextWindow ? std::make_unique<ZCStaticText>(*other.fTextWindow) : nullptr),
      fDrawText(other.fDrawText),
      fNewPresetMechanism(other.fNewPresetMechanism) {}

// Defined here because the unique_ptr needs the complete ZCStaticText, which the header only
// declares.
X_CToolbarButton::~X_CToolbarButton() = default;

// Text.

X_CToolbarButton::Text X_CToolbarButton::GetText(std::size_t n) const { return n < fTextStrings.size() ? fTextStrings[n] : Text(); }

// Takes no lock itself: the callers already hold fTextLock, and locking a std::mutex twice on one
// thread is not allowed.
void X_CToolbarButton::showInTextWindow(const Text& text) {
    if (fTextWindow) fTextWindow->SetText(text.c_str());
}

X_CToolbarButton::Text X_CToolbarButton::GetCurrentText() const {
    const std::lock_guard lock(fTextLock);
    return fCurrentText;
}

// Null counts as empty text. The redraw request stays outside the inner block, since drawing takes
// the same lock.
void X_CToolbarButton::UpdateText(const char* text) {
    {
        const std::lock_guard lock(fTextLock);
        fCurrentText = text != nullptr ? text : "";
        showInTextWindow(fCurrentText);
    }
    SetNeedToRedrawControl();
}

void X_CToolbarButton::UpdateText() {
    const std::lock_guard lock(fTextLock);
    // An empty current text leaves the window's own text, for example one read from XML, in place.
    if (fTextWindow && !fCurrentText.empty()) showInTextWindow(fCurrentText);
}

// An index out of range keeps the old text but still asks for a redraw.
void X_CToolbarButton::UpdateTextFromIndex(unsigned index) {
    if (index < fTextStrings.size()) {
        const std::lock_guard lock(fTextLock);
        fCurrentText = fTextStrings[index];
        showInTextWindow(fCurrentText);
    }
    SetNeedToRedrawControl();
}

// Only left and right move: 10 to 60 becomes 12 to 58, while top and bottom stay. writeTextWindow
// compares against this result.
ZURect<short> X_CToolbarButton::defaultTextRect() const {
    ZURect<short> rect = GetDrawableRect();
    rect.left = short(rect.left + 2);
    rect.right = short(rect.right - 2);
    return rect;
}

void X_CToolbarButton::UpdateTextDrawableRect() {
    if (!fTextWindow) return;
    fTextWindow->SetDrawableRect(defaultTextRect());
    SetNeedToRedrawControl();
}

// The previous window is destroyed, so a pointer taken from GetTextWindow before this call is no
// longer valid.
void X_CToolbarButton::SetTextWindow(std::unique_ptr<ZCStaticText> window) { fTextWindow = std::move(window); }

void X_CToolbarButton::SetBMPMode(enumBmpModeType mode) { fBmpMode = mode; }

// XML.

int X_CToolbarButton::ReadFromXMLWithAlg(const XML::CXMLElement* element, cALGORITHM* algorithm, bool asController) {
    (void)asController;
    if (element == nullptr) return 0;
    // An algorithm that is already set is kept.
    if (GetAlgorithm() == nullptr) SetAlgorithm(algorithm);
    Text name;
    if (element->GetAttrib("Name", name)) SetName(name.c_str());
    ZCFixedString<31> type;
    if (element->GetAttrib("type", type)) SetClassType(type.c_str());
    fTextStrings.clear();
    // These two come before any "TextString" children, so they hold indexes 0 and 1, the pair that
    // X_CSwitchButton flips between.
    if (fNewPresetMechanism && type == "Load") fTextStrings = {Text("Setup A"), Text("Setup B")};
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        const auto& tag = child->GetName();
        if (tag == "ControlRect") {
            ZURect<short> rect{};
            XML::ReadFromXML_ZURect(child, rect);
            SetDrawableRect(rect);
        } else if (tag == "TextWin") {
            readTextWindow(*child);
        } else if (tag == "Flags") {
            ReadFromXMLFlags(child, algorithm);
        } else if (tag == "ImageList") {
            readImages(*child);
        } else if (tag == "TextString") {
            fTextStrings.emplace_back(child->GetText().c_str());
        }
    }
    // Runs last, so an override finds name, flags, images and strings already read.
    return ReadFromXMLWithAlgSelf(element, algorithm);
}

void X_CToolbarButton::readTextWindow(const XML::CXMLElement& element) {
    auto window = std::make_unique<ZCStaticText>(CDrawable::ResourceContainer());
    window->ReadFromXML(&element);
    fTextWindow = std::move(window);
}

void X_CToolbarButton::readImages(const XML::CXMLElement& element) {
    for (const XML::CXMLElement* selection : element.GetSubElements()) {
        if (selection->GetName() != "Selection") continue;
        for (const XML::CXMLElement* child : selection->GetSubElements()) {
            if (child->GetName() != "Image") continue;
            std::string type;
            child->GetAttrib("Type", type);
            const std::size_t slot = SlotOfType(type);
            // Skips unknown types, whose slot number would lie outside the image vector.
            if (slot == kImageSlots) continue;
            auto image = std::make_unique<ZCBaseImage>(CDrawable::ResourceContainer());
            image->ReadFromXML(child);
            // The unique_ptr owns the image while it is being read; release hands it over to the
            // vector.
            m_bmps.InsertImage(image.release(), slot);
        }
    }
}

XML::CXMLElement* X_CToolbarButton::WriteToXMLWithAlg(XML::CXMLElement* element, cALGORITHM* algorithm) {
    if (element == nullptr) return element;
    if (!GetName().empty()) element->SetAttrib("Name", GetName().c_str());
    element->SetAttrib("type", GetClassType().c_str());
    WriteToXMLWithAlgSelf(element, algorithm);
    writeTextWindow(*element);
    writeImages(*element);
    element->push_back(XML::WriteToXML_ZURect(GetDrawableRect(), new XML::CXMLElement("ControlRect", "")));
    for (const Text& text : fTextStrings)
        if (!text.empty()) element->push_back(new XML::CXMLElement("TextString", text.c_str()));
    return element;
}

void X_CToolbarButton::writeTextWindow(XML::CXMLElement& element) const {
    if (!fTextWindow) return;
    auto* window = fTextWindow->WriteToXML(new XML::CXMLElement("TextWin", ""));
    // A position equal to the default is left out of the XML; only one that differs is written.
    if (fTextWindow->GetDrawableRect() == defaultTextRect()) {
        auto& children = window->GetSubElements();
        for (auto it = children.begin(); it != children.end(); ++it)
            if ((*it)->GetName() == "PositionRect") {
                // The list holds raw pointers, so erasing alone would leak the element. The loop
                // must stop after the erase, which invalidates the iterator.
                delete *it;
                children.erase(it);
                break;
            }
    }
    element.push_back(window);
}

void X_CToolbarButton::writeImages(XML::CXMLElement& element) {
    auto selection = std::make_unique<XML::CXMLElement>("Selection", "");
    for (std::size_t slot = 0; slot < kImageSlots; ++slot) {
        if (!m_bmps.IsImageLoadable(slot)) continue;
        auto* image = m_bmps.GetImagePtr(slot, 0)->WriteToXML(new XML::CXMLElement("Image", ""));
        image->SetAttrib("Type", kSlotTypes[slot]);
        selection->push_back(image);
    }
    // Without a loadable image no "ImageList" is written, and the unique_ptr frees the unused
    // selection.
    if (selection->GetSubElements().empty()) return;
    auto* list = new XML::CXMLElement("ImageList", "");
    list->push_back(selection.release());
    element.push_back(list);
}

// Drawing.

int X_CToolbarButton::GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) {
    // kImageSlots means no image chosen. Being disabled wins over the mode. The mode cannot serve
    // as the slot: eBmpPressed is 0 but its image is in slot 1, and eBmpIdle is 1 with its image
    // in slot 0.
    std::size_t slot = kImageSlots;
    const char* remark = nullptr;
    if (IsDisabled()) {
        slot = e_bmpDisabled;
        remark = "m_bmps.GetImagePtr(e_bmpDisabled]";
    } else if (fBmpMode == eBmpIdle) {
        slot = e_bmpIdle;
        remark = "m_bmps.GetImagePtr(e_bmpIdle]";
    } else if (fBmpMode == eBmpPressed) {
        slot = eBMPSelectionMode;
        remark = "m_bmps.GetImagePtr(eBMPSelectionMode]";
    }
    if (slot != kImageSlots && m_bmps.IsImageLoadable(slot)) {
        const ZCBaseImage* image = m_bmps.GetImagePtr(slot, 0);
        if (image->GetOwnResID() != ZCBaseImage::kNoResID) {
            writer.Remark(remark);
            writer.DrawPNG(image->GetOwnResID(), TBitVector<unsigned int>());
        }
    }
    if (fDrawText && fTextWindow) {
        // Held while the window writes its instructions, so a text change from another thread
        // cannot fall in between.
        const std::lock_guard lock(fTextLock);
        fTextWindow->GetDrawInstructions(writer);
    }
    return 0;
}

// Mouse.

PluginViewManager::ZSPluginView* X_CToolbarButton::pluginView() const {
    // Null without an owner GUI.
    return GetOwnerGUI() != nullptr ? GetOwnerGUI()->GetPluginView() : nullptr;
}

void X_CToolbarButton::ReleaseCapture() const { PluginViewManager::PVMReleaseCapture(pluginView()); }

bool X_CToolbarButton::IsMouseInside(const Event& event) { return IsPointInside(event.GetMouseLocation(), &event); }

// The capture set here is let go in MouseUpSelf; an override that does not call the base release
// has to call ReleaseCapture itself.
X_CToolbarButton::Buffer* X_CToolbarButton::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    (void)event;
    (void)valueRange;
    track = false;
    PluginViewManager::PVMSetCapture(pluginView());
    SetBMPMode(eBmpPressed);
    SetNeedToRedrawControl();
    return nullptr;
}

X_CToolbarButton::Buffer* X_CToolbarButton::MouseDragSelf(Event& event, ZURect<double>& valueRange, double dx, double dy) {
    (void)valueRange;
    (void)dx;
    (void)dy;
    // While RunPressCommand runs, fPressed keeps a drag from resetting the pressed image. Without
    // the primary button held, the image stays too.
    if (fPressed || !event.GetMouseButtonPressed()[PluginViewManager::ePrimaryButton]) return nullptr;
    // Dragging out shows the idle image and dragging back in the pressed one, previewing whether a
    // release would count as inside.
    SetBMPMode(IsMouseInside(event) ? eBmpPressed : eBmpIdle);
    SetNeedToRedrawControl();
    return nullptr;
}

X_CToolbarButton::Buffer* X_CToolbarButton::MouseUpSelf(Event& event) {
    (void)event;
    ReleaseCapture();
    SetBMPMode(eBmpIdle);
    SetNeedToRedrawControl();
    return nullptr;
}

// Scales first, then subtracts the offset: left 101, scale 2 and offset 10 give 50 - 10 = 40.
X_CToolbarButton::MenuPoint X_CToolbarButton::PressMenuPoint(const Event& event) const {
    const double scale = event.fScale;
    const ZCPoint2D<short> offset = event.GetParentOffset();
    const ZURect<short>& rect = GetDrawableRect();
    return MenuPoint{short(Truncated(rect.left / scale) - offset.h), short(Truncated(rect.bottom / scale) - offset.v)};
}

// Subtracts first, then scales: the same left 101, scale 2 and offset 10 give 91 / 2, cut to 45.
X_CToolbarButton::MenuPoint X_CToolbarButton::HelpMenuPoint(const Event& event) const {
    const double scale = event.fScale;
    const ZCPoint2D<short> offset = event.GetParentOffset();
    const ZURect<short>& rect = GetDrawableRect();
    return MenuPoint{Truncated((rect.left - offset.h) / scale), Truncated((rect.bottom - offset.v) / scale)};
}

} // namespace qrQuarviV12_6_0_140
