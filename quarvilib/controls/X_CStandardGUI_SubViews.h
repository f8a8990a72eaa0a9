#pragma once
// The standard plug-in GUI with sub-views: it builds the runtime sub-views and batches from the
// GUI description, receives the creation pass, and shows or hides whole sub-views by putting
// their clones into, or taking them out of, its control list.

#include <cstdint>
#include <map>
#include <vector>

#include "quarvilib/controls/GUIXMLReader.h"
#include "quarvilib/gui/CStandardGUI_X.h"

namespace qrQuarviV12_6_0_140 {

class ZCControlsBatch;
class ZCSubView;

/** The control list holds the GUI's own controls, then those of the sub-views shown. A path's
    first index selects a top-level sub-view, each further one a child. GUI thread only. */
class X_CStandardGUI_SubViews : public CStandardGUI_X, public GUIXML::ZISubViewCallbacks {
public:
    X_CStandardGUI_SubViews(ZTResContainerType*& container, const char* name);
    /** Hides every sub-view, then deletes sub-views and batches. */
    ~X_CStandardGUI_SubViews() override;

    // Building, in the order the GUI's initialisation calls them.
    /** One runtime sub-view tree per top-level description, then one runtime batch per batch. */
    void InitializeSubViews(const GUIXML::ZCReader& reader) override;
    /** The batch rectangles from the template list; room in the control list for every control. */
    void PrepareControlsBatches() override;
    /** Counts the own controls, then runs the creation pass with this GUI as the callbacks. */
    void CreateSubViewsControls(GUIXML::ZCReader& reader) override;
    /** The GUI's own status; the sub-views finish their clones and build their name maps. */
    int FinishCreate() override;
    void Dispose() override;
    void RemoveSubViews() override;
    void RemoveControlsBatches() override;

    // Showing and hiding; an empty path means every top-level sub-view.
    /** 0, or -19 for an index out of range below the top level; the selection is rebuilt after. */
    int AddSubViewControls(const SubViewPath& path) override;
    /** 0; an index out of range removes nothing. */
    int RemoveSubViewControls(const SubViewPath& path) override;
    /** Hides the old path and shows the new one; nothing for equal paths. */
    int ReplaceSubView(const SubViewPath& oldPath, const SubViewPath& newPath) override;
    int AddSubViewControlsBatches(const ZCSubView* subView);
    int RemoveSubViewControlsBatches(const ZCSubView* subView);

    // Lookups.
    /** Entry `control` of row `instance` of the sub-view at the path; null when out of range. */
    ZCGUIControl* GetSubViewControlPtr(uint64_t instance, uint64_t control, const SubViewPath& path) const override;
    /** -1 without that control, -19 when its lead index is out of range; else 0. */
    int GetSubViewLeadParamID(uint64_t instance, uint64_t control, const SubViewPath& path, unsigned long& id) const;
    /** Column and row of the instance under (x, y), all ones outside; 0, or -19. */
    int GetBatchIndex(const SubViewPath& path, short x, short y, uint32_t& column, uint32_t& row) const;
    /** The control list plus every sub-view's rows times the length of its first row. */
    unsigned long GetNumGUIControllers() const override;
    /** The sub-views' clones first (after FinishCreate), then the GUI's own controls. */
    ZCBaseControl* GetControlPtrByName(const char* name) const override;
    using CStandardGUI_X::SetControlHighlightInfo;
    /** Hands the flags to an own control; -5016 for an index past the own controls. */
    virtual int SetControlHighlightInfo(unsigned index, bool select, bool highlight);
    int AddNewControl(ZCGUIControl* control, bool rebuild) override;
    int DeleteControl(ZCGUIControl* control, bool rebuild) override;
    /** An own control by index; null past the own controls or the list. */
    virtual ZCGUIControl* GetControlPtrControlIndex(int index) const;
    virtual ZCGUIControl* GetSubViewsControlPtrByName(const char* name) const;
    unsigned long GetNumGUIOwnControllers() const override { return CStandardGUI_X::GetNumGUIOwnControllers(); }

    // The creation pass, handed to the description's runtime sub-view.
    int64_t OnFixWindowPos(const GUIXML::ZSSubView& subView, void* data) override;
    ZCBaseControl* OnCreateControl(const GUIXML::ZSSubView& subView, const char* postfix, uint64_t instance,
                                   uint64_t control, ZCBaseControl* templateControl, void* data) override;
    int64_t MoveControl(const GUIXML::ZSSubView& subView, uint64_t instance, uint64_t control,
                        ZCBaseControl* created) override;

    /** Enters each control's name with 0; -1 when a name came twice (entered once), else 0. */
    int CreateMapTemplateControlNameToData(const std::vector<ZCGUIControl*>& controls);

    const std::vector<ZCSubView*>& GetSubViews() const { return m_SubViews; }
    const std::vector<ZCControlsBatch*>& GetControlsBatches() const { return m_ControlsBatches; }
    unsigned long GetNumOwnControls() const { return m_NumOwnControls; }
    const std::map<ZCFixedString<63>, int32_t>& GetTemplateNames() const { return m_TemplateNames; }

private:
    const ZCSubView* topLevel(const SubViewPath& path) const;
    void rebuildSelection();

    std::vector<ZCSubView*> m_SubViews; // owned
    unsigned long m_NumOwnControls = ~0ul;
    std::vector<ZCControlsBatch*> m_ControlsBatches; // owned
    std::map<ZCFixedString<63>, int32_t> m_TemplateNames;
};

} // namespace qrQuarviV12_6_0_140
