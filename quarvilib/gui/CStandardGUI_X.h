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
#include "quarvilib/gui/ZURect.h"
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
namespace qrGS {
class ZCGraphicStreamBinaryWriter;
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

    // The base picture under a rectangle, for controls that erase themselves.
public:
    /** Writes the GUI's base picture clipped to the rectangle; 0 (this form draws nothing). */
    virtual int GetDrawInstructionsBasePict(qrGS::ZCGraphicStreamBinaryWriter& writer, const ZURect<short>& rect) {
        (void)writer;
        (void)rect;
        return 0;
    }
};

} // namespace qrQuarviV12_6_0_140
