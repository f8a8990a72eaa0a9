#pragma once
// The non-visual base of every plug-in control: its name, flags and parameter registrations.

#include <cstdint>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/TBitVector.h"
#include "quarvilib/params/ZCParamRegistrationData.h"

namespace qrQuarviV12_6_0_140 {

class cALGORITHM;
namespace qrGS {
class ZCGraphicStreamBinaryWriter;
}
namespace XML {
class CXMLElement;
}

/** A control bound to parameters through its registrations, one of which is the lead. A
    controller registration is entered with the algorithm under its position in the list; the
    parameter records call UpdatePointer and UpdateDisabledMode with that key. Removing a
    registration re-enters the ones behind it under their new positions. */
class ZCBaseControl {
public:
    enum EControlFlags : uint32_t {
        DisplayCursor = 0,
        Automatable = 1,
        NoAutomatableImage = 2,
        StickyTouch = 3,
        ReciveTextEntery = 4,
        IgnoreMouseOnTextWin = 5,
        ChildControl = 6,
        EraseWithBackground = 7,
        HasDynamicGUI_OnInit = 8,
        SkinControl = 9,
        SpecificToolbarActsLikeToggle = 10,
        MarkerSwitchOnClick = 11,
        MarkerSwitchOnMouseUp = 12,
        MarkerSwitchOnDoubleClick = 13,
        SliderTextFollowKnob = 14,
        SliderMouseTrackKnob = 15,
        SliderNoBackground = 16,
        SliderIconFollowKnob = 17,
        SliderLogResolution = 18,
        TextTempTouch = 19,
        SetOppositeNextState = 20,
        DrawSelectionBelowAll = 21,
        PopupNoCheckmark = 22,
        PopupAppearOnMousePos = 23,
        ZoomFromAlg = 24,
        HideWhenDisabled = 25,
        IgnoreDisableMode = 26,
        Hidden = 27,
        CanAttachToMIDI = 28,
        SaveMIDIAttachment = 29,
        DefaultDraw = 30,
        JumpToScaleMarks = 31,
        DrawSelectionAboveControl = 32,
        DropEnabled = 33,
        NoMouseUpAfterDrag = 34,
        ImmediateDrawOnTouchDrag = 37,
        Momentary = 38,
        CanAttachToRTMIDI = 39,
        ForceMouseOver = 40,
        ReceiveEmptyTextEntry = 41,
        ShouldClip = 42,
    };
    static constexpr int kNumControlFlags = 43;
    using Buffer = ZPAPI_PROCESS_MEMORY::BUFFER_HEADER;

    ZCBaseControl() = default;
    /** Copies flags, name, lead index and registrations; the copy is not entered again. */
    ZCBaseControl(const ZCBaseControl&) = default;
    ZCBaseControl& operator=(const ZCBaseControl&) = default;
    virtual ~ZCBaseControl();

    /** A heap copy of the concrete control (control templates). */
    virtual ZCBaseControl* Clone() const { return new ZCBaseControl(*this); }

    const ZCFixedString<127>& GetName() const { return fName; }
    void SetName(const char* name) { fName = name; }
    /** The name cut to at most length - 1 characters and zero-terminated: at most `length`
        bytes are written, the terminator at the latest at length - 1; nothing for a length
        outside 1..255. Answers text. */
    char* GetControlNameOfLength(int length, char* text) const;

    // Flags.
    TBitVector<uint64_t>& ControlFlags() { return fFlags; }
    const TBitVector<uint64_t>& ControlFlags() const { return fFlags; }
    virtual bool GetControlFlag(int flag) const { return flag >= 0 && fFlags.test(std::size_t(flag)); }
    /** The flag of that name switched; its value, or -1 (nothing set) for an unknown name. */
    virtual int SetControlFlag(const char* name, bool on);
    /** Exact names; -1 for an unknown one ("SliderCopyFromBackground" also reads flag 7,
        "ClippingRect" flag 42). */
    static int String2ControlFlag(const char* name);
    /** Replaces the text with the flag's name; a flag without a name leaves it as it was. */
    static void ControlFlag2String(int flag, ZCFixedStringBase& text);

    // Registrations.
    /** Appends a registration as it is, not entered with the algorithm. */
    void AddRegistration(const ZCParamRegistrationData& registration) { fRegistrations.push_back(registration); }
    const std::vector<ZCParamRegistrationData>& GetRegistrations() const { return fRegistrations; }
    std::vector<ZCParamRegistrationData>& GetRegistrations() { return fRegistrations; }
    int32_t GetLeadRegistrationIndex() const { return fLeadRegistration; }
    void SetLeadRegistrationIndex(int32_t index) { fLeadRegistration = index; }
    /** The lead registration's parameter, -1 when the lead index lies outside the list. */
    virtual int32_t GetLeadParamID() const;
    /** The algorithm the registrations are entered with (not owned; null: none). */
    void SetAlgorithm(cALGORITHM* algorithm) { fAlgorithm = algorithm; }
    cALGORITHM* GetAlgorithm() const { return fAlgorithm; }

