#pragma once
// The standard plug-in GUI, in the smallest form the algorithm's GUI map and facade need: it is
// made, initialised, finished, disposed and deleted by its owner, and hears of the algorithm.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/gui/ZCHtmlManager.h"
#include "quarvilib/gui/ZSPluginView.h"
#include "quarvilib/runtime/ZCAlgorithmBroadcaster.h"
#include "quarvilib/runtime/ZPAPI_PROCESS_MEMORY.h"

namespace qrQuarviV12_6_0_140 {

class cALGORITHM;
class ZCBaseControl;
class ZCGUIControl;
struct ZTResContainerType;
namespace PluginViewManager {
class ZCEventData;
}
namespace GUIXML {
class ZCReader;
}

class CStandardGUI_X : public ZCAlgorithmListener {
public:
    CStandardGUI_X(ZTResContainerType*& container, const char* name) : fContainer(container), fName(name) {}
    ~CStandardGUI_X() override = default;
    CStandardGUI_X(const CStandardGUI_X&) = delete;
    CStandardGUI_X& operator=(const CStandardGUI_X&) = delete;

    /** Builds the GUI of its XML resource key for the algorithm (not owned); 0. */
    virtual int InitGui(cALGORITHM* algorithm, int16_t key) {
        fAlgorithm = algorithm;
        fKey = key;
        return 0;
    }
    virtual int FinishCreate() { return 0; }
    /** Releases the controls and views. */
    virtual void Dispose() {}

    /** A control of that name, or null (this form holds none). */
    virtual ZCBaseControl* GetControlPtrByName(const char* name) const {
        (void)name;
        return nullptr;
    }
    virtual int SetControlHighlightInfo(const char* controlName, int a, int b) {
        (void)controlName;
        (void)a;
        (void)b;
        return 0;
    }
    PluginViewManager::ZSPluginView* GetPluginView() const { return fPluginView; }
    void SetPluginView(PluginViewManager::ZSPluginView* view) { fPluginView = view; }
    /** May be absent. */
    ZCHtmlManager* GetHtmlManager() const { return fHtmlManager.get(); }
    void SetHtmlManager(std::unique_ptr<ZCHtmlManager> manager) { fHtmlManager = std::move(manager); }

    const ZCFixedString<1023>& GetName() const { return fName; }
    cALGORITHM* GetAlgorithm() const { return fAlgorithm; }
    int16_t GetKey() const { return fKey; }
    ZTResContainerType* ResourceContainer() const { return fContainer; }
    ZTResContainerType*& ResourceContainerRef() { return fContainer; }

