// The equaliser's editor: the common GUI class, the rule that leaves only the
// selected band editable, the strips of bands a variant lacks hidden and covered, and the three
// skins with the choice remembered per algorithm.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "plugins/common/CJubileeGUI.h"
#include "plugins/eqwell/EqwnAlg.h"
#include "plugins/eqwell/Skins.h"
#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/controls/graph/ZCDrawGraph_Areas.h"
#include "quarvilib/gui/ios/ZCBaseImage.h"
#include "quarvilib/gui/ios/ZCBaseImageVector.h"
#include "quarvilib/gui/standard/ZCSkinsData.h"
#include "quarvilib/params/sCONTROL_PARAM.h"

namespace qrQuarviV12_6_0_140 {

using namespace EqwnParams;

namespace {
/** The host callback's selectors around a skin switch, and the skins' places in kSkinNames. */
enum : int { kStartDrawingIdle = 72, kStopDrawingIdle = 73 };
// The values index kSkinNames. SetSkinFromPrefs also compares them with a number looked up in the
// skin list, so the three orders must agree.
enum : int { kDefaultSkin, kClassicSkinNumber, kBigGraphSkinNumber };
/** A band's strip with a pixel around it: its place from its tab's, and the pictures of each
    skin's background there. */
constexpr short kStripInset = 3, kStripWidth = 78, kStripHeight = 300;
constexpr int16_t kCoverDefault = 2003, kCoverBigGraph = 2004, kCoverClassic = 2005;

// Tells whether the set already has this picture at exactly this place. Both the resource ID and
// the rectangle must match, so one skin's cover does not count as another's.
bool holdsImageAt(ZCBaseImageVector& set, int16_t id, const ZURect<short>& place) {
    for (std::size_t i = 0; i < set.GetImagesVectorSize(); ++i)
        if (const ZCBaseImage* image = set.GetImagePtr(i, 0);
            image != nullptr && image->GetOwnResID() == id && image->GetPositionRect() == place)
            return true;
    return false;
}
} // namespace

CStandardGUI_X* EqwnAlg::CreateGUI(ZTResContainerType*& container, const char* name) {
    return new CJubileeGUI(container, name);
}

// The bands are hidden before the base class does its own initialisation; a null GUI skips only
// the hiding and is still passed on.
int EqwnAlg::InitDefaultGUISelf(CStandardGUI_X* gui) {
    if (gui != nullptr) HideBandsPastTheCount(*gui);
    return cALGORITHM::InitDefaultGUISelf(gui);
}

void EqwnAlg::HideBandsPastTheCount(CStandardGUI_X& gui) const {
    for (ZCGUIControl* control : gui.GetControlList()) {
        const char* name = control->GetName().c_str();
        char* end = nullptr;
        if (std::strncmp(name, "Band ", 5) != 0) continue;
        // The number must be followed by a space or the end of the name: "Band 7 Gain" gives 7 and
        // "Band 10" gives 10, while "Band 7x" and "Band A" are left alone. Control names count
        // from 1, so with four bands 5 and up are hidden.
        const long band = std::strtol(name + 5, &end, 10);
        if (end != name + 5 && (*end == '\0' || *end == ' ') && band > fBands) control->Hide();
    }
    CoverStripsPastTheCount(gui);
}

void EqwnAlg::CoverStripsPastTheCount(CStandardGUI_X& gui) const {
    const int current = gui.GetCurrentBasePictVec();
    // Without a valid current picture set there is nothing to lay the covers on; a negative index
    // must be caught before the cast to an unsigned size.
    if (current < 0 || std::size_t(current) >= gui.BasePictSets().size()) return;
    ZCBaseImageVector& set = *gui.BasePictSets()[std::size_t(current)];
    // The applied skin picks the cover, so this has to run after a switch has taken effect. No
    // skins, or a name that is neither Classic nor BigGraph, gives the default cover.
    const std::string skin = gui.HasSkins() ? gui.Skins().GetAppliedSkinName().c_str() : "";
    const int16_t cover = skin == kSkinNames[kClassicSkinNumber]    ? kCoverClassic
                          : skin == kSkinNames[kBigGraphSkinNumber] ? kCoverBigGraph
                                                                    : kCoverDefault;
    for (int band = fBands + 1; band <= kMaxBands; ++band) {
        const ZCGUIControl* tab = gui.GetGUIControlPtrByName(("Band " + std::to_string(band)).c_str());
        if (tab == nullptr) continue;
        const ZURect<short>& r = tab->GetDrawableRect();
        // The strip hangs from its tab's top left corner, moved out by the inset. A tab at top
        // 100, left 50 gives top 97, left 47, bottom 397, right 125.
        const short top = short(r.top - kStripInset), left = short(r.left - kStripInset);
        const ZURect<short> place{top, left, short(top + kStripHeight), short(left + kStripWidth)};
        // The hiding runs at GUI initialisation and again after each skin switch, so without this
        // test the covers would pile up in the set.
        if (holdsImageAt(set, cover, place)) continue;
        auto image = std::make_unique<ZCBaseImage>(gui.CDrawable::ResourceContainer());
        image->SetResID(cover);
        image->SetPositionRect(place);
        set.AddImage(image.release());
    }
}

// Both channels of a band are switched together: with band 2 selected (counted from 0), parameters
// 10 to 14 and 60 to 64 stay enabled. The selector's number of states sets how many bands are
// visited; when it is zero or above kMaxBands, the variant's own count is used.
void EqwnAlg::DisableEnableBandControls(bool enableAll) {
    const int setup = GetActiveSetup();
    const int states = kSelectedBand < GetNumParams() ? GetParamNumStates(kSelectedBand) : 0;
    const int bands = states > 0 && states <= kMaxBands ? states : fBands;
    const double selected = value(kSelectedBand);
    for (int band = 0; band < bands; ++band) {
        const bool disabled = !enableAll && selected != band;
        for (int channel = 0; channel < kMaxChannels; ++channel)
            for (unsigned long role = 0; role < kParamsPerBand; ++role) {
                const unsigned long index = Band(channel, band, EBandRole(role));
                if (index >= GetNumParams()) continue;
                GetParam(index).UpdateDisabledMode(disabled, EPluginSetup(setup));
                // The mark asks for a display refresh, so that the control shows its new enabled
                // state.
                mark(index);
            }
    }
}

// Classic is tested first and so wins when both skin parameters are on. The iOS layout keeps its
// pictures and only gets the selected-band rule; a GUI without images is left untouched.
void EqwnAlg::UpdateSkin() {
    CStandardGUI_X* gui = GetGUIPtr(kPrimaryGUIName);
    if (gui == nullptr || gui->HasGUIFlag(CStandardGUI_X::kNoImages)) return;
    if (auto* common = dynamic_cast<CJubileeGUI*>(gui); common != nullptr && common->IsIOSLayout()) {
        DisableEnableBandControls(false);
        return;
    }
    int skin = kDefaultSkin;
    if (value(kClassicSkin) != 0) {
        skin = kClassicSkinNumber;
        DisableEnableBandControls(true);
        for (int channel = 0; channel < kMaxChannels; ++channel)
            if (auto* curve = dynamic_cast<ZCDrawGraph_GradientPipe*>(GetParamGraphData(kEqGraph + unsigned(channel))))
                curve->SetColorIndex(kClassicColourSets[channel]);
    } else if (value(kBigGraphSkin) != 0) {
        skin = kBigGraphSkinNumber;
        DisableEnableBandControls(false);
        // Consumed by the next UpdateGraphColors that reaches the edited curve, which then drops
        // the fixed colour sets Classic gave the curves.
        fRestoreColours = true;
    } else {
        DisableEnableBandControls(true);
        fRestoreColours = true;
    }
    UpdateSkinWithSkinName(ZCFixedString<31>(kSkinNames[skin]));
}

int EqwnAlg::callHost(int selector) {
    const ZTExecCallBack callback = Memory().GetExecCallBack();
    return callback != nullptr ? callback(selector, GetExecRefcon(), nullptr, nullptr, nullptr) : 0;
}

// Drawing is stopped and restarted even when the skin is already applied, so the two host calls
// stay paired. An empty name always goes through to the GUI. The result is 0 when the host gave no
// callback.
int EqwnAlg::UpdateSkinWithSkinName(const ZCFixedStringBase& name) {
    callHost(kStopDrawingIdle);
    if (CStandardGUI_X* gui = GetGUIPtr(kPrimaryGUIName); gui != nullptr)
        if (name.empty() || !gui->HasSkins() || !(gui->Skins().GetAppliedSkinName() == name)) {
            gui->UpdateSkin(name.c_str());
            // The switch can change the base picture, so the missing bands are hidden and covered
            // again for the skin now applied.
            HideBandsPastTheCount(*gui);
        }
    return callHost(kStartDrawingIdle);
}

// With nothing stored, no parameter is touched. A stored "BigGraph" is number 2, which becomes 1
// in parameter 118 and 0 in the given parameter; "Classic" is simply written as 1.
void EqwnAlg::SetSkinFromPrefs(unsigned long paramIndex) {
    Skins::SkinName stored;
    if (!Skins::getInstance().ReadSkinFromPrefs(stored, GetAlgName())) return;
    double number = Skins::GetSkinNumByName(GetSkinList(), stored);
    if (number == double(kBigGraphSkinNumber)) {
        Skins::SetParamAndRedisplay(*this, kBigGraphSkin, 1);
        number = double(kDefaultSkin);
    }
    Skins::SetParamAndRedisplay(*this, paramIndex, number);
}

} // namespace qrQuarviV12_6_0_140
