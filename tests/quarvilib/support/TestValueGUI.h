#pragma once
// A GUI as the plug-in values see it: bound to its algorithm while it lives (the real GUI binds
// when it initialises and unbinds when it is disposed), a toolbar button at (10, 20), the
// control "Gain knob" at (-3, 4), and counters of the actions it is asked for.
#include <cstring>
#include <string>

#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/runtime/values/ZCPluginValueGUI.h"

namespace tonaro::testing {

class TestValueGUI final : public qrQuarviV12_6_0_140::ZCPluginValueGUI {
public:
    explicit TestValueGUI(qrQuarviV12_6_0_140::cALGORITHM& algorithm, const char* name = "Primary")
        : fAlgorithm(algorithm), fName(name) {
        fAlgorithm.BindGUIValues(*this);
    }
    ~TestValueGUI() override { fAlgorithm.UnbindGUIValues(*this); }
    TestValueGUI(const TestValueGUI&) = delete;
    TestValueGUI& operator=(const TestValueGUI&) = delete;

    const char* GetGUIName() const override { return fName.c_str(); }
    uint32_t* GetRedrawRequestPtr() override { return &redraw; }
    double* GetScalingFactorPtr() override { return &scaling; }
    bool GetLimitRect(int index, qrQuarviV12_6_0_140::ZURect<double>& rect) const override {
        if (index < 0 || index > 1) return false;
        rect = limits[index];
        return true;
    }
    bool IsToolbarControlUnderPoint(int16_t x, int16_t y) const override { return x == 10 && y == 20; }
    void GetControlNameByLocation(int16_t x, int16_t y, qrQuarviV12_6_0_140::ZCFixedStringBase& name) const override {
        name = x == -3 && y == 4 ? "Gain knob" : "";
    }
    bool IsControlSelected(const char* name) const override { return std::strcmp(name, "Gain knob") == 0; }
    void System_ExecuteCopy() override { ++copies; }
    void System_ExecuteSwitch() override { ++switches; }

    uint32_t redraw = 1;
    double scaling = 1.5;
    qrQuarviV12_6_0_140::ZURect<double> limits[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    int copies = 0;
    int switches = 0;

private:
    qrQuarviV12_6_0_140::cALGORITHM& fAlgorithm;
    std::string fName;
};

} // namespace tonaro::testing
