#pragma once
// A control's registration of one parameter (or of a parameter array by name): the gestures it
// reacts to, the state arithmetic it does for them, and the text, bitmap and graph windows the
// control draws for the parameter.

#include <cstdint>
#include <memory>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZURect.h"
#include "quarvilib/params/ZCRegisterInfo.h"
#include "quarvilib/params/sSCALE_INFO.h"
#include "quarvilib/runtime/ZPAPI_PROCESS_MEMORY.h"

namespace qrQuarviV12_6_0_140 {

class cALGORITHM;
class ZCAnimation;
class ZCBaseImage;
class ZCGraphDataBase;
class ZCParamExtension;
class ZCStaticText;
class sCONTROL_PARAM;
struct ZTResContainerType;
namespace XML {
class CXMLElement;
}
namespace FM {
class ZCStPath;
}

/** Main thread only. Every read goes to the algorithm by parameter index; every change ends in
    the algorithm's update (under its parameter lock), whose buffer chain is answered for the
    caller to join and send. Owns its windows and specific data; copies are deep. */
class ZCParamRegistrationData {
public:
    using Buffer = ZPAPI_PROCESS_MEMORY::BUFFER_HEADER;
    static constexpr unsigned long kNoParam = ~0ul;
    static constexpr double kNoFixedState = -1.0;
    static constexpr int32_t kUpdateFlagLevel = 3;

    // Creation and binding.

    ZCParamRegistrationData();
    /** An index without an algorithm (the control model's lead lookups). */
    explicit ZCParamRegistrationData(unsigned long paramIndex);
    /** Bound to one parameter: the info, then SetRegisteredParam. */
    ZCParamRegistrationData(cALGORITHM* algorithm, unsigned long paramIndex, bool updateGraphics, ZCRegisterInfo info);
    /** A parameter-array registration by name. */
    ZCParamRegistrationData(cALGORITHM* algorithm, const ZCFixedString<127>& arrayName, bool updateGraphics,
                            ZCRegisterInfo info);
    ZCParamRegistrationData(const ZCParamRegistrationData& other);
    ZCParamRegistrationData& operator=(const ZCParamRegistrationData& other);
    virtual ~ZCParamRegistrationData();

    /** Stores both and reads the parameter's initial and current states. */
    void SetRegisteredParam(unsigned long paramIndex, bool updateGraphics);
    bool IsParamArrayRegData() const { return fIsParamArray; }
    ZCFixedString<127> GetParamArrayName() const { return fParamArrayName; }
    void RemoveParamArrayRegData();
    unsigned long GetParamIndex() const { return fParamIndex; }
    cALGORITHM* GetAlgorithm() const { return fAlgorithm; }
    bool GetUpdateGraphics() const { return fUpdateGraphics; }
    double GetCurrentState() const { return fCurrentState; }
    double GetInitialState() const { return fInitialState; }
    double GetFixedState() const { return fFixedState; }

    // Register types and modifiers. `pressed` points at the four pressed modifiers, or is null.

    bool IsRegisteredToType(ERegisterType type, const bool* pressed = nullptr) const;
    bool IsRegisteredToTypes(const ZTRegisterTypes& types) const { return fRegisterInfo.CompareRegisterTypes(types); }
    bool GetRegisterFlag(ERegisterType type) const { return fRegisterInfo.registerTypes.test(RegisterTypeBit(type)); }
    void SetRegisterFlag(ERegisterType type, bool on) { fRegisterInfo.registerTypes.set(RegisterTypeBit(type), on); }
    bool GetRegisterModifier(ZEModifier modifier) const { return fRegisterInfo.modifiers[int(modifier)]; }
    void SetRegisterModifier(ZEModifier modifier, bool on) { fRegisterInfo.modifiers[int(modifier)] = on; }
    /** "OptionReset" is held and exactly Alt is pressed. */
    bool IsOptionReset(const bool* pressed) const;
    ZCRegisterInfo& GetRegisterInfo() { return fRegisterInfo; }
    const ZCRegisterInfo& GetRegisterInfo() const { return fRegisterInfo; }