    /** Enters a copy (a controller under the next position); -1 without a parameter, else 0. */
    int Register(const ZCParamRegistrationData& registration);
    /** Appends a parameter-array placeholder; -1 (nothing appended) for another registration. */
    int AddParamArrayRegData(const ZCParamRegistrationData& registration);
    /** Binds the first placeholder of that array to the parameter; 0, or -1 without one. */
    int RegisterFromParamArrayRegData(const char* arrayName, int32_t paramIndex);
    /** Re-points the first registration of the old parameter to the new one. */
    void ChgRegister(cALGORITHM* algorithm, unsigned long oldParam, unsigned long newParam, int16_t controller);
    /** Removes the registration at that index (nothing outside the list). */
    void UnRegister(std::size_t index);
    void UnRegisterParam(unsigned long paramIndex);
    void UnRegisterAll();

    // Reset, undo and offsets.
    /** "OptionReset" with Alt alone among Primary, Shift and Alt, or "Reset" with exactly these
        modifiers. */
    static bool NeedToResetParam(const bool* modifiers, const ZCParamRegistrationData& registration);
    virtual void SetNeedToResetParams(bool on);
    bool AreRegisteredParamsSavableToUndo() const;
    /** Steps the registration ceil(|delta|) times (at least once) and requests the new state;
        null when nothing changed. */
    Buffer* OffsetParamIter(std::size_t position, double delta);

    // XML.
    virtual int ReadFromXMLWithAlg(const XML::CXMLElement* element, cALGORITHM* algorithm, bool asController);
    virtual void ReadFromXMLFlags(const XML::CXMLElement* element, cALGORITHM* algorithm);
    virtual void ReadFromXMLParameterList(const XML::CXMLElement* element, cALGORITHM* algorithm, bool asController);
    virtual void ReadFromXMLParameterList_Attributes(const XML::CXMLElement* element, bool& paramArray,
                                                     bool& updateGraphics, bool& leadParam,
                                                     ZCFixedString<127>& name, bool& ignoreLRB);
    virtual void ReadFromXMLParameterList_Registration(const XML::CXMLElement* element,
                                                       ZCParamRegistrationData& registration);
    virtual XML::CXMLElement* WriteToXMLWithAlg(XML::CXMLElement* element, cALGORITHM* algorithm);

    /** The graph data of the registered parameters (every one for -1, else the first
        registration of that parameter), each after a "ParamID: " metadata record; 0. */
    virtual int GetGraphDataAsGraphicStream(qrGS::ZCGraphicStreamBinaryWriter& writer, int32_t paramIndex);

    // Life-cycle hooks; empty here.
    virtual int FinishCreate() { return 0; }
    virtual void UpdateDisabledMode(int64_t registrationKey) { (void)registrationKey; }
    virtual void UpdatePointer(int64_t registrationKey) { (void)registrationKey; }
    virtual void OnLRBChange() {}
    virtual void DebugControl() { DebugControlSelf(); }
    virtual void DebugControlSelf() {}
    virtual int FinishCreateSelf() { return 0; }
    virtual int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm);
    virtual int UpdateFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm);
    virtual XML::CXMLElement* WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) {
        (void)algorithm;
        return element;
    }

protected:
    /** The "Flags" element of the set named flags, or null when none is set. */
    XML::CXMLElement* NewFlagsElement() const;
    /** The "ParameterList" element, or null without registrations. */
    XML::CXMLElement* NewParameterListElement(const ZURect<short>& compareRect) const;

private:
    cALGORITHM* algorithmOf(const ZCParamRegistrationData& registration) const;
    /** The algorithm the registration at that position is entered with as a controller; null
        when it is none. */
    cALGORITHM* controllerAlgorithm(std::size_t position) const;
    void enter(std::size_t position);
    void leave(std::size_t position);
    void refreshTexts(ZCParamRegistrationData& registration);

    TBitVector<uint64_t> fFlags;
    ZCFixedString<127> fName;
    int32_t fLeadRegistration = 0;
    std::vector<ZCParamRegistrationData> fRegistrations;
    cALGORITHM* fAlgorithm = nullptr;
};

} // namespace qrQuarviV12_6_0_140
