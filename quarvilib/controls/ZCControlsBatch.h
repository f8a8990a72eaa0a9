#pragma once
// The runtime copy of a control batch: its slots and the rectangle one instance occupies.

#include <cstdint>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZURect.h"
#include "quarvilib/gui/events/CXMLable.h"

namespace qrQuarviV12_6_0_140 {

class ZCBaseControl;
class ZCGUIControl;
namespace GUIXML {
struct ZSControl;
struct ZSControlsBatch;
}

/** One slot of a batch. */
struct ZSControlsData {
    ZSControlsData() = default;
    explicit ZSControlsData(const GUIXML::ZSControl& slot);

    ZCFixedString<63> m_Name;
    ZCBaseControl* m_pTemplate = nullptr; // not owned
    int32_t m_VerMove = 0;
    int32_t m_HorMove = 0;
    bool m_IsPlaceHolder = false;
};

class ZCControlsBatch : public CXMLable {
public:
    ZCControlsBatch() = default;
    /** Copies the description and becomes its runtime batch. */
    explicit ZCControlsBatch(const GUIXML::ZSControlsBatch& description);
    ZCControlsBatch(const ZCControlsBatch&) = default;
    ZCControlsBatch& operator=(const ZCControlsBatch&) = default;
    ~ZCControlsBatch() override = default;

    void ValidateState() {}
    const ZURect<short>& GetRect() const { return m_Rect; }
    const ZCFixedString<63>& GetName() const { return m_Name; }
    std::size_t GetControlsNum() const { return m_ControlsData.size(); }
    int16_t GetWidth() const { return m_Width; }
    int16_t GetHeight() const { return m_Height; }
    bool IsPlaceHolder() const { return m_IsPlaceHolder; }
    // Per slot; out of range: null, false, 0.
    ZCBaseControl* GetTemplateControlPtr(std::size_t slot) const;
    bool IsControlPlaceholder(std::size_t slot) const;
    int32_t GetControlHorMove(std::size_t slot) const;
    int32_t GetControlVerMove(std::size_t slot) const;

    /** The instance rectangle from the templates found in the list: (0, 0, height, width) when
        their shifted bounds fit the declared size, else their bounding rectangle; a place-holder
        batch keeps its rectangle. */
    void UpdateGuiControlRect(const std::vector<ZCGUIControl*>& templates);

private:
    const ZSControlsData* slotAt(std::size_t slot) const {
        return slot < m_ControlsData.size() ? &m_ControlsData[slot] : nullptr;
    }

    ZURect<short> m_Rect{};
    ZCFixedString<63> m_Name;
    std::vector<ZSControlsData> m_ControlsData;
    int16_t m_Width = 0;
    int16_t m_Height = 0;
    bool m_IsPlaceHolder = false;
};

} // namespace qrQuarviV12_6_0_140
