#pragma once
// "IncDec": a button that steps its parameters once at the press and then repeats, faster the
// longer it is held, while the pointer stays on it; "ScrollerButton": an inc/dec that scrolls
// or zooms a view held in two parameters.
#include <vector>

#include "quarvilib/foundation/utils/ZCTimer.h"
#include "quarvilib/gui/widgets/Toggles.h"

namespace qrQuarviV12_6_0_140 {

/** The repeat runs on the GUI thread's timer; a step made by a tick goes to the host at once.
    The timer stops at the release, at ReleaseAll, when the GUI's window goes (or changes)
    and with the control. */
class CIncDec : public CToggle_X, public Utils::ZCTimer {
public:
    static constexpr double kDefaultResolution = 0.1;
    static inline const std::vector<double> kIncDecDefaultRates{0.6, 0.1};
    static inline const std::vector<double> kIncDecDefaultWhenToChangeRate{0.6};

    explicit CIncDec(CStandardGUI_X* owner);
    CIncDec(const CIncDec& other);
    ~CIncDec() override;
    ZCBaseControl* Clone() const override { return new CIncDec(*this); }
    /** The toggle's, then rate lists that do not fit each other become the defaults. */
    int FinishCreateSelf() override;
    int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    XML::CXMLElement* WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) override;

    /** One tick of the repeat. */
    void YourCallbackFunc() override;
    /** One step of every registration by the constant; the chain. */
    virtual Buffer* UpdateValue();
    /** Ends a press that will not see its release. */
    void ReleaseAll();

    double GetResolution() const { return fResolution; }
    double GetConstant() const { return fConstant; }
    const std::vector<double>& GetRates() const { return fRates; }
    const std::vector<double>& GetWhenToChangeRates() const { return fWhenToChangeRates; }
    bool IsAutoRepeatActive() const { return fAutoRepeat; }
    int32_t GetRateIndex() const { return fRateIndex; }

protected:
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;
    Buffer* MouseDragSelf(Event& event, ZURect<double>& valueRange, double dx, double dy) override;
    Buffer* MouseUpSelf(Event& event) override;

private:
    bool windowChangedSincePress() const;
    /** Rates must be one more than the times at which they change; else the defaults. */
    void validateRates();

    double fResolution = kDefaultResolution;
    double fConstant = 1.0;
    std::vector<double> fRates;
    std::vector<double> fWhenToChangeRates;
    Point fLastPointer{0, 0};
    bool fAutoRepeat = false;
    int32_t fTicks = 0;
    double fSinceLastStep = 0;
    int32_t fRateIndex = 0;
    const void* fViewAtPress = nullptr; // the GUI's plug-in view when pressed
};

/** The last registration registered to either type, or null. */
ZCParamRegistrationData* LastRegisteredTo(ZCGUIControl& control, ERegisterType first, ERegisterType second);

class CScrollerButton : public CIncDec {
public:
    enum EType : int32_t { eScroll = 0, eZoom = 1, eNone = 2 };

    using CIncDec::CIncDec;
    ZCBaseControl* Clone() const override { return new CScrollerButton(*this); }
    int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    XML::CXMLElement* WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) override;
    /** The scroll and zoom registrations are looked up at each step (copies stay safe).
        Zoom: zoom x constant; scroll: scroll + constant x (constant / zoom + 1) / zoom. */
    Buffer* UpdateValue() override;
    int32_t GetScrollerType() const { return fType; }

private:
    int32_t fType = eNone;
};

} // namespace qrQuarviV12_6_0_140
