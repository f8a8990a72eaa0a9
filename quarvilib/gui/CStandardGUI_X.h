#pragma once
// The standard plug-in GUI: built from the plug-in's GUI-XML description, it owns the controls,
// settles their order, tab order and groups, and writes its picture into a graphics stream.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZCPoint2D.h"
#include "quarvilib/foundation/utils/ZCRGBAColor.h"
#include "quarvilib/foundation/utils/ZCTouchEvent.h"
#include "quarvilib/foundation/utils/ZCTouchEventCorrelationAnalyzer.h"
#include "quarvilib/foundation/utils/ZURect.h"
#include "quarvilib/gui/CSelectableHome.h"
#include "quarvilib/gui/ZCHtmlManager.h"
#include "quarvilib/gui/ZSPluginView.h"
#include "quarvilib/gui/editmodes/CQuarviEditModes_X.h"
#include "quarvilib/gui/events/CDrawable.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/standard/ControlGroups.h"
#include "quarvilib/gui/toolbar/ZCSystemBarBroadcaster.h"
#include "quarvilib/params/undo/UndoAPI.h"
#include "quarvilib/runtime/ZCAlgorithmBroadcaster.h"
#include "quarvilib/runtime/ZPAPI_PROCESS_MEMORY.h"
#include "quarvilib/runtime/values/ZCPluginValueGUI.h"
#include "quarvilib/scan/QuarviComponentInfo.h"

