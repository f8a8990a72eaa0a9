#pragma once

#include <cstdint>
#include <memory>

#include "Pixwell/Nodes/PWColor.h"
#include "View/Controllers/ViewTemplate.h"

namespace tonaro {

class Keyboard;
class PWLabel;
class PWNode;
class Sample;

/** One sample's key range as a bar in the sampler keyboard's key-range row: a three-piece bar
    (caps at their texture width, a stretched middle) in the sample's colour, a brighter bar on
    top while selected, and the names of the range's first and last key. Hidden and without a
    sample while not in use. Threads: the main thread's, as every view's (ViewTemplate). */
class RangeView : public ViewTemplate {
public:
    static constexpr uint16_t kSelectedZ = 888;

    /** In `group` (the scene-graph root when null) at `z`; hidden. */
    RangeView(Pixwell& pixwell, PWNodeGroup* group, uint16_t z);
    ~RangeView() override;

    /** Caps and middle to the frame; the labels follow the sample's range when it has one. */
    void setFrame(const platform::CGRect& frame) override;
    /** The normal pieces only; the selected ones keep their texture colours. */
    void setColor(const PWColor& color);
    void setAlpha(float alpha);
    PWColor getColor() const;
    /** Selected: z 888 and the selected bar shown; otherwise z `lastZ`. */
    void setSelected(bool selected);
    bool selected() const { return selected_; }
    uint16_t lastZ() const { return lastZ_; }
    void setLastZ(uint16_t z) { lastZ_ = z; }
    const std::shared_ptr<Sample>& sample() const { return sample_; }
    void setSample(std::shared_ptr<Sample> sample) { sample_ = std::move(sample); }
    PWLabel* labelRangeStart() const { return labelRangeStart_; }
    PWLabel* labelRangeEnd() const { return labelRangeEnd_; }
    PWNodeGroup* rangeSelGroup() const { return rangeSelGroup_; }

private:
    void placePieces(PWNode* left, PWNode* mid, PWNode* right, double w, double h);

    const Keyboard& keyboard_;
    PWNodeGroup* rangeGroup_ = nullptr;
    PWNodeGroup* rangeSelGroup_ = nullptr;
    std::shared_ptr<Sample> sample_;
    PWNode* leftNode_ = nullptr;
    PWNode* midNode_ = nullptr;
    PWNode* rightNode_ = nullptr;
    PWNode* leftNodeSelected_ = nullptr;
    PWNode* midNodeSelected_ = nullptr;
    PWNode* rightNodeSelected_ = nullptr;
    PWLabel* labelRangeStart_ = nullptr;
    PWLabel* labelRangeEnd_ = nullptr;
    bool selected_ = false;
    uint16_t lastZ_ = 2;
};

} // namespace tonaro
