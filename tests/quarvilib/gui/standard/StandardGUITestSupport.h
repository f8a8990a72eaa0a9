#pragma once
// A standard GUI over the test algorithm, built from GUI-XML text, with its stream as YAML.
#include <functional>
#include <memory>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/controls/gs/ZCGraphicStreamToYAML.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "tests/quarvilib/gui/GuiTestXML.h"
#include "tests/quarvilib/support/TestAlgorithm.h"

namespace guitest {

namespace qr = qrQuarviV12_6_0_140;

/** A control that records its drawing as metadata and can be asked to draw on top. */
class MarkControl : public qr::ZCGUIControl {
public:
    using ZCGUIControl::ZCGUIControl;
    int GetDrawInstructions(qr::qrGS::ZCGraphicStreamBinaryWriter& writer) override {
        writer.MetaData(("draw " + std::string(GetName().c_str())).c_str());
        return 0;
    }
    bool ShouldDrawTopmost() const override { return topmost; }
    bool topmost = false;
};

/** A GUI whose plug-in classes "Mark" make MarkControls. */
class MarkGUI : public qr::CStandardGUI_X {
public:
    using CStandardGUI_X::CStandardGUI_X;
    qr::ZCGUIControl* CreateSpecificControls(const qr::ZCFixedStringBase& name) override {
        if (name == "Mark") return new MarkControl(this);
        return CStandardGUI_X::CreateSpecificControls(name);
    }
    int ReadXML_PluginSpecific(const qr::XML::CXMLElement* element) override {
        pluginSpecific = element != nullptr ? element->GetAttribString("Id").c_str() : "";
        return 0;
    }
    bool IsViewInFullScreen() const override { return fullScreen; }
    std::string pluginSpecific;
    bool fullScreen = false;
};

class StandardGUIFixture {
public:
    ~StandardGUIFixture() {
        if (gui) gui->Dispose();
    }
    /** A new GUI built and finished from the description text. */
    MarkGUI& build(const std::string& xml, bool finish = true) {
        if (gui) gui->Dispose();
        gui = std::make_unique<MarkGUI>(container, "Primary");
        description = ParseXML(xml);
        EXPECT_EQ(gui->InitGuiFromXML(&algorithm, &description), 0);
        if (finish) gui->FinishCreate();
        return *gui;
    }
    /** One frame of the GUI as YAML. */
    std::string frame() {
        qr::qrGS::ZCGraphicStreamBinaryWriter writer(0);
        gui->GetDrawInstructions(writer);
        return yaml(writer);
    }
    static std::string yaml(const qr::qrGS::ZCGraphicStreamBinaryWriter& writer) {
        const auto& memory = writer.GetStreamMemObj();
        if (memory.GetPtrSize() == 0) return "";
        qr::qrGS::ZCGraphicStreamToYAML converter;
        EXPECT_EQ(converter.ExecStream(static_cast<const char*>(memory.GetPtr()), memory.GetPtrSize()), 0);
        return converter.GetYamlStr();
    }

    qr::ZTResContainerType* container = nullptr;
    tonaro::testing::TestAlgorithm algorithm{container};
    qr::XML::CXMLElement description;
    std::unique_ptr<MarkGUI> gui;
};

/** 0 when f succeeded (answered 0), run by an unprivileged user when the tests run as root, so
    that a read-only folder stays read-only for it. */
inline int AsUnprivileged(const std::function<int()>& f) {
    if (::geteuid() != 0) return f();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        ::_exit(f() == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

/** Occurrences of the text in the string. */
inline int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

/** The rectangle's attributes. */
inline std::string RectAttributes(int left, int top, int right, int bottom) {
    return "left=\"" + std::to_string(left) + "\" top=\"" + std::to_string(top) + "\" right=\"" + std::to_string(right) +
           "\" bottom=\"" + std::to_string(bottom) + "\"";
}

/** A control element of class "Mark" at the rectangle. */
inline std::string Mark(const std::string& name, int left, int top, int right, int bottom, const std::string& extra = "") {
    return "<cCONTROLLER Name=\"" + name + "\"><Class Type=\"Mark\"/><ControlRect " +
           RectAttributes(left, top, right, bottom) + "/>" + extra + "</cCONTROLLER>";
}

} // namespace guitest
