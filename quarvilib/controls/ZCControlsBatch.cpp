#include "quarvilib/controls/ZCControlsBatch.h"

#include <algorithm>

#include "quarvilib/controls/GUIXMLReader.h"
#include "quarvilib/controls/ZCGUIControl.h"

namespace qrQuarviV12_6_0_140 {

ZSControlsData::ZSControlsData(const GUIXML::ZSControl& slot)
    : m_Name(slot.m_Name), m_pTemplate(slot.m_pTemplate), m_VerMove(slot.m_VerMove), m_HorMove(slot.m_HorMove),
      m_IsPlaceHolder(slot.m_IsPlaceHolder) {}

ZCControlsBatch::ZCControlsBatch(const GUIXML::ZSControlsBatch& description)
    : m_Name(description.m_Name), m_Width(int16_t(description.m_Width)), m_Height(int16_t(description.m_Height)),
      m_IsPlaceHolder(description.m_IsPlaceHolder) {
    m_ControlsData.reserve(description.m_Controls.size());
    for (const GUIXML::ZSControl& slot : description.m_Controls) m_ControlsData.emplace_back(slot);
    description.m_pControlsBatch = this;
}

ZCBaseControl* ZCControlsBatch::GetTemplateControlPtr(std::size_t slot) const {
    const ZSControlsData* data = slotAt(slot);
    return data != nullptr ? data->m_pTemplate : nullptr;
}

bool ZCControlsBatch::IsControlPlaceholder(std::size_t slot) const {
    const ZSControlsData* data = slotAt(slot);
    return data != nullptr && data->m_IsPlaceHolder;
}

int32_t ZCControlsBatch::GetControlHorMove(std::size_t slot) const {
    const ZSControlsData* data = slotAt(slot);
    return data != nullptr ? data->m_HorMove : 0;
}

int32_t ZCControlsBatch::GetControlVerMove(std::size_t slot) const {
    const ZSControlsData* data = slotAt(slot);
    return data != nullptr ? data->m_VerMove : 0;
}

void ZCControlsBatch::UpdateGuiControlRect(const std::vector<ZCGUIControl*>& templates) {
    if (m_IsPlaceHolder) return;
    ZURect<short> bounds{32767, 32767, -32767, -32767};
    for (const ZSControlsData& slot : m_ControlsData) {
        if (slot.m_IsPlaceHolder || slot.m_pTemplate == nullptr) continue;
        const bool listed = std::any_of(templates.begin(), templates.end(), [&slot](const ZCGUIControl* control) {
            return control != nullptr && control->GetName() == slot.m_Name;
        });
        const auto* templateControl = dynamic_cast<const ZCGUIControl*>(slot.m_pTemplate);
        if (!listed || templateControl == nullptr) continue;
        const ZURect<short> own = templateControl->GetBounds();
        bounds.top = std::min(bounds.top, short(own.top + slot.m_VerMove));
        bounds.left = std::min(bounds.left, short(own.left + slot.m_HorMove));
        bounds.bottom = std::max(bounds.bottom, short(own.bottom + slot.m_VerMove));
        bounds.right = std::max(bounds.right, short(own.right + slot.m_HorMove));
    }
    const bool fits = int(bounds.right) - int(bounds.left) <= m_Width && int(bounds.bottom) - int(bounds.top) <= m_Height;
    m_Rect = fits ? ZURect<short>{0, 0, m_Height, m_Width} : bounds;
}

} // namespace qrQuarviV12_6_0_140
