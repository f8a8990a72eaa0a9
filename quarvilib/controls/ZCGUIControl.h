#pragma once
// The base of every visible plug-in control: rectangle, class, images per selection state,
// page, groups, dependents, disabled and hidden state, redraw bookkeeping, event handling and
// its GUI-XML description.

#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "quarvilib/controls/ZCBaseControl.h"
#include "quarvilib/foundation/utils/CSelectable.h"
#include "quarvilib/foundation/utils/ZCRGBAColor.h"
#include "quarvilib/gui/events/CDrawable.h"
#include "quarvilib/gui/events/ZCMouseHover.h"
#include "quarvilib/gui/ios/ZCBaseImage.h"
#include "quarvilib/gui/ios/ZCBaseImageVector.h"
#include "quarvilib/gui/ios/ZCNeedToDrawListener.h"
#include "quarvilib/params/meters/Relaxed.h"

namespace qrQuarviV12_6_0_140 {

class CStandardGUI_X;
class CControlPopupMenuHandler;
class ZCAnimation;
class ZCPopupMenu;
class MidiParamController;
namespace PluginViewManager {
class ZCEventData;
}

/** Belongs to one standard GUI (not owned), which creates it, resolves names for it and
    executes the buffer chains its handlers answer. GUI thread only: a debug build asserts that
    every handler and update runs on the thread that made the control; changes from other
    threads (host automation, MIDI) reach it through the parameters. */
class ZCGUIControl : public ZCBaseControl,
                     public CSelectable,
                     public CDrawable,
                     public ZCMouseHover,
                     public ZCNeedToDrawListener {
public:
    using Event = PluginViewManager::ZCEventData;
    using Rect = ZURect<short>;
    using Point = ZCPoint2D<short>;
    enum EDirection : int32_t { eNone = -1, eToggle = 0, eVertical = 1, eHorizontal = 2, eOmni = 3 };
    enum EDisableMode : int32_t { eWhenRequested = 0, eWhenAllDisabled = 1 };
    enum ESelectionSlot : int { eIdle = 0, eAutomated, eSelected, eActive, eDisabled, eHover, kNumSelectionSlots };
    static constexpr int kDragStartThreshold = 3;
    static constexpr int kDiscreteDragUnits = 96;

    explicit ZCGUIControl(CStandardGUI_X* owner = nullptr);
    /** Every field but the hover settings, the animations and the groups. */
    ZCGUIControl(const ZCGUIControl& other);
    ZCGUIControl& operator=(const ZCGUIControl&) = delete;
    ~ZCGUIControl() override;
    ZCBaseControl* Clone() const override { return new ZCGUIControl(*this); }

    // Finishing.
    /** Resolves dependents and father, sets the drag factor, selection 0, then the hook. */
    int FinishCreate() override;
    void RegisterWithAnimations();
    virtual bool IsCyclicControl() const;

    // Geometry.
    virtual void Move(short x, short y);
    virtual void Resize(short width, short height);
    virtual Rect GetBounds() const { return GetDrawableRect(); }
    virtual Rect GetRectSelf(const Rect* rect) const { return rect != nullptr ? *rect : GetDrawableRect(); }
    virtual Rect GetImageRect() const;
    virtual Rect GetValueRect() const;
    virtual Rect GetValueRectSelf(const Rect& rect) const { return rect; }
    virtual Rect GetMovementRect() const { return fAlphaSelection.GetPositionRect(); }
    bool IsPointInsideMovementRect(Point point) const;
    virtual Rect GetMouseDragRect() const { return Rect{0, 0, 500, 500}; }
    virtual Point CalcRelativeClickPoint(Point point) const;

    // Visibility and disabling.
    void Show() override;
    void Hide() override;
    virtual void SetDisabled();
    virtual void ClearDisabled();
    virtual bool IsDisabled() const { return fDisabled; }
    virtual bool ShouldDisableGUIControl(int64_t key) const;
    bool IsAllRegisteredParamsDisabled() const;
    void UpdateDisabledMode(int64_t key) override;
    int SetControlFlag(const char* name, bool on) override;

    // Value display.
    void UpdatePointer(int64_t key) override;
    virtual void UpdatePointerSelf(int64_t key) { (void)key; }
    virtual int64_t WhichParamIndexCanEnterText() const;
    void RemoveDrawAttributesForParam(unsigned long paramIndex);
    virtual bool GetValueWinText(ZCFixedStringBase& text) const;

    // Selection, hover and redraw.
    virtual void SetControlHighlightInfo(bool select, bool highlight);
    ZCBaseImage* GetSelectionBitmap();
    int16_t GetSelectionBitmapResID();
    int16_t GetHoverImageID();
    bool IsMouseOver() const { return fMouseOver; }
    void SetMouseOver(bool over) { fMouseOver = over; }
    CSelectable* FindNextHighestSelectable(ENeighbors direction) const override;
    void ClearMouseHover() override { ZCMouseHover::ClearMouseHover(); }
    void SetNeedToRedrawControl() override;
    /** Also from a host thread (a toolbar text it changes) while the GUI draws. */
    virtual void SetNeedToRedrawControlOnly() { fRedrawCounter = 2; }
    /** One step down in one atomic step: a request that comes meanwhile is not lost. */
    virtual void UpdateRedrawControl() {
        fRedrawCounter.update([](int32_t counter, int32_t) { return counter > 0 ? counter - 1 : 0; }, 0);
    }
    virtual bool NeedToRedrawControl();
    virtual void SetBkgColor(const ZCRGBAColor& color);

    // Automation gestures.
    void Touch();
    void Release();

    // Mouse, touch, keys and text: each answers the chain of host buffers of its changes.
    virtual Buffer* MouseDown(Event& event, ZURect<double>& valueRange, bool& track);
    virtual Buffer* MouseDrag(Event& event, double dx, double dy, ZURect<double>& valueRange);
    virtual Buffer* MouseUp(Event& event);
    virtual Buffer* MouseWheel(Event& event, double dx, double dy, ZURect<double>& valueRange);
    virtual Buffer* MouseDraw(Event& event, double dx, double dy, ZURect<double>& valueRange);
    virtual Buffer* MouseOver(Event& event, bool entering, bool out);
    virtual void ChangeCursor(Event& event, bool entering, bool out);
    virtual Buffer* TouchDown(Event& event, ZURect<double>& valueRange, bool& track);
    virtual Buffer* TouchDrag(Event& event, double dx, double dy, ZURect<double>& valueRange);
    virtual Buffer* TouchUp(Event& event);
    virtual Buffer* TouchLongDown(Event& event) {
        (void)event;
        return nullptr;
    }
    virtual Buffer* TouchPinchGesture(double horizontal, double vertical);
    virtual Buffer* HandleKeyEvent(Event& event, bool& handled, bool& changed);
    virtual bool CanEnterText() const;
    virtual bool CanExecuteImmediately() const { return CanEnterText(); }
    const ZCFixedString<127>& GetAcceptableCharactersForTextEntry() const { return fAcceptableCharacters; }
    Buffer* EnterText(const char* text, int& result);
    virtual Buffer* EnterTextSelf(const char* text, int& result);
    virtual bool ShouldIgnoreMouseRightClick(const Event& event) const;
    virtual bool ShouldAcceptMouseWheelEvent() const { return false; }
    virtual bool ControlHandlesMultiSelect() const { return false; }

    // Mouse deltas.
    virtual double ConvertMouseDeltaFromPixelsToState(double pixels, double& remainder, std::size_t registration,
                                                      int16_t range) const;
    void GetControllerAxes(bool& vertical, bool& horizontal) const;
    bool IsControllerOnTwoAxes() const;
    bool DoesControlSupportHighPrecision(bool allowTwoAxes) const;
    virtual std::pair<double, double> GetTouchDelta(Point a, Point b) const;
    static bool AreAnyModifiersPressed(const bool* modifiers);
    virtual Point GetCursorPosOnRelease() const { return fReleasePosition; }

    // Hit tests.
    bool IsPointInside(Point point, const Event* event) { return IsPointInsideSelf(point, event); }
    bool IsInside(Point point);
    bool DoYouIntersect(const Rect& rect, const Event* event);
    bool AnalyzeIfSelectRectTouchesAlphaSelection(const Rect& rect, const Rect* controlRect);
    bool IsRegisteredToType(ERegisterType type) const;

    // XML.
    int ReadFromXMLWithAlg(const XML::CXMLElement* element, cALGORITHM* algorithm, bool asController) override;
    void ReadFromXMLParameterList_Registration(const XML::CXMLElement* element,
                                               ZCParamRegistrationData& registration) override;
    XML::CXMLElement* WriteToXMLWithAlg(XML::CXMLElement* element, cALGORITHM* algorithm) override;
    virtual int UpdateFromXMLWithAlg(const XML::CXMLElement* element, cALGORITHM* algorithm, bool hide);
    virtual int ReadFromXMLCustom(const XML::CXMLElement* element);
    virtual void WriteFromXMLAdditionalBitmapListSelf(XML::CXMLElement* element) { (void)element; }
    virtual void ReadFromXMLAdditionalBitmapListSelf(const XML::CXMLElement* element) { (void)element; }
    virtual void UpdateXMLAdditionalBitmapListSelf(const XML::CXMLElement* element) { (void)element; }

    // Fields.
    CStandardGUI_X* GetOwnerGUI() const { return fOwner; }
    const ZCFixedString<31>& GetClassType() const { return fClassType; }
    void SetClassType(const char* type) { fClassType = type; }
    int32_t GetPage() const { return fPage; }
    int32_t GetDirection() const { return fDirection; }
    int32_t GetDisableMode() const { return fDisableMode; }
    void SetDisableMode(int32_t mode) { fDisableMode = mode; }
    uint32_t GetMaxSelection() const { return fMaxSelection; }
    double GetDragFactor() const { return fDragFactor; }
    int32_t GetRedrawCounter() const { return fRedrawCounter; }
    /** The rectangle of the description ("ControlRect" and its offsets), not of later moves. */
    const Rect& GetDescribedRect() const { return fDescribedRect; }
    void SetDescribedRect(const Rect& rect) { fDescribedRect = rect; }
    const Rect& GetGeneralRect(int which) const { return which == 1 ? fGeneralRect1 : fGeneralRect2; }
    ZCGUIControl* GetFatherControl() const { return fFatherControl; }
    const ZCFixedString<63>& GetFatherControlName() const { return fFatherControlName; }
    const std::vector<ZCGUIControl*>& GetDependents() const { return fDependents; }
    const std::vector<ZCGUIControl*>& GetDrawDependents() const { return fDrawDependents; }
    const std::vector<ZCFixedString<63>>& GetDependentNames() const { return fDependentNames; }
    const std::vector<ZCFixedString<63>>& GetGroups() const { return fGroups; }
    ZCBaseImageVector& BackgroundImages() { return fBackgroundImages; }
    ZCBaseImageVector& ForegroundImages() { return fForegroundImages; }
    ZCBaseImageVector& SelectionImages() { return fSelectionImages; }
    ZCBaseImageVector& SequenceImages() { return fSequenceImages; }
    ZCBaseImage& AlphaSelectionImage() { return fAlphaSelection; }
    ZCBaseImage& ScaleMarksMask() { return fScaleMarksMask; }
    bool HasControlColor() const { return fHasControlColor; }
    const ZCRGBAColor& GetControlColor() const { return fControlColor; }
    const std::vector<Rect>& GetColorRects() const { return fColorRects; }
    const std::vector<std::pair<ZCAnimation*, ZCParamRegistrationData*>>& GetAnimations() const { return fAnimations; }
    bool IsDragDropRunning() const { return fDragRunning; }
    void SetIgnoreNextMouseDown(bool on) { fIgnoreNextMouseDown = on; }
    void SetIgnoreNextMouseUp(bool on) { fIgnoreNextMouseUp = on; }
    void SetClickOnlyInside(bool on) { fClickOnlyInside = on; }

protected:
    // Hooks: each answers its own chain, joined behind the handler's.
    virtual Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track);
    virtual Buffer* MouseDragSelf(Event& event, ZURect<double>& valueRange, double dx, double dy);
    virtual Buffer* MouseUpSelf(Event& event);
    virtual Buffer* MouseWheelSelf(Event& event, ZURect<double>& valueRange, double dx, double dy);
    virtual Buffer* MouseDrawSelf(Event& event, ZURect<double>& valueRange, double dx, double dy);
    virtual Buffer* MouseOverSelf(Event& event, bool entering, bool out);
    virtual Buffer* KeySelf(Event& event, bool& handled);
    virtual bool IsPointInsideSelf(Point point, const Event* event);
    virtual bool DoYouIntersectSelf(const Rect& rect, const Event* event);
    void SetSelectionSelf() override {}

