#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "View/Popup/PopupView.h"

namespace tonaro {

class RegionTemplate;

/** The popup that shifts the pitch of audio regions. Minimal form: its regions and the
    stretch settings it starts from; its controls come with the popup views. */
class PopupAudioTransposeView : public PopupView {
public:
    /** No buttons; closes on a touch outside its board. */
    PopupAudioTransposeView() { configureAsToolPopup(true, false); }

    using RegionList = std::vector<std::shared_ptr<RegionTemplate>>;

    /** Back to an unchanged pitch, no regions. */
    void reset() {
        regions_.clear();
        pitch_ = shift_ = 1;
        order_ = kDefaultOrder;
        algorithm_ = kDefaultAlgorithm;
    }
    const RegionList& regions() const { return regions_; }
    void setRegions(RegionList regions) { regions_ = std::move(regions); }
    float pitch() const { return pitch_; }
    void setPitch(float pitch) { pitch_ = pitch; }
    uint32_t order() const { return order_; }
    void setOrder(uint32_t order) { order_ = order; }
    int32_t algorithm() const { return algorithm_; }
    void setAlgorithm(int32_t algorithm) { algorithm_ = algorithm; }
    float shift() const { return shift_; }
    void setShift(float shift) { shift_ = shift; }
    double x() const { return x_; }
    void setX(double x) { x_ = x; }

private:
    static constexpr uint32_t kDefaultOrder = 128;
    static constexpr int32_t kDefaultAlgorithm = 2;

    RegionList regions_;
    float pitch_ = 1;
    uint32_t order_ = kDefaultOrder;
    int32_t algorithm_ = kDefaultAlgorithm;
    float shift_ = 1;
    double x_ = 0;
};

} // namespace tonaro
