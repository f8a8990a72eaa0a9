#pragma once
// The developer edit modes of a standard GUI: the chord-opened menu of developer tools, the
// active GUI editor that takes the GUI's mouse events, the overlays drawn over the GUI, and
// the description dumps. They run only while "IsQuarviEditModeEnabled" is on.

#include <cstdint>
#include <memory>
#include <vector>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/ResHandles.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/foundation/utils/ZCPoint2D.h"

namespace platform {
class View;
}

namespace qrQuarviV12_6_0_140 {

class CStandardGUI_X;
class cALGORITHM;
class ZCGUIEditor;
class ZCStaticText;
struct QuarviComponentInfo;
struct ZSMenu;
namespace PluginViewManager {
class ZCEventData;
struct ZCMenuItemInfo;
} // namespace PluginViewManager
namespace qrGS {
class ZCGraphicStreamBinaryWriter;
}
namespace XML {
class CXMLElement;
}

/** Owns the active editor and the mouse-position box; the GUI and the algorithm are not owned.
    Main thread. */
class CQuarviEditModes_X {
public:
    using Event = PluginViewManager::ZCEventData;
    using Writer = qrGS::ZCGraphicStreamBinaryWriter;
    using VariantList = std::vector<QuarviComponentInfo>;

    /** The commands of the menu; an item carries its number as user data. */
    enum EEditModes : int32_t {
        kNoMode = 0,
        kTabMaker = 1,
        kGUIEditor = 2,
        kPageTableMaker = 3,
        kOneControlPerPageMaker = 4,
        kDumpGUI = 5,
        kDumpParams = 6,
        kDumpPresets = 7,
        kDumpDefaultPageTables = 8,
        kShowMousePosition = 14,
        kLoadPreset = 15,
        kSavePreset = 16,
        kChangeSkin = 17,
        kDumpGraphicStreams = 18,
        kReportParams = 26,
        kReportAutomationControls = 27,
        kReportGUIControls = 28,
        kCopyInstanceName = 29,
        kWriteCommandsHelp = 30,
        kDumpKeyValues = 32,
    };
    /** Menu ids of the items. */
    static constexpr int16_t kMainMenuId = 1000;
    static constexpr int16_t kDumpXMLMenuId = 2000;
    static constexpr int16_t kToolbarMenuId = 5000;
    static constexpr int16_t kSkinMenuId = 6000;
    static constexpr int16_t kFirstXMLLineId = 7000;
    static constexpr int16_t kRedisMenuId = 8000;
    static constexpr const char* kEnabledKey = "IsQuarviEditModeEnabled";

    /** The view the file prompts present over; without one the GUI's plug-in view serves. */
    explicit CQuarviEditModes_X(CStandardGUI_X* gui = nullptr, const platform::View* view = nullptr);
    ~CQuarviEditModes_X();
    CQuarviEditModes_X(const CQuarviEditModes_X&) = delete;
    CQuarviEditModes_X& operator=(const CQuarviEditModes_X&) = delete;

    void SetGUI(CStandardGUI_X* gui, cALGORITHM* algorithm);
    CStandardGUI_X* GetGUI() const { return fGUI; }
    cALGORITHM* GetAlgorithm() const { return fAlgorithm; }
    /** The algorithm's "IsQuarviEditModeEnabled" (false without an algorithm). */
    static bool IsEnabled(const cALGORITHM* algorithm);
    /** Shift and Secondary held, Alt not; Primary is not looked at. */
    static bool IsMenuChord(const Event& event);

    // Mouse (each answers whether it took the event).
    bool DoMouseDown(Event* event);
    bool DoMouseMove(Event* event);
    bool DoMouseUp(Event* event);

    // The menu.
    /** Builds, shows and runs the menu; 0. */
    int ActivateEditMode(Event* event, bool& modeActive, bool& menuShown);
    /** Fills the menu (a new one when none is being built) for the event's mouse location. */
    void PopupMenu_PrepareEditModes(Event* event);
    /** Shows the menu, runs the choice and disposes the menu. */
    void PopupMenu_DoEditModes(Event* event);
    /** The command of the chosen item; items without one set the mode to 0. */
    void RunCommand(const PluginViewManager::ZCMenuItemInfo& chosen, Event* event);
    /** The menu while it is being built and shown; null otherwise. */
    ZSMenu* GetEditModesMenu() const { return fMenu; }
    void DisposeEditModesMenu();
    /** The text after the first double quote of a line holding "Param Name", up to the next
        one; false for a null line or one without "Param Name". */
    static bool ExtractParamNameFromXMLmenuString(const char* line, ZCFixedString<63>& name);