    /** Joins `next` behind `chain` through the owner GUI. */
    Buffer* Join(Buffer* chain, Buffer* next) const;
    /** Asserts (debug builds) that the caller runs on the GUI thread. */
    void AssertGUIThread() const;

private:
    bool reactsToPrimaryFreeDrag(ZCParamRegistrationData& registration, double delta, ERegisterType type,
                                 const bool* modifiers, Buffer*& chain, bool wheel);
    Buffer* wheelStep(ZCParamRegistrationData& registration, double delta, ERegisterType type, const bool* modifiers);
    const ZCParamRegistrationData* firstDragRegistration() const;
    void touchMatching(const bool* modifiers);
    bool hasAnyRegistrationFlag(ERegisterType type) const;
    void moveDescribedRect(short dx, short dy);
    void applyVisibilityAfterSkin(bool hide);
    // XML parts.
    void readImageList(const XML::CXMLElement& element);
    void readBitmapList(const XML::CXMLElement& element);
    void readSelectionImages(const XML::CXMLElement& element);
    void readAdditionalImages(const XML::CXMLElement& element);
    void updateBitmapList(const XML::CXMLElement& element);
    void updateParameterList(const XML::CXMLElement& element, cALGORITHM* algorithm);
    void readDependents(const XML::CXMLElement& element);
    void joinGroup(const XML::CXMLElement& element);
    void applyRectOffsets(const XML::CXMLElement& element);
    XML::CXMLElement* newBitmapListElement();

