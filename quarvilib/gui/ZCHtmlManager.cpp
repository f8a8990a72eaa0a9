// The HTML panels of a GUI: showing, hiding, placing, and the messages to their pages.
#include "quarvilib/gui/ZCHtmlManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/scan/ZCSwivexClient.h"

namespace qrQuarviV12_6_0_140 {

namespace {

// Returned by SendExecuteJavaScript for text that does not parse, which keeps it apart from the 0
// given for an index without a panel.
constexpr int kNotJSON = -4;
constexpr const char* kScriptStart = "PVMToBrowser( ";
constexpr const char* kScriptEnd = " );";

/** Escapes that keep the JSON a JSON text and stop it from ending a script element or a
    script line: "</" and the two line separators. */
std::string ScriptSafe(const std::string& json) {
    std::string out;
    out.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        // "</script>" leaves as "<\/script>", which a JSON reader turns back into the same string.
        // A '<' that is the last byte has no partner to test and is copied unchanged.
        if (json[i] == '<' && i + 1 < json.size() && json[i + 1] == '/') {
            out += "<\\/";
            ++i;
        } else if (json.compare(i, 3, "\xE2\x80\xA8") == 0 || json.compare(i, 3, "\xE2\x80\xA9") == 0) {
            // The two separators share their first two bytes, so the third alone decides the
            // escape. The extra step of 2 plus the loop's own step passes all three bytes.
            out += json[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += json[i];
        }
    }
    return out;
}

bool Contains(const std::vector<std::string>& list, const std::string& action) {
    return std::find(list.begin(), list.end(), action) != list.end();
}

} // namespace

ZCHtmlManager::ZCHtmlManager(cALGORITHM* algorithm, CStandardGUI_X* gui) : fAlgorithm(algorithm), fGUI(gui) {
    ReadWSAddressFromSwivexConfigFile();
}

ZCHtmlManager::~ZCHtmlManager() {
    SetAllHTMLsPluginViewRef(nullptr);
    DisposeHTMLVector();
}

// All panels are deactivated while all of them still exist, and only then destroyed. Pointers
// obtained from GetHTMLPageByIndex dangle afterwards, and the next panel added gets index 0 again.
void ZCHtmlManager::DisposeHTMLVector() {
    for (const auto& each : fPanels) each->DeactivateHtmlWindow();
    fPanels.clear();
}

// With two panels, 0 and 1 give a page while -1 and 2 give null. The indexed methods look their
// page up here through panel(), so their null test is also their range check.
ZCHTMLBase* ZCHtmlManager::GetHTMLPageByIndex(int index) const {
    return index >= 0 && std::size_t(index) < fPanels.size() ? fPanels[std::size_t(index)].get() : nullptr;
}

void ZCHtmlManager::SetAllHTMLsPluginViewRef(PluginViewManager::ZSPluginView* view) {
    for (const auto& each : fPanels) each->SetPluginViewRef(view);
}

void ZCHtmlManager::SetHTMLPluginViewRef(int index, PluginViewManager::ZSPluginView* view) {
    if (ZCHTMLBase* page = panel(index)) page->SetPluginViewRef(view);
}

void ZCHtmlManager::ShowHTML(int index, ZCPoint2D<short> location) {
    ZCHTMLBase* page = panel(index);
    if (page == nullptr) return;
    // As long as pageReady is false, each further call activates the window again. Placing comes
    // before showing, so the window does not first appear at its former location.
    if (!page->pageReady) page->ActivateHtmlWindow();
    SetWindowLocation(index, location);
    page->ShowHtmlWebWindow();
    SendActionToJS(index, "showHtml");
}

void ZCHtmlManager::ShowAllHTMLs() {
    // For the load and save panels (0, 0) is an offset from the position derived from their
    // toolbar button, not a fixed corner.
    for (std::size_t index = 0; index < fPanels.size(); ++index) ShowHTML(int(index), {0, 0});
}

void ZCHtmlManager::HideHTML(int index) {
    // Without panels the observer is not called. With at least one, it is called even for a page
    // that is not ready or an index that names no panel.
    if (fPanels.empty()) return;
    if (ZCHTMLBase* page = panel(index); page != nullptr && page->pageReady) {
        page->HideHtmlWebWindow();
        // Only a page that stays active gets "hideHtml"; one that is deactivated on hiding gets no
        // message.
        if (page->deactivateWhenHidden) page->DeactivateHtmlWindow();
        else SendActionToJS(index, "hideHtml");
    }
    if (fCallbacks != nullptr) fCallbacks->HTMLWasHidden(index);
}

void ZCHtmlManager::HideAllHTMLs() {
    for (std::size_t index = 0; index < fPanels.size(); ++index) HideHTML(int(index));
}

void ZCHtmlManager::ActivateHtmlWindow(int index) {
    if (ZCHTMLBase* page = panel(index); page != nullptr && !page->pageReady) page->ActivateHtmlWindow();
}

void ZCHtmlManager::DeActivateHtmlWindow(int index) {
    if (ZCHTMLBase* page = panel(index)) page->DeactivateHtmlWindow();
}

// A true result implies that fGUI is not null, which SetWindowLocation relies on when it reads the
// drawable rectangle. On false the bounds are left as they were.
bool ZCHtmlManager::anchorBounds(int index, ZURect<short>& bounds) const {
    if (fGUI == nullptr || (index != kLoadPanel && index != kSavePanel)) return false;
    const ZCGUIControl* button = fGUI->GetToolBarControl(index == kLoadPanel ? "Load" : "Save");
    if (button == nullptr) return false;
    bounds = button->GetBounds();
    return true;
}

void ZCHtmlManager::SetWindowLocation(int index, ZCPoint2D<short> location) {
    ZCHTMLBase* page = panel(index);
    if (page == nullptr) return;
    ZURect<short> anchor{};
    if (anchorBounds(index, anchor)) {
        const ZURect<short>& gui = fGUI->GetDrawableRect();
        // The given location acts as an offset here. With a GUI right edge of 800 and top of 0, a
        // button left of 100 and bottom of 40, and a location of (10, 5), the result is h = 800 -
        // 100 + 10 = 710 and v = 0 + 5 - 40 = -35.
        location = {short(gui.right - anchor.left + location.h), short(gui.top + location.v - anchor.bottom)};
    }
    page->SetWindowLocation(location, false);
}

ZCPoint2D<short> ZCHtmlManager::GetWindowLocation(int index) const {
    ZCPoint2D<short> location{};
    if (const ZCHTMLBase* page = panel(index); page == nullptr || !page->GetWindowLocation(location)) return {};
    return location;
}

void ZCHtmlManager::SetWindowSize(int index, ZCPoint2D<short> size) {
    if (ZCHTMLBase* page = panel(index)) page->SetWindowSize(size);
}

ZCPoint2D<short> ZCHtmlManager::GetWindowSize(int index) const {
    const ZCHTMLBase* page = panel(index);
    return page != nullptr ? page->windowSize : ZCPoint2D<short>{};
}

void ZCHtmlManager::GetWindowRect(int index, ZURect<short>& rect) const {
    // Without a panel the caller's rectangle keeps its contents, so it should hold something
    // sensible beforehand.
    if (const ZCHTMLBase* page = panel(index)) page->GetWindowRect(rect);
}

void ZCHtmlManager::HTMLLocalToGlobal(int index, ZCPoint2D<short> local, ZCPoint2D<short>& global) const {
    if (const ZCHTMLBase* page = panel(index)) page->LocalToGlobal(local, global);
}

void ZCHtmlManager::SetHTMLTextInFocus(int index, bool focus) {
    if (ZCHTMLBase* page = panel(index)) page->SetHTMLTextInFocus(focus);
}

void ZCHtmlManager::BeginDragFilePath(int index, std::string& path) {
    if (ZCHTMLBase* page = panel(index)) page->BeginDragFilePath(path);
}

void ZCHtmlManager::SetHTMLPinMode(int index, bool pinned) {
    // The pin only affects the answer of ShouldHideHTMLOnAction; HideHTML hides a pinned panel all
    // the same.
    if (ZCHTMLBase* page = panel(index)) page->pinned = pinned;
}

bool ZCHtmlManager::GetHTMLPinMode(int index) const {
    const ZCHTMLBase* page = panel(index);
    return page != nullptr && page->pinned;
}

bool ZCHtmlManager::GetDeactivateWindowWhenHide(int index) const {
    const ZCHTMLBase* page = panel(index);
    return page != nullptr && page->deactivateWhenHidden;
}

bool ZCHtmlManager::IsHTMLWindowOpen(int index) const {
    const ZCHTMLBase* page = panel(index);
    return page != nullptr && page->GetIsHtmlWindowOpen();
}

bool ZCHtmlManager::IsHTMLResourceValid(int index) const {
    const ZCHTMLBase* page = panel(index);
    return page != nullptr && page->resourceValid;
}

void ZCHtmlManager::SetResource(int index, const char* name) {
    if (ZCHTMLBase* page = panel(index)) page->SetResourceName(name);
}

void ZCHtmlManager::SetHTMLWinTitle(int index, const char* text) {
    ZCHTMLBase* page = panel(index);
    if (page == nullptr) return;
    ZCFixedString<127> title(fAlgorithm != nullptr ? fAlgorithm->GetCD().shortName.c_str() : "");
    // A short name "Abc" with the text "Load" gives "Abc - Load"; a null or empty text gives just
    // "Abc".
    if (text != nullptr && *text != '\0') title << " - " << text;
    page->SetWindowTitle(title.c_str());
}

void* ZCHtmlManager::GetHTMLNativeView(int index) const {
    const ZCHTMLBase* page = panel(index);
    return page != nullptr ? page->GetNativeView() : nullptr;
}

int ZCHtmlManager::SendActionToJS(int index, const std::string& action) {
    // Building the message with the JSON library escapes quotes and backslashes in the action. The
    // action must be valid UTF-8, because dump() throws otherwise.
    return SendExecuteJavaScript(index, nlohmann::json{{"action", action}}.dump());
}

int ZCHtmlManager::SendExecuteJavaScript(int index, const std::string& text) {
    ZCHTMLBase* page = panel(index);
    if (page == nullptr) return 0;
    // The false argument makes a syntax error yield a discarded value instead of an exception.
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return kNotJSON;
    // Non-ASCII characters stay unescaped in this output, which is why ScriptSafe has to look for
    // the line separators itself.
    const std::string json = parsed.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return page->ExecuteJavaScript(kScriptStart + ScriptSafe(json) + kScriptEnd);
}

int ZCHtmlManager::ExecuteHTMLJavaScript(int index, const std::string& script) {
    ZCHTMLBase* page = panel(index);
    return page != nullptr ? page->ExecuteJavaScript(script) : 0;
}

void ZCHtmlManager::ExecuteJavaScriptQueue(int index) {
    ZCHTMLBase* page = panel(index);
    if (page == nullptr) return;
    // The flag is set before the queue runs, so code reached from the queued scripts already finds
    // the page ready.
    page->pageReady = true;
    page->ExecuteJavaScriptQueue();
}

void ZCHtmlManager::SetJavaScriptCallback(int index, ZCHTMLBase::JavaScriptCallback callback) {
    if (ZCHTMLBase* page = panel(index)) page->SetJavaScriptCallback(std::move(callback));
}

bool ZCHtmlManager::ShouldHideHTMLOnAction(int index, const std::string& action) const {
    const ZCHTMLBase* page = panel(index);
    if (page == nullptr || (index != kLoadPanel && index != kSavePanel)) return false;
    // "pastePreset" closes an unpinned panel 0 but not panel 1, whose list lacks it. The names
    // must match exactly, including case.
    return Contains(index == kLoadPanel ? fLoadActions : fSaveActions, action) && !page->pinned;
}

void ZCHtmlManager::ReadWSAddressFromSwivexConfigFile() {
    Swivex::ZCSwivexClient client;
    client.read_config_file();
    // The constructor calls this, so the address the header starts with is already replaced when
    // construction ends.
    fWSAddress = client.get_full_address().c_str();
}

} // namespace qrQuarviV12_6_0_140