    // Value operations: null when the registration does not react (nothing sent).

    /** Type None skips the check; the state is clamped ("FixedState" sends its own). */
    Buffer* SetParamValue(double state, ERegisterType type, const bool* pressed = nullptr);
    /** Relative types add, stepping types add and wrap by the number of states, others resend;
        "CyclicContinuous" wraps once, else clamps; a "Drag" parameter is dragged. */
    Buffer* OffsetParamValue(double offset, ERegisterType type, const bool* pressed = nullptr);
    Buffer* OffsetParamValueToNextDifferentValue(double offset, ERegisterType type, const bool* pressed = nullptr);
    bool DoesNewStateChangeRealWorld(double offset, ERegisterType type, const bool* pressed = nullptr) const;
    /** Sends the working state (the fixed state for "FixedState"), clamped. */
    Buffer* UpdateParamValue();
    /** The parameter's reset state (the fixed state for "FixedState"). */
    Buffer* Reset();
    void FinishDragParam();
    void Touch();
    void Release();
    /** The algorithm's ShouldSendTouch_Self with whether the four modifiers are equal. */
    bool ShouldSendTouch(const bool* pressed) const;

    // Queries forwarded to the algorithm.

    double GetValue() const;
    int32_t GetNumStates() const;
    ZCFixedString<127> GetRegisteredParamName() const;
    bool IsUnused() const;
    sSCALE_INFO GetScaleInfo() const;
    double RealWorldToState(double realWorld) const;
    double StateToRealWorld(double state) const;
    void TranslateValue(double state, ZCFixedStringBase& text) const;
    /** The parameter's link groups; `linked` tells whether it is in linked mode now. */
    const std::vector<int32_t>& GetParamLinkGroups(bool& linked) const;
    /** The algorithm's answer for the group (false without link groups). */
    bool IsLinkGroupEnabled(int group) const;
    bool IsActiveControllerParameterDiscrete() const;
    double GetActiveControllerParameterStateStep() const;
    double UpdateMouseDeltaStep(double delta) const;
    double OffsetToNextDifferentState(double offset) const;
    /** The parameter's update flag becomes kUpdateFlagLevel. */
    void SetParamToUpdateFlag() const;
    /** False for "DontSaveToPreset", "DontRecordUndo" or "DisplayOnlyParam". */
    bool IsParamSavableToUndo() const;
    /** The active setup's graph data, with a graph window, an algorithm and an index; else null. */
    ZCGraphDataBase* GetGraphDataFromParam() const;

    // Windows and images.

    void SetLabelWin(ZCStaticText* window);
    void SetValueWin(ZCStaticText* window);
    /** Also drops the fixed state. */
    void SetUnitsWin(ZCStaticText* window);
    ZCStaticText* GetLabelWin() const { return fLabelWin.get(); }
    ZCStaticText* GetUnitsWin() const { return fUnitsWin.get(); }
    ZCStaticText* GetValueWin() const { return fValueWin.get(); }
    void SetBitmapWin(const ZURect<short>& rect) { fBitmapWinRect = rect; }
    const ZURect<short>& GetBitmapWin() const { return fBitmapWinRect; }
    /** Takes ownership; the previous one is deleted. */
    void SetSpecificData(ZCParamExtension* data);
    ZCParamExtension* GetSpecificData() const { return fSpecificData.get(); }
    bool HasParamDependantGraphWin() const { return fHasParamDependantGraphWin; }
    void UpdateLabel();
    void UpdateUnits();
    void UpdateValue();
    void RemoveDrawAttributes();
    /** The image the parameter's value chooses from the image extension; null without one. */
    ZCBaseImage* GetParamCurrentImage() const;
    int16_t GetParamCurrentImageResID() const;
    /** Appends the animations among the images, in index order. */
    void GetAnimatedImageList(std::vector<ZCAnimation*>& animations) const;
    /** Takes the attachments of a registration read from a new skin. */
    void UpdateDataForSkinChange(const ZCParamRegistrationData& fresh);

