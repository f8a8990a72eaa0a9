#pragma once

#include <array>
#include <cstdint>

#include "View/Inspector/InspectorSectionTemplate.h"

namespace tonaro {

/** The "Color" section: the sixteen track colours as a 4 × 4 grid of swatches; the cell of the
    selected track's colour is framed white and a tap on a swatch recolours the track. Threads:
    the main thread's, as every view's (ViewTemplate). */
class InspectorColor final : public InspectorSectionTemplate {
public:
    static constexpr uint8_t kCellCount = 16;
    static constexpr uint8_t kColumns = 4;

    explicit InspectorColor(PWNodeGroup* parent = nullptr, uint16_t z = 1);
    InspectorColor(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);
    ~InspectorColor() override;

    void setFrame(const platform::CGRect& frame) override;
    /** Frames the cell of the track's colour; only while open and visible. */
    void update() override;
    /** Gives the track the swatch's colour and posts "trackColorChanged". */
    void colorTouched(uint8_t cell);
    void touchEnded(const PWTouch& touch) override;

    PWNode* colorBg(uint8_t i) const { return colorBg_[i]; }
    PWNode* colorBtn(uint8_t i) const { return colorBtn_[i]; }

private:
    void layoutGrid();

    std::array<PWNode*, kCellCount> colorBg_{};
    std::array<PWNode*, kCellCount> colorBtn_{};
    platform::ObserverToken colorObserver_;
};

} // namespace tonaro
