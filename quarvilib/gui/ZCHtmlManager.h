#pragma once
// The HTML panels of a GUI, in the smallest form the algorithm shows and hides them with.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/gui/ZCPoint2D.h"

namespace qrQuarviV12_6_0_140 {

class CStandardGUI_X;
namespace PluginViewManager {
struct ZSPluginView;
}

/** An HTML panel of a GUI: where and how its window shows, and the state its page keeps for
    the preset browser. */
struct ZCHTMLBase {
    enum EWindowStyle { kEmbedded = 0, kFloating = 1, kFloatingNoBorder = 2 };

    std::vector<std::string> groupIdsToExpandOrCollapse;
    bool areGroupsExpanded = false;

    CStandardGUI_X* gui = nullptr; // not owned
    PluginViewManager::ZSPluginView* pluginView = nullptr; // not owned
    ZCPoint2D<short> windowLocation;
    ZCPoint2D<short> windowSize;
    ZCPoint2D<short> minSize;
    ZCPoint2D<short> maxSize;
    ZCFixedString<255> resourcePath;
    ZCFixedString<127> windowTitle;
    int windowStyle = kFloating;
    bool pinned = false;
    bool deactivateWhenHidden = false;
    bool resizable = false;
    bool saveWindowPosition = false;
    double opacity = 1.0;
};

/** Holds no pages yet: showing and hiding only count. */
class ZCHtmlManager {
public:
    virtual ~ZCHtmlManager() = default;
    virtual void ShowAllHTMLs() { ++fShown; }
    virtual void HideAllHTMLs() { ++fHidden; }
    int Shown() const { return fShown; }
    int Hidden() const { return fHidden; }

private:
    int fShown = 0;
    int fHidden = 0;

    // Preset browser panels: no web view exists, so every message to a panel is recorded in
    // order ("js <panel> <text>", "action <panel> <action>", ...) for the caller to read.
public:
    void OpenHTML(int panel) { fOpen[panel] = true; }
    bool IsHTMLOpen(int panel) const { return fOpen.contains(panel) && fOpen.at(panel); }
    virtual int SendExecuteJavaScript(int panel, const std::string& text) { return record(panel, "js", text); }
    virtual int SendActionToJS(int panel, const std::string& action) { return record(panel, "action", action); }
    virtual int HideHTML(int panel) {
        fOpen[panel] = false;
        return record(panel, "hide", "");
    }
    virtual int ExecuteJavaScriptQueue(int panel) { return record(panel, "queue", ""); }
    virtual int SetHTMLPinMode(int panel, bool mode) { return record(panel, "pin", mode ? "true" : "false"); }
    virtual int SetHTMLTextInFocus(int panel, bool focus) { return record(panel, "focus", focus ? "true" : "false"); }
    virtual int SetWindowSize(int panel, const ZCPoint2D<short>& size) {
        return record(panel, "size", std::to_string(size.h) + "," + std::to_string(size.v));
    }
    /** The actions after which a panel closes. */
    void SetHideOnAction(int panel, const std::string& action) { fHideOn.emplace_back(panel, action); }
    virtual bool ShouldHideHTMLOnAction(int panel, const std::string& action) const {
        for (const auto& [p, a] : fHideOn)
            if (p == panel && a == action) return true;
        return false;
    }
    /** The local service's address as last read. */
    void SetWSAddress(const std::string& address) { fWSAddress = address; }
    virtual int ReadWSAddressFromSwivexConfigFile() { return 0; }
    const std::string& GetWSAddress() const { return fWSAddress; }
    /** Page 0 only while a page was made. */
    ZCHTMLBase* GetHTMLPage(int panel) { return fPages.contains(panel) ? &fPages[panel] : nullptr; }
    void MakeHTMLPage(int panel) { fPages[panel]; }
    const std::vector<std::string>& Sent() const { return fSent; }
    void ClearSent() { fSent.clear(); }

private:
    int record(int panel, const char* what, const std::string& text) {
        fSent.push_back(std::string(what) + " " + std::to_string(panel) + (text.empty() ? "" : " " + text));
        return 0;
    }
    std::map<int, bool> fOpen;
    std::map<int, ZCHTMLBase> fPages;
    std::vector<std::pair<int, std::string>> fHideOn;
    std::string fWSAddress;
    std::vector<std::string> fSent;

    // The panels of the GUI description, by their place in it.
public:
    /** Appends the panel and takes it. */
    void AddHTMLWindow(ZCHTMLBase* panel) { fPanels.emplace_back(panel); }
    std::size_t GetNumHTMLWindows() const { return fPanels.size(); }
    ZCHTMLBase* GetHTMLPageByIndex(std::size_t index) const {
        return index < fPanels.size() ? fPanels[index].get() : nullptr;
    }
    void SetAllHTMLsPluginViewRef(PluginViewManager::ZSPluginView* view) {
        for (const auto& panel : fPanels) panel->pluginView = view;
    }

private:
    std::vector<std::unique_ptr<ZCHTMLBase>> fPanels;
};

} // namespace qrQuarviV12_6_0_140
