#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Texturing/PWVBO.h"

namespace tonaro {

class PWFont;
class PWLabel;

/** An x/y plot of float data inside a canvas rectangle: dots, a polyline and a stepped
    area (each optional), optional axes and six labels (titles, start and end values). The
    geometry is rebuilt once per change into three reused vertex records. Data is written
    on the main thread and read on the render thread under `dataLock`. */
class PWGraph : public PWNode {
public:
    static constexpr uint32_t kInitialVertices = 64;

    explicit PWGraph(PWTextureManager* textureManager);
    ~PWGraph() override;

    /** The canvas takes the first size while its width is 0; labels are resized. */
    void setSize(const platform::CGSize& size) override;
    void setFont(std::shared_ptr<PWFont> font);
    /** Every label gets (half the width, font size). */
    void updateLabelSizes();

    void setXAxisStart(float value);
    void setXAxisEnd(float value);
    void setYAxisStart(float value);
    void setYAxisEnd(float value);
    void setXAxisTitle(const std::string& title);
    void setYAxisTitle(const std::string& title);

    // Data

    /** A new count drops the data; the values must be set again. */
    void setDataCount(uint32_t count);
    uint32_t dataCount() const { return dataCount_; }
    /** Copies dataCount() values; nothing without points. */
    void setDataX(const float* values);
    void setDataY(const float* values);
    /** With two points or more: x range = first to last x value. */
    void autoScaleX();
    /** With two points or more: y range from 0.95 × lowest to at least 1.05 × highest. */
    void autoScaleY();
    platform::CGPoint getPosOfDataX(float x, float y) const;
    platform::CGPoint getDataOfPos(platform::CGPoint pos) const;

    // Frame and drawing (render thread)

    /** The template's frame, leaving the mark for this graph's own update. */
    platform::CGRect frame() override;
    /** Labels and the three vertex records. */
    void updateFrame() override;
    void drawTexture() override;
    void didReceiveMemoryWarning();

    const PWVBO& dotVBO() const { return dotVBO_; }
    const PWVBO& lineVBO() const { return lineVBO_; }
    const PWVBO& areaVBO() const { return areaVBO_; }
    float xAxisYpos() const { return xAxisYpos_; }
    PWLabel& xAxisStartLabel() const { return *xAxisStartLabel_; }
    PWLabel& yAxisEndLabel() const { return *yAxisEndLabel_; }

    // Plain accessors (the setters do not mark the frame changed)

    const platform::CGRect& canvasRect() const { return canvasRect_; }
    void setCanvasRect(const platform::CGRect& rect) { canvasRect_ = rect; }
    bool drawOutsideCanvas() const { return drawOutsideCanvas_; }
    void setDrawOutsideCanvas(bool draw) { drawOutsideCanvas_ = draw; }
    float xAxisStart() const { return xAxisStart_; }
    float xAxisEnd() const { return xAxisEnd_; }
    float yAxisStart() const { return yAxisStart_; }
    float yAxisEnd() const { return yAxisEnd_; }
    bool xAxisIsTime() const { return xAxisIsTime_; }
    void setXAxisIsTime(bool isTime) { xAxisIsTime_ = isTime; }
    /** Seconds since 1970 that the x values are added to when the axis is time. */
    const std::optional<double>& xAxisDate() const { return xAxisDate_; }
    void setXAxisDate(std::optional<double> date) { xAxisDate_ = date; }
    /** A strftime pattern in local time; empty for none. */
    const std::string& xAxisDateFormat() const { return xAxisDateFormat_; }
    void setXAxisDateFormat(std::string format) { xAxisDateFormat_ = std::move(format); }
    float yAxisUnitMultiplier() const { return yAxisUnitMultiplier_; }
    void setYAxisUnitMultiplier(float factor) { yAxisUnitMultiplier_ = factor; }
    bool drawDots() const { return drawDots_; }
    void setDrawDots(bool draw) { drawDots_ = draw; }
    float dotSize() const { return dotSize_; }
    void setDotSize(float size) { dotSize_ = size; }
    const PWColor& dotColor() const { return dotColor_; }
    void setDotColor(const PWColor& color) { dotColor_ = color; }
    const std::shared_ptr<PWTexture>& dotTexture() const { return dotTexture_; }
    void setDotTexture(std::shared_ptr<PWTexture> texture) { dotTexture_ = std::move(texture); }
    bool drawLines() const { return drawLines_; }
    void setDrawLines(bool draw) { drawLines_ = draw; }
    float lineWidth() const { return lineWidth_; }
    void setLineWidth(float width) { lineWidth_ = width; }
    const PWColor& lineColor() const { return lineColor_; }
    void setLineColor(const PWColor& color) { lineColor_ = color; }
    bool drawArea() const { return drawArea_; }
    void setDrawArea(bool draw) { drawArea_ = draw; }
    const PWColor& areaColor() const { return areaColor_; }
    void setAreaColor(const PWColor& color) { areaColor_ = color; }
    bool drawAxes() const { return drawAxes_; }
    void setDrawAxes(bool draw) { drawAxes_ = draw; }
    float axisWidth() const { return axisWidth_; }
    void setAxisWidth(float width) { axisWidth_ = width; }
    const PWColor& axisColor() const { return axisColor_; }
    void setAxisColor(const PWColor& color) { axisColor_ = color; }

private:
    struct CanvasPoint {
        float x, y;
    };
    void layoutLabels();
    std::string xValueText(float value) const;
    /** Caller holds dataLock_. */
    void buildVertices();
    CanvasPoint toCanvas(size_t i) const;
    void drawAxesAndLabels();
    void drawData();
    std::vector<PWLabel*> labels() const;

    platform::CGRect canvasRect_;
    bool drawOutsideCanvas_ = true;
    uint32_t dataCount_ = 0;
    mutable platform::Semaphore dataLock_{1};
    PWVBO dotVBO_;
    PWVBO lineVBO_;
    PWVBO areaVBO_;
    std::shared_ptr<PWFont> font_;
    std::vector<float> xAxisData_; // guarded by dataLock_
    float xAxisStart_ = 0;
    float xAxisEnd_ = 1;
    std::shared_ptr<PWLabel> xAxisTitleLabel_;
    float xAxisYpos_ = 0;
    bool xAxisIsTime_ = false;
    std::optional<double> xAxisDate_;
    std::string xAxisDateFormat_;
    std::shared_ptr<PWLabel> xAxisStartLabel_;
    std::shared_ptr<PWLabel> xAxisEndLabel_;
    std::vector<float> yAxisData_; // guarded by dataLock_
    float yAxisStart_ = 0;
    float yAxisEnd_ = 1;
    std::shared_ptr<PWLabel> yAxisTitleLabel_;
    float yAxisUnitMultiplier_ = 1;
    std::shared_ptr<PWLabel> yAxisStartLabel_;
    std::shared_ptr<PWLabel> yAxisEndLabel_;
    bool drawDots_ = false;
    float dotSize_ = 4;
    PWColor dotColor_ = PWColor::black();
    std::shared_ptr<PWTexture> dotTexture_;
    bool drawLines_ = true;
    float lineWidth_ = 1;
    PWColor lineColor_ = PWColor::black();
    bool drawArea_ = false;
    PWColor areaColor_;
    bool drawAxes_ = false;
    float axisWidth_ = 1;
    PWColor axisColor_ = PWColor::black();
};

} // namespace tonaro