namespace qrQuarviV12_6_0_140 {

class cALGORITHM;
class ZCBaseControl;
class ZCBaseImageVector;
class ZCGUIControl;
class X_CToolbarButton;
class ZCPopupMenu;
class ZCSkinsData;
class ZCParamRegistrationData;
class X_CToolbarButton;
struct ZTResContainerType;
namespace PluginViewManager {
class ZCEventData;
}
namespace XML {
class CXMLElement;
}
namespace qrGS {
class ZCGraphicStreamBinaryWriter;
}
namespace GUIXML {
class ZCReader;
}
namespace Preset {
class CPresetInfo;
class CPresetsManager;
}

/** One window of an algorithm. Life: construction, InitGui, FinishCreate, any number of
    ActivateWindow / DeactivateWindow cycles, Dispose, destruction. The GUI owns its controls
    (owned, template and toolbar lists) and base pictures; Dispose releases them. Main thread. */
class CStandardGUI_X : public ZCAlgorithmListener,
                       public ZCSystemBarListener,
                       public CSelectableHome,
                       public CDrawable,
                       public ZCPluginValueGUI {
public:
    using Buffer = ZPAPI_PROCESS_MEMORY::BUFFER_HEADER;
    using ControlList = std::vector<ZCGUIControl*>;
    using Rect = ZURect<short>;
    using OrderName = ZCFixedString<63>;

    // GUI flags ("Flag_List").
    static constexpr uint32_t kNoSelectRect = 0x2;
    static constexpr uint32_t kNoAlwaysDraw = 0x4;
    static constexpr uint32_t kDropBaseImage = 0x8;
    static constexpr uint32_t kNoImages = 0x10;
    static constexpr uint32_t kNoAutomatableImages = 0x20;
    static constexpr uint32_t kNoClipping = 0x40;
    static constexpr uint32_t kFollowChainerScaling = 0x80;
    // Order flags.
    static constexpr uint64_t kIgnoreControlOrder = 0x1;
    static constexpr uint64_t kNonIdenticalTabOrderSizes = 0x2;
    static constexpr uint64_t kHasAutomationControlOrder = 0x4;

    /** One "Control" of "TabHORIZ" or "TabVERT" with its resolved control and neighbours. */
    struct TabEntry {
        OrderName name;
        ZCGUIControl* control = nullptr;
        ZCGUIControl* previousHorizontal = nullptr;
        ZCGUIControl* previousVertical = nullptr;
        ZCGUIControl* nextHorizontal = nullptr;
        ZCGUIControl* nextVertical = nullptr;
    };
    /** A control redrawn at the last partial redraw and its clip rectangles. */
    struct control_rects_type {
        ZCGUIControl* control = nullptr;
        std::vector<Rect> clips;
    };

    CStandardGUI_X(ZTResContainerType*& container, const char* name);
    ~CStandardGUI_X() override;
    CStandardGUI_X(const CStandardGUI_X&) = delete;
    CStandardGUI_X& operator=(const CStandardGUI_X&) = delete;

    // Life.
    /** Reads the "GUIXML" resource of that id for the algorithm (not owned) and builds the
        controls; a missing resource leaves the GUI empty. 0. */
    virtual int InitGui(cALGORITHM* algorithm, int16_t key);
    int InitGuiWithoutImages(cALGORITHM* algorithm, int16_t key);
    /** Builds the GUI from an already parsed description (null: none). */
    int InitGuiFromXML(cALGORITHM* algorithm, const XML::CXMLElement* description);
    virtual int FinishCreate();
    virtual int ActivateWindow(PluginViewManager::ZSPluginView* view);
    virtual int DeactivateWindow();
    /** Releases the controls, pictures and undo manager; the GUI can be deleted then. */
    virtual void Dispose();
    PluginViewManager::ZSPluginView* GetPluginView() const { return fPluginView; }
    void SetPluginView(PluginViewManager::ZSPluginView* view) { fPluginView = view; }
    int ResetPluginView() {
        fPluginView = nullptr;
        return 0;
    }
    bool IsWindowActivated() const { return fPluginView != nullptr; }
    /** What the view manager tells of the plug-in view; false without one. */
    virtual bool IsViewInFullScreen() const;
    virtual void SetViewRect(const Rect* rect);
    virtual void GetViewRect(Rect* rect) const;
    Rect GetRectToLimitDrawWithScissors() const { return GetDrawableRect(); }
    virtual void CreateUndoManager();
    virtual int RecordUndo(Undo::EInsertToStackType stackType, Undo::EUndoType undoType);
    std::size_t GetUndoStackSize() const { return Undo::API::GetUndoStackSize(fUndoManager); }
    Undo::ZTUndoManagerType* GetUndoManager() const { return fUndoManager; }
    const QuarviComponentInfo& GetCD() const { return fComponent; }
    virtual void SetIsDirectText(bool on) { fDirectText = on; }
    bool IsDirectText() const { return fDirectText; }
    bool IsGUIResourceLoaded() const { return fGUIResourceLoaded; }
    double GetScalingFactor() const { return fScalingFactor; }
    double GetDefaultScalingFactor() const { return fDefaultScalingFactor; }
    bool UsesNewPresetMechanism() const { return fNewPresetMechanism; }
    /** The plug-in's value "GUI_resize_supported". */
    bool IsGUIResizeSupported() const;

    // Hooks (empty here).
    virtual int ReadXML_PluginSpecific(const XML::CXMLElement* element) {
        (void)element;
        return 0;
    }
    virtual ZCGUIControl* CreateSpecificControls(const ZCFixedStringBase& className);
    virtual ZCGUIControl* CreateCustomToolbarControls(const ZCFixedStringBase& kind);
    virtual int GetDrawInstructionsSelf(qrGS::ZCGraphicStreamBinaryWriter& writer);

    // The description.
    int ReadFromXML(const XML::CXMLElement* root) override;
    /** The GUI's own description: version 4, the view rectangle, pictures, toolbar, order and
        controls. */
    virtual XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;
    /** 0 for "IgnoreControlOrder", 1 for "NonIdenticalTabOrderSizes", else -1. */
    static int String2ControlOrderTabOrderFlag(const char* name);
    int SetControlOrderTabOrderFlag(const char* name, bool on);
    static bool IsXMLElementValidButUnhandled(const char* name);
    ZCGUIControl* ReadXML_Control(const XML::CXMLElement* element, bool asController);
    void ClearBasePicts();
    /** With the component's diagnostics folder "dump_xmls": its presets resource and the GUI's
        own description written there ("<sub-type>_<maker>_Presets.xml", "..._GUI.xml"). Each
        file is replaced whole or left as it was. */
    void AutomaticTestingDump() const;

    // Lists and lookups.
    const ControlList& Controls() const { return *fControlList; }
    const ControlList& OwnedControls() const { return fOwnedControls; }
    const ControlList& TemplateControls() const { return fTemplateControls; }
    const ControlList& ToolbarControls() const { return fToolbarControls; }
    const std::vector<OrderName>& ControlOrderNames() const { return fControlOrder; }
    const std::vector<OrderName>& AutomationControlOrderNames() const { return fAutomationControlOrder; }
    const std::vector<TabEntry>& HorizontalTabOrder() const { return fTabHorizontal; }
    const std::vector<TabEntry>& VerticalTabOrder() const { return fTabVertical; }
    uint64_t GetOrderFlags() const { return fOrderFlags; }
    /** A control of that name in the control list, or null. */
    virtual ZCBaseControl* GetControlPtrByName(const char* name) const;
    ZCGUIControl* GetGUIControlPtrByName(const char* name) const;
    virtual ZCGUIControl* GetControlPtrByIndex(unsigned long index) const;
    int GetControlIndexByName(const char* name) const;
    virtual ZCGUIControl* GetTemplateControlPtrByName(const char* name) const;
    ZCGUIControl* GetToolBarControl(const char* name) const;
    virtual unsigned long GetNumGUIControllers() const { return fControlList->size(); }
    virtual unsigned long GetNumGUIOwnControllers() const { return fControlList->size(); }
    /** The index of the topmost shown control under the point, -1 for none. */
    virtual int InsideWhichControl(ZCPoint2D<short> point) const;
    /** Appends a control to the list and the owned controls (the GUI takes it). */
    void AddNewControl(ZCGUIControl* control);
    virtual int SetControlHighlightInfo(const char* controlName, int select, int highlight);
    virtual ControlList CheckGetOrderedControlList(bool automation);
    void PrepareControlOrder();
    int PrepareTabOrder();
    void InitSelectableList();
    void BuildTabGroups();
    /** The tab group a "Tab" control names; empty for a control of another class. */
    virtual OrderName TabGroupOf(const ZCGUIControl& tab) const;
    void BuildDragDrop_DroppableMap();
    const std::map<OrderName, ControlList>& TabGroups() const { return fTabGroups; }
    const std::map<int, ControlList>& DroppableMap() const { return fDroppable; }

    // Iteration.
    void DoOnAllControls(const std::function<void(ZCGUIControl*)>& f) const;
    void DoOnSomeControls(const std::function<void(ZCGUIControl*)>& f, const std::function<bool(ZCGUIControl*)>& pred) const;
    void DoOnSomeControlsByLeadParam(const std::function<void(ZCGUIControl*)>& f, const std::function<bool(long)>& pred) const;
    void DoOnControlRegistrationsByParam(const std::function<void(ZCGUIControl*, ZCParamRegistrationData&)>& f,
                                         const std::function<bool(long)>& pred) const;
    void DoOnControlRegistrationsByControlName(const std::function<void(ZCGUIControl*, ZCParamRegistrationData&)>& f,
                                               const std::function<bool(const char*)>& pred) const;

    // Groups.
    ControlGroup* GroupAdd(const char* name);
    ControlGroup* GetGroup(const char* name) const { return fGroups.Get(name); }
    bool GroupExists(const char* name) const { return fGroups.Get(name) != nullptr; }
    void GroupShowHide(const char* name, bool show);
    void GroupShow(const char* name) { GroupShowHide(name, true); }
    void GroupHide(const char* name) { GroupShowHide(name, false); }
    void GroupAddControl(const char* name, ZCGUIControl* control);
    void GroupRemoveControl(const char* name, ZCGUIControl* control);
    void OffsetControls(const char* name, short dx, short dy);
    void OffsetControls(const char* name, const XML::CXMLElement* element);

    // Drawing.
    /** The whole frame: nothing with "NoImages", else the stream header, "RURL", the picture. */
    int GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) override;
    virtual int GetDrawIntructionsControl(qrGS::ZCGraphicStreamBinaryWriter& writer, ZCGUIControl* control);
    int GetDrawInstructionsForControl(unsigned long index, qrGS::ZCGraphicStreamBinaryWriter& writer);
    virtual int GetDrawInstructionsBasePict(qrGS::ZCGraphicStreamBinaryWriter& writer, const Rect& rect);
    int GetDrawInstructionsMultipleClipsBasePict(qrGS::ZCGraphicStreamBinaryWriter& writer, const std::vector<Rect>& rects);
    virtual int GetDrawInstructionsSelectedRect(qrGS::ZCGraphicStreamBinaryWriter& writer);
    int GetMinimumDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer);
    /** True without "NoAlwaysDraw" or while a full redraw is pending. */
    bool NeedToRedrawGUI() const { return !HasGUIFlag(kNoAlwaysDraw) || fRedrawCounter != 0; }
    /** Two full redraws follow. */
    virtual void SetNeedToRedrawGUI() { fRedrawCounter = 2; }
    uint32_t GetRedrawCounter() const { return fRedrawCounter; }
    void ClearMinimumDrawInstructionsCache();
    const std::vector<Rect>& LastDirtyRects() const { return fLastDirtyRects; }
    const std::vector<Rect>& BaseClipRects() const { return fBaseClipRects; }
    const std::vector<control_rects_type>& ControlRects() const { return fControlRects; }
    void SetCurrentBasePictVec(unsigned n);
    int GetCurrentBasePictVec() const { return fCurrentBasePict; }
    const std::vector<std::unique_ptr<ZCBaseImageVector>>& BasePictSets() const { return fBasePicts; }
    void SwitchPages(int page);
    void SetSelectionRect(const Rect& rect) { fSelectionRect = rect; }
    const Rect& GetLastDrawnSelectionRect() const { return fLastDrawnSelectionRect; }
    /** Developer dump of a stream into the user's system folder: "gs", "yaml", "graph_data" or
        "svg"; another format writes nothing. The old file stays when the write fails. */
    int WriteGraphicStreamToFile(qrGS::ZCGraphicStreamBinaryWriter& writer, const char* format, const char* suffix) const;
    /** The folder dumps go to (the user's system folder unless set). */
    void SetDumpFolder(const FM::ZCStPath& folder) { fDumpFolder = folder; }

    // Fields.
    const ZCFixedString<1023>& GetName() const { return fName; }
    cALGORITHM* GetAlgorithm() const { return fAlgorithm; }
    int16_t GetKey() const { return fKey; }
    ZTResContainerType* ResourceContainer() const { return fContainer; }
    ZTResContainerType*& ResourceContainerRef() { return fContainer; }
    ZCHtmlManager* GetHtmlManager() const { return fHtmlManager.get(); }
    void SetHtmlManager(std::unique_ptr<ZCHtmlManager> manager) { fHtmlManager = std::move(manager); }
    bool HasGUIFlag(uint32_t flag) const { return (fGUIFlags & flag) != 0; }
    void SetGUIFlags(uint32_t flags) { fGUIFlags = flags; }
    uint32_t GetGUIFlags() const { return fGUIFlags; }
    uint64_t GetDataPtrThreshold() const { return fDataPtrThreshold; }
    bool HasBackgroundColor() const { return fHasBackgroundColor; }
    const ZCRGBAColor& GetBackgroundColor() const { return fBackgroundColor; }
    int16_t GetIconResID() const { return fIconResID; }
    int16_t GetAboutResID() const { return fAboutResID; }

    // What the controls ask of their GUI.
    /** Both chains joined in order by the host; a null one gives the other; null when the host
        refuses. */
    virtual Buffer* ChainBuffers(Buffer* first, Buffer* second);
    /** Has the host execute and dispose of the chain; the pointer becomes null. */
    virtual void ExecuteAndDisposeBuffer(Buffer** chain);
    /** Takes the control out of the selected controls (its level stays); the first remaining
        one becomes the active control. */
    virtual void DeSelectControl(ZCGUIControl* control);
    virtual void DragDropStart(PluginViewManager::ZCEventData& event) { (void)event; }
    virtual Buffer* DragDropMove(PluginViewManager::ZCEventData& event) {
        (void)event;
        return nullptr;
    }
    virtual Buffer* DragDropStop(PluginViewManager::ZCEventData& event) {
        (void)event;
        return nullptr;
    }
    /** Whether that diagnostics folder exists under the GUI's component. */
    virtual bool IsDiagnosticsFolderPresent(const char* name) const;

    // The values the algorithm publishes for this GUI.
    const char* GetGUIName() const override { return fName.c_str(); }
    uint32_t* GetRedrawRequestPtr() override { return &fRedrawCounter; }
    double* GetScalingFactorPtr() override { return &fScalingFactor; }
    bool GetLimitRect(int index, ZURect<double>& rect) const override;
    bool IsToolbarControlUnderPoint(int16_t x, int16_t y) const override;
    void GetControlNameByLocation(int16_t x, int16_t y, ZCFixedStringBase& name) const override;
    bool IsControlSelected(const char* name) const override;

