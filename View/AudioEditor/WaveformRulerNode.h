#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWNode.h"

namespace tonaro {

class PWFont;
class PWLabel;
class WaveformNode;

/** The time ruler above a waveform: at most five lines at whole multiples of a time step inside
    the waveform's window, each labelled minutes:seconds with more digits as the window shrinks.
    The owner recalculates it whenever the window moves (main thread); the render thread draws
    the lines and labels, which only the ruler touches. */
class WaveformRulerNode : public PWNode {
public:
    static constexpr uint32_t kMaxLines = 5;

    /** The grid of a window: its step, its first line and how many lines fit. */
    struct Grid {
        double step = 0;
        double first = 0;
    };
    static Grid gridFor(float start, float range);
    /** The label of a grid position for a window of `range` seconds. */
    static std::string labelText(double seconds, float range);

    explicit WaveformRulerNode(PWTextureManager* textureManager);
    ~WaveformRulerNode() override;

    void setWaveform(std::shared_ptr<WaveformNode> waveform);
    std::shared_ptr<WaveformNode> waveform() const;
    void setLabelFont(std::shared_ptr<PWFont> font, const PWColor& color, platform::CGPoint pos);
    /** Indices above 1 are ignored; only division 0 is drawn. */
    void setDivision(uint32_t index, const PWColor& color, float yLow, float yHigh);
    void setSize(const platform::CGSize& size) override;
    void calculateVisibleGrid();
    void drawTexture() override;

    uint32_t numRulerLines() const { return numRulerLines_; }
    PWNode& line(uint32_t i) const { return *lines_[i]; }
    PWLabel& label(uint32_t i) const { return *labels_[i]; }
    /** The text given to label i at the last grid. */
    const std::string& labelTextAt(uint32_t i) const { return texts_[i]; }
    const PWColor& divisionColor(uint32_t i) const { return divisionColors_[i]; }
    float divisionY1(uint32_t i) const { return divisionY1_[i]; }
    float divisionY2(uint32_t i) const { return divisionY2_[i]; }

private:
    void sizeLabels();

    mutable std::mutex lock_; // waveform and font
    std::shared_ptr<WaveformNode> waveform_;
    std::array<std::shared_ptr<PWNode>, kMaxLines> lines_;
    std::array<std::shared_ptr<PWLabel>, kMaxLines> labels_;
    std::array<std::string, kMaxLines> texts_;
    uint32_t numRulerLines_ = 0;
    std::array<PWColor, 2> divisionColors_{PWColor::white(), PWColor::white()};
    std::array<float, 2> divisionY1_{0, 0};
    std::array<float, 2> divisionY2_{0, 0};
    std::shared_ptr<PWFont> font_;
    PWColor fontColor_;
    platform::CGPoint labelPos_{0, 0};
};

} // namespace tonaro
