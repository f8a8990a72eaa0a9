#pragma once
// The left/right channel selector: one set of controls edits the left or the right copy of a
// group of stereo parameters, or both linked.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/gui/ios/ZCBaseImageVector.h"
#include "quarvilib/params/ZCRegisterInfo.h"

namespace qrQuarviV12_6_0_140 {

/** "LRB": its dependents are each bound to 2n parameters, the n left ones first. A click on the
    left or right box rebinds them to that channel, a click on the link box between adds or
    removes the passive half; the state parameter (the registration registered "User1") then
    reads 2 x channel + linked. A dependent named "Gain..." is a pair that is only linked. */
class CLRB_X : public ZCGUIControl {
public:
    enum EButton : std::size_t { eLeft = 0, eRight = 1, eLink = 2 };
    struct LRB {
        bool updateGraphics = false;
        unsigned long paramIndex = 0;
        ZCRegisterInfo info;
    };
    struct LRB_List {
        ZCGUIControl* control = nullptr; // not owned
        int16_t count = 0;               // parameters per channel
        int16_t offset = 0;              // registrations marked IgnoreLRB
        std::vector<LRB> lrbs;           // left channel, then right
    };

    explicit CLRB_X(CStandardGUI_X* owner);
    CLRB_X(const CLRB_X& other);
    ~CLRB_X() override;
    ZCBaseControl* Clone() const override { return new CLRB_X(*this); }

    int FinishCreateSelf() override;
    int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    int UpdateFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    XML::CXMLElement* WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) override;
    int GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) override;

    virtual void ChangeLinkLR();
    virtual void SetCurrentChan();
    void ChangeLinkLR(LRB_List& list);
    void SetCurrentChan(LRB_List& list);
    void UpdateControlDependents();
    void AddNewLRBDependent(std::size_t dependent);
    void UpdateLRBDependent(std::size_t dependent, LRB_List& list);
    void RemoveDrawAttributesFromPassiveParams();

    int16_t GetCurrentChannel() const { return fCurrentChannel; }
    bool IsLinked() const { return fLinked != 0; }
    const std::vector<LRB_List>& Lists() const { return fLists; }
    const ZURect<short>& GetBox(EButton button) const { return fBoxes[button]; }
    ZCBaseImageVector* ButtonImages(EButton button) const {
        return button < fButtonImages.size() ? fButtonImages[button].get() : nullptr;
    }

protected:
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;
    Buffer* MouseDragSelf(Event& event, ZURect<double>& valueRange, double dx, double dy) override;

private:
    void readImagesAndBoxes(const XML::CXMLElement& element);
    bool isGainPair(const LRB_List& list) const;
    int passive(int j, const LRB_List& list) const { return j + (1 - fCurrentChannel) * list.count; }
    int active(int j, const LRB_List& list) const { return j + fCurrentChannel * list.count; }
    Buffer* publishState();

    int16_t fCurrentChannel = 0;
    int16_t fLinked = 1;
    int16_t fFirstDependent = 0;
    ZCGUIControl* fGraph = nullptr;    // not owned
    cALGORITHM* fLRBAlgorithm = nullptr; // not owned
    std::array<ZURect<short>, 3> fBoxes{}; // left, right, link; relative to the control
    std::vector<std::unique_ptr<ZCBaseImageVector>> fButtonImages;
    std::vector<LRB_List> fLists;
    int64_t fStateRegistration = -1;
};

} // namespace qrQuarviV12_6_0_140