protected:
    void BuildSelectableListSelf() override;
    /** Tells the reporter (when usable) a runtime detail. */
    void ReportDetail(const char* key, const char* value) const;

private:
    int initGui(cALGORITHM* algorithm, const XML::CXMLElement* description);
    // Reading.
    void readPictList(const XML::CXMLElement& element);
    void readViewRectList(const XML::CXMLElement& element);
    void readControlOrderList(const XML::CXMLElement& element, bool automation);
    void readOrderFlags(const XML::CXMLElement& element);
    void readToolBarControlList(const XML::CXMLElement& element);
    void readTabOrderList(const XML::CXMLElement& element);
    void readControlsList(const XML::CXMLElement& element, ControlList& target, bool asController);
    void readFlagList(const XML::CXMLElement& element);
    void readControlGroups(const XML::CXMLElement& element, ControlGroup* parent);
    std::unique_ptr<ZCBaseImageVector> readBaseImages(const XML::CXMLElement& element);
    // Writing.
    void writeViewRectList(XML::CXMLElement& root) const;
    void writePictList(XML::CXMLElement& root) const;
    void writeToolbarList(XML::CXMLElement& root) const;
    void writeControlOrderList(XML::CXMLElement& root) const;
    void writeControlsList(XML::CXMLElement& root) const;
    // Drawing.
    void writeControlRemark(qrGS::ZCGraphicStreamBinaryWriter& writer, const ZCGUIControl& control, const char* tail) const;
    void drawToolbar(qrGS::ZCGraphicStreamBinaryWriter& writer);
    void drawAllControls(qrGS::ZCGraphicStreamBinaryWriter& writer);
    void refreshHovered();
    void deleteAll(ControlList& list);

    ZTResContainerType* fContainer;
    /** The resource container's folder as a stream's base URL, and the container it is of: it is
        looked up again only for another container. */
    const ZTResContainerType* fContainerURLOf = nullptr;
    std::string fContainerURL;
    ZCFixedString<1023> fName;
    cALGORITHM* fAlgorithm = nullptr;
    int16_t fKey = 0;
    QuarviComponentInfo fComponent;
    bool fValuesBound = false;
    bool fListening = false;

    std::unique_ptr<ControlList> fBuiltControlList = std::make_unique<ControlList>();
    ControlList* fControlList = fBuiltControlList.get(); // the list of the skin in use
    ControlList fOwnedControls;
    ControlList fTemplateControls;
    ControlList fToolbarControls;
    std::map<OrderName, ControlList> fTabGroups;
    std::map<int, ControlList> fDroppable;
    std::vector<OrderName> fControlOrder;
    std::vector<OrderName> fAutomationControlOrder;
    std::vector<TabEntry> fTabHorizontal;
    std::vector<TabEntry> fTabVertical;
    ControlGroups fGroups;

    int16_t fIconResID = -1;
    int16_t fAboutResID = -1;
    uint32_t fGUIFlags = 0;
    uint64_t fOrderFlags = 0;
    uint64_t fDataPtrThreshold = 128;
    bool fGUIResourceLoaded = false;
    bool fWithoutImages = false;
    bool fHasBackgroundColor = false;
    bool fDirectText = false;
    bool fTextBoxOpen = false;
    bool fNewPresetMechanism = false;
    ZCRGBAColor fBackgroundColor{0, 0, 0, 255};
    double fScalingFactor = 1.0;
    double fDefaultScalingFactor = 1.0;
    int fPresetModified = 0;

    // Drawing.
    uint32_t fRedrawCounter = 0;
    ZCGUIControl* fTopmost = nullptr;
    int fCurrentBasePict = 0;
    std::vector<std::unique_ptr<ZCBaseImageVector>> fBasePicts;
    Rect fSelectionRect{};
    Rect fLastDrawnSelectionRect{};
    std::vector<Rect> fLastDirtyRects;
    std::vector<Rect> fBaseClipRects;
    std::vector<control_rects_type> fControlRects;
    bool fViewWasFullScreen = false;
    FM::ZCStPath fDumpFolder;

    Undo::ZTUndoManagerType* fUndoManager = nullptr;
    PluginViewManager::ZSPluginView* fPluginView = nullptr; // not owned
    std::unique_ptr<ZCHtmlManager> fHtmlManager;

    // Control and template lists, the selection rebuild and the sub-view hooks.