    // Overlays.
    int GetDrawInstructions(Writer& writer);
    void GetTextBoxDrawInstructions(Writer& writer, ZCStaticText* text);
    void MouseInfo_GetDrawInstructions(Writer& writer);
    void PageTable_GetDrawInstructions(Writer& writer);
    void TabMapMaker_GetDrawInstructions(Writer& writer);
    void MouseInfo_ToggleOnOff();
    /** The box follows the point, kept inside the GUI, and shows its unclamped coordinates. */
    void MouseInfo_UpdatePosition(ZCPoint2D<short> point);
    ZCStaticText* GetMouseInfoBox() const { return fMouseInfo.get(); }

    void SetModes(int32_t mode) { fMode = mode; }
    int32_t GetModes() const { return fMode; }
    ZCGUIEditor* GetActiveEditor() const { return fEditor.get(); }
    bool IsPageTableViewOn() const { return fPageTableView; }
    bool IsTabMapViewOn() const { return fTabMapView; }
    ZCPoint2D<short> GetLastMousePoint() const { return fLastMousePoint; }

    // The host's GUI-editor bridge; without a running GUI maker Move and Resize do nothing.
    void EnterGUIEditorMode();
    void ExitGUIEditorMode();
    void SetGUIEditorMode_Move();
    void SetGUIEditorMode_Resize();

    // Dumps (EditModesDumps.cpp, EditModesPageTables.cpp).
    /** The XML save prompt proposing the name. On acceptance the chosen file (in the Library
        folder) is created when missing, an existing one keeping its contents until a dump
        replaces it whole; 0 or the creation's code; -2 when declined. */
    int GetFileFromUser(FM::ZCStPath& path, const ZCFixedStringBase& defaultName);
    /** The data save prompt; 0 with the path on acceptance, -2 when declined; creates nothing. */
    int GetDataFileFromUser(FM::ZCStPath& path, const ZCFixedStringBase& defaultName);
    /** The writers answer 0 or the failure's code; an invalid path writes nothing (-2). */
    int OutputToXML_GUI(const FM::ZCStPath& path);
    int OutputToXML_Params(const FM::ZCStPath& path);
    int OutputToXML_Presets(const FM::ZCStPath& path);
    int OutputToXML_DefaultPageTables(const FM::ZCStPath& path);
    /** Asks for the file of dump command 5 to 8 under its default name and writes it there. */
    int DumpXMLDescription(int32_t command);
    /** All plug-in values as JSON into "<name>/<name>.key-value.json" of the desktop folder. */
    int DumpKeyValues();
    /** The GUI's drawing with and without remarks, and the graph data, through the GUI's
        graphic-stream dump. */
    int DumpGraphicStreams();
    /** The setups' values of every parameter as text into a file the user names. */
    int Dump_Params();

    /** The variants of the plug-in's "ProcessXML" 1001 resource, one per listed process code. */
    int PreparePageTablesPlugIDList(VariantList& list);
    /** The same from a parsed process description; `own` gives the versions and the path. The
        tree's own error, or -6003 for a tree without elements. */
    static int CollectVariants(const XML::CXMLElement& tree, const QuarviComponentInfo& own, VariantList& list);
    int WriteDefaultPageTablesPageTableLayoutsToXML(XML::CXMLElement* root, const VariantList& list);
    int WriteDefaultPageTablesPluginListToXML(XML::CXMLElement* root, const VariantList& list);
    /** The channel layout that the fourth character of the code names; always 0. */
    static int IOSubtypeNamingConvention(ZCFourCC code, ZCFixedStringBase& naming);
    /** The variant's sub-type, stepped by 2 through the letters and digits for native types. */
    static ZCFourCC PlugInCodeOf(const QuarviComponentInfo& variant);

    /** Opens the resource container "<base>gui.<extension>" beside the path, when it exists. */
    static int AttachEditModeResContainer(const FM::ZCStPath& path, ZTResContainerType*& container);
    /** Writes that container back and closes it, when its file exists. */
    static int DetachEditModeResContainer(const FM::ZCStPath& path, ZTResContainerType*& container);

private:
    int askForFile(FM::ZCStPath& path, const ZCFixedStringBase& defaultName, bool xml);
    const platform::View* dialogView() const;
    void startEditor(int32_t command);
    void endEditor();
    void addEditorItems();
    void addControlLines(Event* event);
    void addRedisItems();
    void changeSkin(const char* name);
    void textCommand(const char* command);

    CStandardGUI_X* fGUI = nullptr;
    cALGORITHM* fAlgorithm = nullptr;
    ZCPoint2D<short> fLastMousePoint{0, 0};
    std::unique_ptr<ZCGUIEditor> fEditor;
    std::unique_ptr<ZCStaticText> fMouseInfo;
    int32_t fMode = kNoMode;
    bool fPageTableView = false;
    bool fTabMapView = false;
    ZSMenu* fMenu = nullptr;
    const platform::View* fView;
};

} // namespace qrQuarviV12_6_0_140