    // XML: the "Param" element.

    int ReadFromXML(const XML::CXMLElement* element);
    int ReadFromXMLForGUI(const XML::CXMLElement* element, ZTResContainerType*& container,
                          const ZURect<short>& controlRect);
    void ReadFromXMLRegisterType(const XML::CXMLElement& element);
    void ReadFromXMLRegister(const XML::CXMLElement& element);
    void ReadFromXMLTextWin(const XML::CXMLElement& element, ZTResContainerType*& container,
                            const ZURect<short>& controlRect);
    void ReadFromXMLParamDependantGraphWin(const XML::CXMLElement& element);
    void ReadFromXML_BitmapWin(const XML::CXMLElement& element, const ZURect<short>& controlRect,
                               ZTResContainerType*& container);
    /** Fills the element; windows at `compareRect` are written without their position. */
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element, const ZURect<short>& compareRect) const;
    void XMLSanityCheckDebugOnly() const {}
    void PrintRegistrationData() const {}

    // Parameter arrays and the images a registration shows.

    /** A placeholder for the array of that name, bound later. */
    static ZCParamRegistrationData ForParamArray(const char* arrayName) {
        ZCParamRegistrationData registration;
        registration.fParamArrayName = arrayName;
        registration.fIsParamArray = true;
        return registration;
    }
    /** The step between the images' resource IDs of neighbouring array instances (0: none). */
    int32_t GetImageIDStep() const { return fImageIDStep; }
    void SetImageIDStep(int32_t step) { fImageIDStep = step; }
    std::vector<int16_t>& ImageResIDs() { return fImageResIDs; }
    const std::vector<int16_t>& ImageResIDs() const { return fImageResIDs; }

private:
    bool reacts(ERegisterType type, const bool* pressed) const;
    bool isBound() const;
    const sCONTROL_PARAM* param() const;
    bool paramHasFlag(int flag) const;
    void copyFrom(const ZCParamRegistrationData& other);
    double offsetState(double offset, ERegisterType type) const;
    void writeRegisterTypes(XML::CXMLElement& element) const;
    void writeDrag(XML::CXMLElement& element) const;
    void writeDrop(XML::CXMLElement& element) const;
    void writeModifiers(XML::CXMLElement& element) const;
    void writeTextWins(XML::CXMLElement& element, const ZURect<short>& compareRect) const;
    void writeBitmapWin(XML::CXMLElement& element) const;
    void writeLinkGroups(XML::CXMLElement& element) const;

    cALGORITHM* fAlgorithm = nullptr;
    double fCurrentState = -1.0;
    double fInitialState = -1.0;
    unsigned long fParamIndex = kNoParam;
    bool fUpdateGraphics = false;
    double fFixedState = kNoFixedState;
    ZURect<short> fBitmapWinRect{0, 0, 0, 0};
    ZCRegisterInfo fRegisterInfo;
    ZCFixedString<127> fParamArrayName;
    bool fIsParamArray = false;
    std::unique_ptr<ZCStaticText> fLabelWin;
    std::unique_ptr<ZCStaticText> fUnitsWin;
    std::unique_ptr<ZCStaticText> fValueWin;
    std::unique_ptr<ZCParamExtension> fSpecificData;
    bool fHasParamDependantGraphWin = false;
    int32_t fImageIDStep = 0;
    std::vector<int16_t> fImageResIDs;
};

/** Asks for an impulse-response file ("zir" or "wav"): 0 with `chosen` set, -2 when the dialog
    closed without a choice, else the dialog's code. An empty title shows the default one. */
int CustomBrowseIRFile(const ZCFixedStringBase& title, const FM::ZCStPath& startFolder, FM::ZCStPath& chosen,
                       const void* context);

} // namespace qrQuarviV12_6_0_140