public:
    using ControlVector = std::vector<ZCGUIControl*>;
    using SubViewPath = std::vector<unsigned long>;
    /** The active controls in drawing order: the GUI's own, then those of the sub-views shown. */
    ControlVector& GetControlList() { return *fControlList; }
    const ControlVector& GetControlList() const { return *fControlList; }
    /** The template controls that control batches clone (the GUI owns them). */
    ControlVector& GetTemplateList() { return fTemplateControls; }
    const ControlVector& GetTemplateList() const { return fTemplateControls; }
    /** AddNewControl(control); with rebuild, the selection is rebuilt; 0. */
    virtual int AddNewControl(ZCGUIControl* control, bool rebuild);
    /** Takes a control out of every list of the GUI (controls, owned, selection, tab orders and
        groups, drop targets, redraw clips, topmost) and destroys it; -1 when it is not in the
        control list. */
    virtual int DeleteControl(ZCGUIControl* control, bool rebuild);
private:
    void ForgetControl(const ZCGUIControl* control);
    /** The sub-view and batch sections read: linked, made and their clones created. */
    void buildSubViews(GUIXML::ZCReader& reader);

public:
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

    // Preset-modified marks (bit n: setup n holds a modified preset) and the follow-up of a load.
public:
    /** Sets the mark only when setup is the active one; the setup's title is told either way. */
    void PresetModified(EPluginSetup setup) override;
    /** Clears the mark of setup (-1: the active one) and tells its title when it was set. */
    virtual void PresetModifiedReset(EPluginSetup setup);
    bool IsPresetModified(EPluginSetup setup) const;
    /** DSP coefficients updated, then RecordPresetLoad. */
    void PostLoadMenu(const Preset::CPresetInfo& preset);
    /** PostLoadMenu with the manager's preset of its active setup (null: nothing). */
    void PostLoadMenu(Preset::CPresetsManager* manager);
    /** The undo step "Load Preset: " + the active setup's name holding preset, then the active
        setup's mark cleared. */
    void RecordPresetLoad(const Preset::CPresetInfo& preset);
