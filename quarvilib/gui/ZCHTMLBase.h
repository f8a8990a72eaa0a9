#pragma once
// One HTML panel of a GUI: its page, window geometry and style, and the hooks a web view
// plugs into. No web engine is linked: the panel is a null web view that keeps every script
// pushed to it and runs none.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZCPoint2D.h"
#include "quarvilib/foundation/utils/ZURect.h"

namespace qrQuarviV12_6_0_140 {

class CStandardGUI_X;
namespace PluginViewManager {
struct ZSPluginView;
}

/** A platform with a web view derives from it and supplies the window operations; here they
    do nothing and report no window. */
class ZCHTMLBase {
public:
    enum EWindowStyle { kEmbedded = 0, kFloating = 1, kFloatingNoBorder = 2 };
    /** (message id, message, answer) -> result: how a page's messages reach the plug-in. */
    using JavaScriptCallback = std::function<int(long, const std::string&, std::string&)>;

    explicit ZCHTMLBase(CStandardGUI_X* owner = nullptr) : gui(owner) {}
    ZCHTMLBase(const ZCHTMLBase&) = delete;
    ZCHTMLBase& operator=(const ZCHTMLBase&) = delete;
    virtual ~ZCHTMLBase() = default;

    // The web view's window.
    virtual void ActivateHtmlWindow() {}
    virtual void DeactivateHtmlWindow() {}
    /** A saved position, when one is kept, becomes the location. */
    virtual void ShowHtmlWebWindow();
    virtual void HideHtmlWebWindow() {}
    virtual void SetHTMLTextInFocus(bool focus) { (void)focus; }
    virtual void BeginDragFilePath(std::string& path) { (void)path; }
    virtual void GetWindowRect(ZURect<short>& rect) const { (void)rect; }
    /** False when the window reports no location (always here). */
    virtual bool GetWindowLocation(ZCPoint2D<short>& location) const {
        (void)location;
        return false;
    }
    virtual void LocalToGlobal(const ZCPoint2D<short>& local, ZCPoint2D<short>& global) const { (void)local, (void)global; }
    virtual void SetPluginViewRef(PluginViewManager::ZSPluginView* view) { pluginView = view; }
    virtual void* GetNativeView() const { return nullptr; }
    virtual bool GetIsHtmlWindowOpen() const { return false; }
    /** Kept in GetPushedScripts(); -1: nothing runs. */
    virtual int ExecuteJavaScript(const std::string& script);
    /** Runs the queued scripts where a web view exists; nothing here. */
    virtual void ExecuteJavaScriptQueue() {}

    // Geometry and page.
    void SetWindowLocation(const ZCPoint2D<short>& location, bool animate) {
        (void)animate;
        windowLocation = location;
    }
    /** Location (left, top) and size of the rectangle. */
    void SetWindowLocation(const ZURect<short>& rect);
    void SetWindowSize(const ZCPoint2D<short>& size) { windowSize = size; }
    void SetWindowMinSize(const ZCPoint2D<short>& size) { minSize = size; }
    void SetWindowMaxSize(const ZCPoint2D<short>& size) { maxSize = size; }
    /** At most 127 characters; null gives an empty title. */
    void SetWindowTitle(const char* text) { windowTitle = text != nullptr ? text : ""; }
    /** The page's path from CreateResourcePath. */
    void SetResourceName(const char* name) { resourcePath = CreateResourcePath(name); }
    void SetJavaScriptCallback(JavaScriptCallback callback) { javaScriptCallback = std::move(callback); }

    /** The page in the plug-in's "HTML" resources folder, else (for a name beginning with
        "Preset Browser") in the shared preset-browser folder of its major version; empty when
        not found, and for an empty name, a name with a ".." part or a leading "/". */
    ZCFixedString<255> CreateResourcePath(const char* name);
    /** The text before the first "." (all of it without one). */
    static std::string GetMajorVersionFromInfoXML(const std::string& version);

    /** Every script handed to ExecuteJavaScript, in order. */
    const std::vector<std::string>& GetPushedScripts() const { return fPushedScripts; }

    CStandardGUI_X* gui = nullptr; // not owned
    PluginViewManager::ZSPluginView* pluginView = nullptr; // not owned
    ZCPoint2D<short> windowLocation;
    ZCPoint2D<short> windowSize;
    ZCPoint2D<short> minSize;
    ZCPoint2D<short> maxSize;
    ZCPoint2D<short> savedLocation{-1, -1}; // (-1, -1): none
    JavaScriptCallback javaScriptCallback;
    ZCFixedString<255> resourcePath;
    ZCFixedString<127> windowTitle;
    int windowStyle = kFloating;
    std::deque<std::string> scriptQueue;
    bool pinned = false;
    bool deactivateWhenHidden = false;
    bool pageReady = false;
    bool resizable = false;
    bool saveWindowPosition = false;
    double opacity = 1.0;
    bool resourceValid = false;

    // The preset browser's group state, handed back to its page when it has loaded.
    std::vector<std::string> groupIdsToExpandOrCollapse;
    bool areGroupsExpanded = false;

private:
    ZCFixedString<255> presetBrowserPagePath(const std::string& rest);

    std::vector<std::string> fPushedScripts;
};

} // namespace qrQuarviV12_6_0_140
