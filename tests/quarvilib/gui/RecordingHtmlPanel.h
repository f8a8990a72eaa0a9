#pragma once
// An HTML panel whose window operations write one line each into a shared log, in order:
// "activate 0", "deactivate 0", "hide 0", "focus 0 true", "queue 0", "js 0 <script>".
#include <string>
#include <vector>

#include "quarvilib/gui/ZCHTMLBase.h"

namespace tonaro::testing {

class RecordingHtmlPanel final : public qrQuarviV12_6_0_140::ZCHTMLBase {
public:
    RecordingHtmlPanel(qrQuarviV12_6_0_140::CStandardGUI_X* gui, int index, std::vector<std::string>& log)
        : ZCHTMLBase(gui), index_(index), log_(log) {}

    void ActivateHtmlWindow() override { note("activate"); }
    void DeactivateHtmlWindow() override { note("deactivate"); }
    void HideHtmlWebWindow() override { note("hide"); }
    void SetHTMLTextInFocus(bool focus) override { note("focus", focus ? " true" : " false"); }
    void ExecuteJavaScriptQueue() override { note("queue"); }
    int ExecuteJavaScript(const std::string& script) override {
        note("js", " " + script);
        return ZCHTMLBase::ExecuteJavaScript(script);
    }

    /** "PVMToBrowser( <json> );" as the manager wraps a JSON text. */
    static std::string Script(const std::string& json) { return "PVMToBrowser( " + json + " );"; }

private:
    void note(const char* what, const std::string& detail = "") {
        log_.push_back(std::string(what) + " " + std::to_string(index_) + detail);
    }

    int index_;
    std::vector<std::string>& log_;
};

} // namespace tonaro::testing