private:
    int resolvedSetup(EPluginSetup setup) const;

    // Screen fit, HTML panels, the toolbar's skin update, the clicked list and the written
    // description.
public:
    static constexpr int16_t kGUIXMLResID = 1000;
    /** True with "GUI_screen_oversize_supported", when no screen holds the view's origin, or
        when the view scaled by the factor fits the screen that holds it. */
    bool IsScalingFactorFitsCurrentScreen(double factor) const;
    /** Each "HTMLView" becomes a panel of the HTML manager. */
    void ReadXML_HTMLViewList(const XML::CXMLElement* element);
    /** The toolbar buttons named by the skin's "ToolButton" kinds read their elements again;
        the others stay as they are. */
    void UpdateXML_ToolBarControls_List(const XML::CXMLElement* element);
    /** The kind a toolbar button was made for ("type"); empty for another control. */
    OrderName GetToolbarButtonKind(const ZCGUIControl* button) const;
    /** Appends every control of the list that holds the point, in list order. */
    void CreateClickedList(std::vector<CSelectable*>& clicked, ZCPoint2D<short> point,
                           const PluginViewManager::ZCEventData* event) const;
    /** Replaces the "GUIXML" resource 1000 of the GUI's container with the GUI's own
        description ("GUITree", version 4) and writes it to storage; the resource stays loaded
        until Dispose. 0 or the failure's code. */
    int WriteGUIXMLResource();

protected:
    /** The screens in pixels (the platform reports none). */
    virtual std::vector<ZURect<int>> GetScreensRectsInPixels() const;
    /** The view's local point (0, 0) in global pixels (the view manager places views at 0). */
    virtual ZCPoint2D<int> GetViewOriginInPixels() const { return {}; }

private:
    std::unique_ptr<ZCGUIControl> readToolbarButton(const XML::CXMLElement& element, const OrderName& kind);
    ZCGUIControl* findSkinnedToolbarButton(const XML::CXMLElement& element, const OrderName& kind);

    std::map<const ZCGUIControl*, OrderName> fToolbarKinds;

    // The pressed toolbar button, as the request API reads it.
public:
    /** The toolbar button being pressed, or none. */
    X_CToolbarButton* GetPressedToolbarButton() const { return fPressedToolbarButton; }
    void SetPressedToolbarButton(X_CToolbarButton* button) { fPressedToolbarButton = button; }

private:
    X_CToolbarButton* fPressedToolbarButton = nullptr;

    // Toolbar commands and the toolbar texts the algorithm's notifications keep current
    // (StandardGUI_Toolbar.cpp).
