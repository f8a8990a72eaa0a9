#pragma once
// The HTML panels of a GUI and the bridge from the plug-in to their pages' JavaScript.
#include <memory>
#include <string>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZCPoint2D.h"
#include "quarvilib/foundation/utils/ZURect.h"
#include "quarvilib/gui/ZCHTMLBase.h"

namespace qrQuarviV12_6_0_140 {

class cALGORITHM;
class CStandardGUI_X;

/** Told when a panel is hidden. */
class ZCHtmlCallBacks {
public:
    virtual ~ZCHtmlCallBacks() = default;
    virtual void HTMLWasHidden(int panel) = 0;
};

/** Owns the panels in the order the GUI description declares them: panel 0 is the preset
    browser's load page, panel 1 its save page. A manager without panels does nothing and
    answers 0, false or null; unless said otherwise an index must name a panel. */
class ZCHtmlManager {
public:
    static constexpr int kLoadPanel = 0;
    static constexpr int kSavePanel = 1;

    /** Reads the local service's WebSocket address last. */
    ZCHtmlManager(cALGORITHM* algorithm, CStandardGUI_X* gui);
    ZCHtmlManager(const ZCHtmlManager&) = delete;
    ZCHtmlManager& operator=(const ZCHtmlManager&) = delete;
    /** Hands every panel a null plug-in view, then disposes them. */
    ~ZCHtmlManager();

    // Panels.
    /** Appends the panel and takes it. */
    void AddHTMLWindow(ZCHTMLBase* panel) { fPanels.emplace_back(panel); }
    /** Deactivates every panel in order, then deletes them all. */
    void DisposeHTMLVector();
    void InitHTMLVector() {}
    std::size_t GetNumHTMLWindows() const { return fPanels.size(); }
    /** Null outside the panels. */
    ZCHTMLBase* GetHTMLPageByIndex(int index) const;
    void SetAllHTMLsPluginViewRef(PluginViewManager::ZSPluginView* view);
    void SetHTMLPluginViewRef(int index, PluginViewManager::ZSPluginView* view);

    // Showing and hiding.
    void ShowHTML(int index, ZCPoint2D<short> location);
    /** Every panel at (0, 0). */
    void ShowAllHTMLs();
    /** A ready page's window hides and the page is told (or deactivated); the observer hears
        of it in every case. */
    void HideHTML(int index);
    void HideAllHTMLs();
    void ActivateHtmlWindow(int index);
    /** Nothing outside the panels. */
    void DeActivateHtmlWindow(int index);
    /** Panels 0 and 1 are placed relative to the toolbar's "Load" and "Save" buttons. */
    void SetWindowLocation(int index, ZCPoint2D<short> location);
    /** (0, 0) when the window reports none. */
    ZCPoint2D<short> GetWindowLocation(int index) const;
    void SetWindowSize(int index, ZCPoint2D<short> size);
    ZCPoint2D<short> GetWindowSize(int index) const;
    void GetWindowRect(int index, ZURect<short>& rect) const;
    void HTMLLocalToGlobal(int index, ZCPoint2D<short> local, ZCPoint2D<short>& global) const;
    void SetHTMLTextInFocus(int index, bool focus);
    void BeginDragFilePath(int index, std::string& path);
    void SetHTMLPinMode(int index, bool pinned);
    bool GetHTMLPinMode(int index) const;
    bool GetDeactivateWindowWhenHide(int index) const;
    /** False outside the panels. */
    bool IsHTMLWindowOpen(int index) const;
    bool IsHTMLResourceValid(int index) const;
    void SetResource(int index, const char* name);
    /** The algorithm's stream name, then " - " and the text when there is one. */
    void SetHTMLWinTitle(int index, const char* text);
    void* GetHTMLNativeView(int index) const;

    // Messages to the pages.
    /** {"action":<name>} to the page. */
    int SendActionToJS(int index, const std::string& action);
    /** The JSON text handed to the page's PVMToBrowser; a text that is not JSON is refused
        (-4) and nothing is sent. The JSON goes out as the JSON library writes it, with "</"
        and the line separators escaped, so every value arrives as data. */
    int SendExecuteJavaScript(int index, const std::string& text);
    /** The script as it is. */
    int ExecuteHTMLJavaScript(int index, const std::string& script);
    /** The page is ready: its queued scripts run. */
    void ExecuteJavaScriptQueue(int index);
    void SetJavaScriptCallback(int index, ZCHTMLBase::JavaScriptCallback callback);
    /** After one of its actions the load or save panel closes unless it is pinned. */
    bool ShouldHideHTMLOnAction(int index, const std::string& action) const;
    void SetCallBacks(ZCHtmlCallBacks* callbacks) { fCallbacks = callbacks; }

    // The local service.
    /** The service client's full address, whatever its settings held. */
    void ReadWSAddressFromSwivexConfigFile();
    std::string GetWSAddress() const { return fWSAddress.c_str(); }

    const std::vector<std::string>& GetLoadActions() const { return fLoadActions; }
    const std::vector<std::string>& GetSaveActions() const { return fSaveActions; }

private:
    ZCHTMLBase* panel(int index) const { return GetHTMLPageByIndex(index); }
    /** The toolbar button a panel is placed against: "Load" for 0, "Save" for 1; else null. */
    bool anchorBounds(int index, ZURect<short>& bounds) const;

    cALGORITHM* fAlgorithm;
    CStandardGUI_X* fGUI;
    std::vector<std::unique_ptr<ZCHTMLBase>> fPanels;
    ZCFixedString<127> fWSAddress{"ws://127.0.0.1:6985"};
    std::vector<std::string> fLoadActions{"loadSelectedPreset", "openPresetFile", "pastePreset"};
    std::vector<std::string> fSaveActions{"saveLocalPreset",   "copyLocalPreset",
                                          "saveUserPreset",    "saveToFileAs",
                                          "putIntoPresetMenuLocalPreset", "setPresetAsDefault"};
    ZCHtmlCallBacks* fCallbacks = nullptr; // not owned
};

} // namespace qrQuarviV12_6_0_140