    CStandardGUI_X* fOwner;
    std::thread::id fGUIThread = std::this_thread::get_id();
    bool fDisabled = false;
    bool fMouseOver = false;
    uint8_t fHighlightLevel = 0;
    bool fIgnoreNextMouseUp = false;
    bool fIgnoreNextMouseDown = false;
    bool fClickOnlyInside = false;
    double fMouseUpStep = 1.0;
    double fDragFactor = 1.0;
    int32_t fPage = 0;
    Relaxed<int32_t> fRedrawCounter{0};
    uint32_t fMaxSelection = 0;
    ZCFixedString<31> fClassType;
    ZCFixedString<63> fFatherControlName;
    ZCGUIControl* fFatherControl = nullptr;
    std::vector<ZCGUIControl*> fDependents;
    std::vector<ZCGUIControl*> fDrawDependents;
    std::vector<ZCFixedString<63>> fDependentNames;
    std::vector<ZCFixedString<63>> fDrawDependentNames;
    ZCBaseImageVector fBackgroundImages;
    ZCBaseImageVector fForegroundImages;
    ZCBaseImageVector fSelectionImages;
    ZCBaseImage fAlphaSelection;
    ZCBaseImage fScaleMarksMask;
    ZCBaseImageVector fSequenceImages;
    int32_t fDirection = eNone;
    Point fLastOpaquePixel{-1, -1};
    Point fReleasePosition{0, 0};
    ZCFixedString<127> fAcceptableCharacters{"0123456789.+-"};
    Rect fDescribedRect{};
    Rect fGeneralRect1;
    Rect fGeneralRect2;
    bool fDragRunning = false;
    int32_t fDisableMode = eWhenRequested;
    double fValueAtMouseDown = 0;
    bool fValueChangedByDrag = false;
    bool fHasControlColor = false;
    ZCRGBAColor fControlColor{0, 0, 0, 255};
    std::vector<Rect> fColorRects;
    std::vector<std::pair<ZCAnimation*, ZCParamRegistrationData*>> fAnimations; // not owned
    std::vector<ZCFixedString<63>> fGroups;

public:
    // Standard GUI: the drag direction a control class starts with, and drawing on top.
    void SetDirection(int32_t direction) { fDirection = direction; }
    /** Drawn once more above every other control in a full redraw. */
    virtual bool ShouldDrawTopmost() const { return false; }