public:
    /** The first toolbar button of that type shows its text string of the active setup. */
    virtual void NotifyToolbar_updateIndex(const char* type);
    virtual void NotifyToolbar_update(const char* type, const char* text);
    void ActiveSetupChanged(EPluginSetup setup) override;
    void ActiveSideChainChanged(bool active) override;
    void SetupTitleChanged(EPluginSetup setup) override;
    /** For the active setup only: "Setup A" or "A: " + name, "*" when modified, on "Switch". */
    void SetupTitleChangedWithString(EPluginSetup setup, const ZCFixedStringBase& name) override;
    void System_ExecuteSwitch() override;
    void System_ExecuteCopy() override;
    /** n steps; with an undo level of 1 and nothing to undo, one redo instead. */
    void System_ExecuteUndo(unsigned short steps) override;
    void System_ExecuteRedo(unsigned short steps) override;
    void System_ExecuteReset() override;
    void System_ExecuteLoadPreset(MenuPoint where) override { System_ExecuteOldLoadPresetMenu(where); }
    void System_ExecutePresetMenu(MenuPoint where) override { System_ExecuteDefaultPresetMenu(where); }
    void System_ExecuteSavePreset(MenuPoint where) override;
    void System_ExecuteNextPrevPreset(bool next) override;
    void System_ExecutePluginSpecific(const ZCFixedStringBase& command) override;
    void System_ExecuteSideChainActive(bool active) override;
    virtual void System_ExecuteOldLoadPresetMenu(MenuPoint where);
    virtual void System_ExecuteOldSavePresetMenu(MenuPoint where);
    void System_ExecuteDefaultPresetMenu(MenuPoint where);
    /** The GUI sizes (when the plug-in supports resizing) and the user manual; a size that does
        not fit the screen is refused with an alert. */
    void System_ExecuteHelp(MenuPoint where) override;
    virtual void AddCustomItemsToHelpMenu(ZCPopupMenu& menu) { (void)menu; }
    virtual void ExecuteHelpMenuCustomItem(int64_t userData) { (void)userData; }
    /** Opens the user manual; an alert tells what is missing. The opener's code. */
    int LaunchHelpFile();
    /** A copy with " - \n" after the first "Compiled by". */
    static std::string GetModifiedVersion(const ZCFixedString<511>& version);
    ZCFixedString<255> GetShellNameForAboutBox() const;
private:
    X_CToolbarButton* toolbarButtonOfType(const char* type) const;
    /** The algorithm's presets manager; null without one. */
    Preset::CPresetsManager* presetsManager() const;

    // Skins (StandardGUI_Skins.cpp).
public:
    /** Reads the "Skin" resources of the GUI's container. */
    int InitSkins();
    ZCSkinsData& Skins();
    bool HasSkins() const;
    /** Applies that skin unless it is the applied one, names no skin or the GUI has no images;
        highlight states are kept, parameters refreshed, selection and tab order rebuilt. */
    virtual int UpdateSkin(const char* name);
    /** The requested skin's list and its chain of descriptions, oldest ancestor first. */
    virtual int SetSkin();
    virtual int UpdateFromSkinXML(const XML::CXMLElement* element, bool hide);
    virtual int Update_Controls_List_SkinXML(const XML::CXMLElement* element, bool hide);
    virtual int Update_Control_SkinXML(const XML::CXMLElement* element, bool hide);
    void UpdateXMLGroupActions(const XML::CXMLElement* element);
    void System_ExecuteSkinChange(const char* skin) override { UpdateSkin(skin); }
    /** The icon's cache file: eRMResNotFound without an icon (or images), else the cache file's
        code. */
    int GetPathToIconFile(ZCFixedStringBase& out);
protected:
    /** The list the GUI was built with: the default skin's. */
    ControlList& BuiltControlList() { return *fBuiltControlList; }
private:
    std::unique_ptr<ZCSkinsData> fSkins;

    // Event dispatch: selection, assign mode, mouse, wheel, drop, touch, pinch and keys
    // (standard/StandardGUI_Events.cpp; events/StandardGUI_Touch.cpp, StandardGUI_Mouse.cpp, StandardGUI_Keys.cpp).