    // What the GUI controls ask of their GUI.
    using Buffer = ZPAPI_PROCESS_MEMORY::BUFFER_HEADER;
    static constexpr uint32_t kNoAlwaysDraw = 0x4;
    static constexpr uint32_t kNoImages = 0x10;
    bool HasGUIFlag(uint32_t flag) const { return (fGUIFlags & flag) != 0; }
    void SetGUIFlags(uint32_t flags) { fGUIFlags = flags; }
    /** Both chains joined in order by the host; a null one gives the other; null when the host
        refuses. */
    virtual Buffer* ChainBuffers(Buffer* first, Buffer* second);
    /** Has the host execute and dispose of the chain; the pointer becomes null. */
    virtual void ExecuteAndDisposeBuffer(Buffer** chain);
    /** The whole GUI is drawn again at its next refresh (after a preset load, say). */
    virtual void SetNeedToRedrawGUI() { fNeedToRedraw = true; }
    bool NeedToRedrawGUI() const { return fNeedToRedraw; }
    virtual void DeSelectControl(ZCGUIControl* control) { (void)control; }
    virtual void DragDropStart(PluginViewManager::ZCEventData& event) { (void)event; }
    virtual Buffer* DragDropMove(PluginViewManager::ZCEventData& event) {
        (void)event;
        return nullptr;
    }
    virtual Buffer* DragDropStop(PluginViewManager::ZCEventData& event) {
        (void)event;
        return nullptr;
    }
    /** Whether that diagnostics folder exists under the GUI's component (none in this form). */
    virtual bool IsDiagnosticsFolderPresent(const char* name) const {
        (void)name;
        return false;
    }
    bool GroupExists(const char* name) const { return fGroups.count(name) != 0; }
    void GroupAdd(const char* name) { fGroups[name]; }
    void GroupAddControl(const char* name, ZCGUIControl* control) { fGroups[name].push_back(control); }
    void GroupRemoveControl(const char* name, ZCGUIControl* control) {
        auto group = fGroups.find(name);
        if (group == fGroups.end()) return;
        std::erase(group->second, control);
    }
    const std::vector<ZCGUIControl*>* GetGroup(const char* name) const {
        auto group = fGroups.find(name);
        return group == fGroups.end() ? nullptr : &group->second;
    }

private:
    ZTResContainerType* fContainer;
    uint32_t fGUIFlags = 0;
    bool fNeedToRedraw = false;
    std::map<std::string, std::vector<ZCGUIControl*>> fGroups; // controls not owned
    ZCFixedString<1023> fName;
    cALGORITHM* fAlgorithm = nullptr;
    int16_t fKey = 0;
    PluginViewManager::ZSPluginView* fPluginView = nullptr; // not owned
    std::unique_ptr<ZCHtmlManager> fHtmlManager;

    // Control and template lists, the selection rebuild and the sub-view hooks.
public:
    using ControlVector = std::vector<ZCGUIControl*>;
    using SubViewPath = std::vector<unsigned long>;
    /** The active controls in drawing order: the GUI's own, then those of the sub-views shown. */
    ControlVector& GetControlList() { return fControlList; }
    const ControlVector& GetControlList() const { return fControlList; }
    /** The template controls that control batches clone. */
    ControlVector& GetTemplateList() { return fTemplateList; }
    const ControlVector& GetTemplateList() const { return fTemplateList; }
    virtual unsigned long GetNumGUIOwnControllers() const { return fControlList.size(); }
    virtual unsigned long GetNumGUIControllers() const { return fControlList.size(); }
    /** Appends the control to the control list; with rebuild, the selection is rebuilt; 0. */
    virtual int AddNewControl(ZCGUIControl* control, bool rebuild);
    /** Destroys a control of the control list and takes it out; -1 when it is not there. */
    virtual int DeleteControl(ZCGUIControl* control, bool rebuild);
    /** Rebuilds the keyboard and tab selection from the control list (nothing in this form). */
    virtual void BuildSelectableList() {}
    /** The active control after collecting the selected ones (none in this form). */
    ZCGUIControl* PrepareCurrSelectedList() { return nullptr; }
    // Sub-views: none in the plain GUI.
    virtual void InitializeSubViews(const GUIXML::ZCReader& reader) { (void)reader; }
    virtual void PrepareControlsBatches() {}
    virtual void CreateSubViewsControls(GUIXML::ZCReader& reader) { (void)reader; }
    virtual void RemoveSubViews() {}
    virtual void RemoveControlsBatches() {}
    virtual int AddSubViewControls(const SubViewPath& path) {
        (void)path;
        return 0;
    }
    virtual int RemoveSubViewControls(const SubViewPath& path) {
        (void)path;
        return 0;
    }
    virtual int ReplaceSubView(const SubViewPath& oldPath, const SubViewPath& newPath) {
        (void)oldPath;
        (void)newPath;
        return 0;
    }
    virtual ZCGUIControl* GetSubViewControlPtr(uint64_t instance, uint64_t control, const SubViewPath& path) const {
        (void)instance;
        (void)control;
        (void)path;
        return nullptr;
    }

private:
    ControlVector fControlList;  // not owned here
    ControlVector fTemplateList; // not owned here
};

} // namespace qrQuarviV12_6_0_140