    // Batch clones: dependents inside one instance refer to each other's clones.
    /** Appends the postfix to every dependent name not resolved yet. */
    void AppendToDependentNames(const char* postfix);

    // Drop targets and their hover timer, the MIDI popup menus, and drawing
    // (ZCGUIControl_DragDrop.cpp, ZCGUIControl_Drawing.cpp).
public:
    using Writer = qrGS::ZCGraphicStreamBinaryWriter;
    static constexpr int16_t kMIDIMenuID = 14;
    static constexpr int16_t kIdleFromFileResID = -100;
    /** The drag values of the first "Drag" registration; the defaults without one. */
    sDragDropValues GetDragDrop_DragValues() const;
    void SetDragDrop_DragValues(unsigned long paramIndex, int32_t dragID, int32_t group);
    void SetDragDrop_DropValues(unsigned long paramIndex, int32_t group, int16_t highlightImage, int16_t hoverImage);
    virtual void DragDropStart(Event& event);
    /** Switches the drop image and arms the hover timer while inside; a delay of 0 sets the
        value on every move. */
    virtual Buffer* DragDropMove(Event& event);
    /** Drops the drag identifier into the target slot; the drop state is reset in any case. */
    virtual Buffer* DragDropStop(Event& event);
    /** The hover timer's tick: the drop registration's value is set (refCon: the control). */
    static void SetOnHoverCallback(int64_t refCon);
    int16_t GetDropImage() const { return fDropImage; }
    bool IsHoverTimerRunning() const { return fHoverTimerRunning; }
    ZCParamRegistrationData* GetDropRegistration() const { return fDropRegistration; }
    /** The MIDI learn menu (or, with "CanAttachToRTMIDI", the real-time MIDI menu); 0. */
    virtual int DoControlPopupMenuSelf(Event& event);
    virtual int DoRTMidiControlPopupMenu(Event& event);
    int SetRTMidiPopupMenu(ZCPopupMenu& menu, MidiParamController& controller, bool assigned);
    /** The text of the lead parameter's first controller; empty without one. */
    ZCFixedString<255> GetMidiControlID(MidiParamController& controller) const;

