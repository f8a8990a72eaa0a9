#pragma once
// The standard plug-in GUI, in the smallest form the algorithm's GUI map and facade need: it is
// made, initialised, finished, disposed and deleted by its owner, and hears of the algorithm.
#include <cstdint>
#include <memory>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/gui/ZCHtmlManager.h"
#include "quarvilib/gui/ZSPluginView.h"
#include "quarvilib/runtime/ZCAlgorithmBroadcaster.h"

namespace qrQuarviV12_6_0_140 {

class cALGORITHM;
class ZCBaseControl;
struct ZTResContainerType;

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
    /** The whole GUI is drawn again at its next refresh (after a preset load). */
    virtual void SetNeedToRedrawGUI() { fNeedsRedraw = true; }
    bool NeedsRedraw() const { return fNeedsRedraw; }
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

private:
    ZTResContainerType* fContainer;
    ZCFixedString<1023> fName;
    cALGORITHM* fAlgorithm = nullptr;
    bool fNeedsRedraw = false;
    int16_t fKey = 0;
    PluginViewManager::ZSPluginView* fPluginView = nullptr; // not owned
    std::unique_ptr<ZCHtmlManager> fHtmlManager;
};

} // namespace qrQuarviV12_6_0_140