public:
    using Event = PluginViewManager::ZCEventData;
    using TouchRecord = PluginViewManager::ZCTouchEvent;
    using SelectableList = std::vector<CSelectable*>;
    using Limits = ZURect<double>;
    static constexpr int32_t kHomeLevel = 3;
    static constexpr int32_t kSelectedLevel = 2;
    static constexpr int32_t kResetLevel = 0;
    /** One finger: the controls it captured (not owned), where it went down and where its last
        drag was applied (for a pinch, the last finger spread). */
    struct ZCTrackTouch {
        ControlList controls;
        ZCPoint2D<short> downLocation;
        ZCPoint2D<short> lastLocation;
        bool longPress = false;
    };
    using TouchMap = std::map<int32_t, ZCTrackTouch>;

    // Selection.
    /** The GUI's levels: home 3, selected 2, reset 0; its own range 0 to 3. */
    void SetSelectionLevels();
    /** With filter, the controls under the point first; hidden ones dropped; then, unless the
        event asks for no adjustment, the click's selection rules and the selected list. */
    void GetFilteredClickedList(SelectableList& clicked, bool filter, ZCPoint2D<short> point, Event* event);
    static void FilterHiddenClickedControls(SelectableList& clicked);
    /** The selected controls, the active one first, one per enabled link group. */
    ControlList FilterNotLinkedFromSelected() const;
    /** The selected controls (level above reset, shown) in list order; answers the active one. */
    ZCGUIControl* PrepareCurrSelectedList();
    const ControlList& GetSelectedControls() const { return fSelectedControls; }
    ZCGUIControl* GetActiveControl() const { return fActiveControl; }
    void AddUndoEventForSaveableSelectedControllers();
    virtual void UpdateSelectRect(Event& event);
    void UpdateControlsSelectionToSelectionRect(const Rect& rect, Event& event);
    int SelectControl(unsigned index);
    void DeSelectAllControls();
    void SetAssignMode(bool on);
    bool IsAssignMode() const { return fAssignMode; }
    void GetControlsForMacroAssign(ControlList& list, Event& event);
    /** Toggles the automatable controls under the mouse and reports each to the host. */
    int DoMouseDownAssignMode(Event& event);
    virtual void DoMouseDownAssignModeSelf(Event& event, ZCPoint2D<short> point) {
        (void)event;
        (void)point;
    }
    virtual void SetAssignModeSelf(bool on) { (void)on; }
    /** Tells the host that the control of that automation index was picked. */
    virtual void ReportAssignedControl(int automationIndex);

    // Mouse and wheel.
    int DoMouseDownBase(Event& event);
    int DoMouseMoveBase(Event& event);
    int DoMouseUpBase(Event& event);
    int DoMouseWheelBase(Event& event);
    virtual int DoMouseDown(Event& event);
    virtual int DoMouseMove(Event& event);
    virtual int DoMouseUp(Event& event);
    virtual int DoMouseWheel(Event& event);
    virtual void ModifyControlsOnMouseDown(Event& event, bool& hideCursor);
    virtual void ModifyControlsOnMouseDrag(Event& event);
    virtual void ModifyControlsOnMouseUp(Event& event);
    virtual void ModifyControlsOnMouseHover(Event& event);
    virtual void ModifyControlsOnMouseDraw(Event& event, ControlList& controls);
    virtual bool ModifyToolBarControlsOnMouseDown(Event& event, bool& hideCursor);
    virtual void ModifyToolBarControlsOnMouseUp(Event& event);
    /** The dropped text into the graph data of the first drop-enabled control under the mouse;
        -1 without data or for a registration without graph data. */
    virtual int DoDropFile(Event& event);
    virtual bool GetControlsDefaultHideMouse() const;
    bool IsToolbarButtonUnderMouse(Event& event, ZCFixedStringBase& name, bool includeHiddenAndDisabled);
    /** The coming mouse-up goes to the control that was pressed. */
    void SetCaptureMouseUpEvent() { fCaptureMouseUp = true; }
    bool GetCaptureMouseUpEvent() const { return fCaptureMouseUp; }
    ZCGUIControl* FindUpdatedControlForDraw(Event& event, long paramIndex, bool vertical);
    Buffer* InterpolateSkippedControlsForDraw(Event& event, long paramIndex, bool vertical);
    void MouseDelta_Calculate(ZCPoint2D<double>& delta, const ZCPoint2D<short>& point) const;
    /** With restrict and a two-axis control selected, the first larger axis (ties vertical)
        holds for the drag; else both locks clear. */
    void MouseDelta_RestrictToAxis(ZCPoint2D<double>& delta, bool restrict);
    /** A quarter of the delta when primary is held and every selected control allows it. */
    void MouseDelta_HighPrecision(ZCPoint2D<double>& delta, const bool& primary, const bool& secondary) const;
    void MouseDelta_ActiveControlChangeResolution(ZCPoint2D<double>& delta);
    void MouseDelta_GetActiveControlParamDeltas();
    void LimitsRect_Reset();
    /** Cuts the delta so that the group's lowest and highest states stay in 0..1000, then
        moves the rectangle by it. */
    static void LimitsRect_Update(ZCPoint2D<double>& delta, Limits& rect);
    Limits& LimitsOf(const Event& event);
    bool IsMouseDownInProgress() const { return fMouseDownInProgress; }
    bool IsSelectRectMode() const { return fSelectRectMode; }
    bool IsDrawMode() const { return fDrawMode; }
    bool IsTextInputPending() const { return fTextInputPending; }
    ZCGUIControl* GetCurrentToolbarControl() const { return fCurrentToolbarControl; }
    bool IsTextBoxOpen() const { return fTextBoxOpen; }

    // Touch and pinch.
    /** The records of one touch message (a packed array in the memory object). */
    virtual int DoTouch(Utils::ZCStMemObj& records, bool& handled);
    virtual int DoPinchGesture(Utils::ZCStMemObj& records, bool& handled);
    virtual int DoSingleTouch(TouchRecord& record, bool isDoubleTouch, bool& handled, Buffer*& chain);
    virtual int DoSingleTouchDown(TouchRecord& record, bool& handled, Buffer*& chain);
    virtual int DoSingleTouchMove(TouchRecord& record, bool& handled, Buffer*& chain);
    virtual int DoSingleTouchUp(TouchRecord& record, bool isDoubleTouch, bool& handled, Buffer*& chain);
    virtual int DoSingleTouchDownSelf(Event& event) {
        (void)event;
        return 0;
    }
    virtual int DoSingleTouchMoveSelf(Event& event) {
        (void)event;
        return 0;
    }
    virtual int DoSingleTouchUpSelf(Event& event) {
        (void)event;
        return 0;
    }
    virtual Buffer* DoSingleTouch_ControlDrag(ZCGUIControl* control, const ZCPoint2D<double>& delta, Limits* limits);
    virtual Buffer* DoSingleTouch_ControlUp(ZCGUIControl* control);
    void MouseDelta_ActiveControlChangeTouchResolution(ZCGUIControl* control, ZCPoint2D<double>& delta) const;
    /** Lifts every tracked finger. */
    virtual int ClearTouchEventsMap();
    const TouchMap& GetTouchMap() const { return fTouchMap; }
    bool IsFingerTracked() const { return !fTouchMap.empty(); }
    Event& GetEventRecord() { return fEventRecord; }

    // Keys and text.
    virtual int DoKey(Event& event, bool& handled);
    virtual int ModifyControlsOnKey(Event& event, bool& handled);
    virtual Buffer* ModifyControlsOnKeySelf(Event& event, bool& handled) {
        (void)event;
        (void)handled;
        return nullptr;
    }
    Buffer* PassEventToSelectedControls(Event& event, bool& handled);
    /** The in-place text box over the active control's value, until accepted or cancelled. 1. */
    int TrackTextInput(Event& event, bool fromValue);
    int SetControllerValueFromText(unsigned index, const ZCFixedStringBase& text, int& result);