    int GetDrawInstructions(Writer& writer) override;
    virtual int GetDrawInstructionsBkgColor(Writer& writer);
    virtual int GetDrawInstructionsParamsData(Writer& writer);
    virtual int GetDrawInstructionsParamBitmapWindow(Writer& writer, ZCParamRegistrationData& registration);
    virtual int GetDrawInstructionsParamValueWindow(Writer& writer, ZCParamRegistrationData& registration);
    virtual int GetDrawInstructionsParamUnitsWindow(Writer& writer, ZCParamRegistrationData& registration);
    virtual int GetDrawInstructionsParamLabelWindow(Writer& writer, ZCParamRegistrationData& registration);
    virtual int GetDrawInstructionsParamGraphWindow(Writer& writer, ZCParamRegistrationData& registration);
    virtual int GetDrawInstructionsSelectionBitmap(Writer& writer);
    virtual int GetDrawInstructionsDefaultSelectionLevel(Writer& writer, const Rect& rect);
    virtual int GetDrawInstructionsDragDropImage(Writer& writer);
    virtual int GetDrawInstructionsControlBackground(Writer& writer);
    virtual int GetDrawInstructionsForStaticTextBackground(Writer& writer, ZCStaticText& window);
    /** The control rectangle. */
    virtual Rect GetSelectionBitmapRect() const { return GetDrawableRect(); }

private:
    /** Stops its timer when destroyed; a copy has none. */
    struct HoverTimer {
        HoverTimer() = default;
        HoverTimer(const HoverTimer&) {}
        HoverTimer& operator=(const HoverTimer&) { return *this; }
        ~HoverTimer();
        int64_t handle = 0;
    };
    void resetDropState();
    void stopHoverTimer();
    Rect relative(const Rect& rect) const;
    int drawTextWindow(Writer& writer, ZCStaticText* window, const char* remark, bool shown);

    ZCParamRegistrationData* fDropRegistration = nullptr; // one of the registrations
    int16_t fDropImage = -1;
    int16_t fDropHighlightImage = -1;
    int16_t fDropHoverImage = -1;
    bool fSetOnHover = false;
    int32_t fHoverDelay = sDragDropValues::kDefaultHoverDelay;
    bool fHoverTimerRunning = false;
    HoverTimer fHoverTimer;

    // Skins keep the highlight state across a switch.
public:
    bool IsHighlighted() const { return fHighlightLevel != 0; }

    // Graphs and multi-thumb sliders: the controls drawn over a graph, and a slider's thumbs,
    // have it as their father.
public:
    void SetFatherControl(ZCGUIControl* father) { fFatherControl = father; }
    /** Sliders and knobs: where the pointer reappears after the release. */
    void SetCursorPosOnRelease(Point point);

    // The control's popup-menu handler: made on first use, copied with the control
    // (CControlPopupMenuHandler.cpp).
    CControlPopupMenuHandler* GetControlPopupMenuHandler();
    bool HasControlPopupMenuHandler() const { return fPopupMenuHandler.handler != nullptr; }

private:
    struct PopupMenuHandlerSlot {
        PopupMenuHandlerSlot() = default;
        PopupMenuHandlerSlot(const PopupMenuHandlerSlot& other);
        PopupMenuHandlerSlot& operator=(const PopupMenuHandlerSlot&) = delete;
        ~PopupMenuHandlerSlot();
        CControlPopupMenuHandler* handler = nullptr; // owned
    };
    PopupMenuHandlerSlot fPopupMenuHandler;

    // The characters a control takes in its text box (the text-entry control sets its own).
protected:
    void SetAcceptableCharactersForTextEntry(const char* characters) { fAcceptableCharacters = characters; }
};

} // namespace qrQuarviV12_6_0_140