private:
    void ForgetControlInEvents(const ZCGUIControl* control);
    /** Before the controls go: no finger, selection, active or tool-bar control is kept. */
    void ClearEventState();
    Buffer* chainInto(Buffer* chain, Buffer* next);
    void fillTouchEvent(const TouchRecord& record, Event& event, ZCPoint2D<short> delta);
    void sendDragToControls(Event& event, ZCPoint2D<double> delta, Buffer*& chain);
    int tabFromHighest(ENeighbors direction);

    ControlList fSelectedControls;
    ZCGUIControl* fActiveControl = nullptr;         // one of the controls
    ZCGUIControl* fCurrentToolbarControl = nullptr; // one of the toolbar controls
    TouchMap fTouchMap;
    Event fEventRecord;
    ZCTouchEventCorrelationAnalyzer fTouchAnalyzer;
    ZCPoint2D<short> fLastMousePoint;
    ZCPoint2D<short> fMouseDownPoint;
    Limits fLimits[2];
    bool fAxisLocked[2] = {false, false};
    double fRemainder[2] = {0, 0};
    std::size_t fAxisParams[2] = {0, 0};
    bool fMouseDownInProgress = false;
    bool fSelectRectMode = false;
    bool fTextInputPending = false;
    bool fCaptureMouseUp = false;
    bool fDrawMode = false;
    bool fAssignMode = false;
    int32_t fRectSelectionLevel = kHomeLevel;

public:
    // Plug-in C API and information selectors: control indices, selection counts, own name.
    /** The first place of the control order (within both order lists) holding the automation
        order's name at that index; the index unchanged without one. */
    int ConvertToAutomatedControlIndex(int index) const;
    /** The automation index of the most selected control of the list; -1 for none or while the
        GUI resource is not loaded. */
    virtual int GetSelectedController() const;
    /** The controls selected at levels 2 and 3; 0 while the GUI resource is not loaded. */
    virtual int GetNumSelectedControllers() const;
    void SetName(const char* name) { fName = name; }

    // Developer edit modes (StandardGUI_EditModes.cpp).
public:
    CQuarviEditModes_X& EditModes() { return fEditModes; }
    /** The algorithm's "IsQuarviEditModeEnabled"; false without an algorithm. */
    bool IsEditModeEnabled() const;

private:
    CQuarviEditModes_X fEditModes{this};

    // Cursor and screens, the MIDI popup, the about box and the last mouse point
    // (events/StandardGUI_Cursor.cpp, ios/StandardGUI_AboutBox.cpp).
public:
    /** The screens in pixels, each shrunk by 2 on every side, their centres, and the first
        whose shrunk rectangle holds the cursor (-1: none, or no view). */
    void UpdateGlobalDevicesRec(const Event& event);
    const std::vector<ZURect<int>>& GetScreenRects() const { return fScreenRects; }
    const std::vector<ZCPoint2D<int>>& GetScreenCentres() const { return fScreenCentres; }
    int GetScreenIndex() const { return fScreenIndex; }
    /** True while the cursor is hidden: an endless drag keeps the cursor on its screen. */
    virtual bool ShouldCenterMousePositionOnScreenLimits() const { return IsCursorHidden(); }
    /** A point off every screen moves the cursor to the centre of the noted screen and
        becomes the cursor's position in view points. */
    virtual void CenterMousePositionOnScreenLimits(const Event* event, ZCPoint2D<short>& point) const;
    /** The cursor to the control's (else the active control's) release point, or to the
        mouse-down point without one; then shown. */
    void ShowAndCenterCursor(const Event& event, const ZCGUIControl* control);
    bool IsCursorHidden() const;
    /** True when a press other than a secondary click opens the control's MIDI menu. */
    virtual bool CustomDisplayMidiMenu(Event& event) {
        (void)event;
        return false;
    }
    /** The wheel's group limits: the states of the selected controls' registrations that the
        wheel moves, then LimitsRect_Update. */
    void LimitsRectMouseWheel(const Event& event, ZCPoint2D<double>& delta, bool hasHorizontal, bool hasVertical);
    /** No acceleration here: the delta stays. */
    virtual void AccelerateMouseWheel(ZCPoint2D<double>& delta) { (void)delta; }
    /** Where the dispatch measured its last drag step. */
    ZCPoint2D<short> GetLastMousePoint() const { return fLastMousePoint; }
    /** The about box: the about image of the GUI's container and ten lines naming the
        plug-in, its version, the shell, the library, the process and the maker. */
    void System_ExecuteAbout() override;
    ZCFixedString<255> GetQuarviLibNameForAboutBox() const;
    /** The process code's width: 64, unless a network-shell component's host answers 32. */
    int GteNumBitsOfProcessCodeArch() const;

private:
    /** The press opens the control's MIDI menu instead of reaching it. */
    bool WantsMidiMenu(const ZCGUIControl& control, Event& event);
    ZCPoint2D<int> ViewToGlobal(const Event* event, ZCPoint2D<short> point) const;

    std::vector<ZURect<int>> fScreenRects;
    std::vector<ZCPoint2D<int>> fScreenCentres;
    int fScreenIndex = -1;
};

} // namespace qrQuarviV12_6_0_140
