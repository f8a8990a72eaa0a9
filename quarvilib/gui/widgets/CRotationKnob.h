#pragma once
// The rotary knob: one frame of an image sequence per value, an optional filled ring growing
// from a start degree, dragging or clicking at an angle, and snapping to scale marks. Also the
// library's two small random-number functions.
#include <cstdint>
#include <memory>
#include <vector>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/gui/widgets/RingBand.h"

namespace qrQuarviV12_6_0_140 {

/** b + a * 65536 of two successive C library numbers a, b (after seeding with `seed`). */
uint32_t ZURand(long seed);
uint32_t ZURand();
/** The next value of the sequence: x * 11863283 + 1 in 32-bit arithmetic. */
int rand_gen_formula(int x);

/** "RotationKnob". Angles count from straight below the centre, clockwise on screen. */
class CRotationKnob : public ZCGUIControl {
public:
    enum EKnobFlags : uint32_t {
        kDiscreteStep = 0x1,
        kClipable = 0x2,
        kHasSequence = 0x4,
        kHasAlpha = 0x8,
        kReleaseCentres = 0x10,
        kCentreGiven = 0x20,
        kCentreComputed = 0x40,
        kFilledRing = 0x80,
        kSequenceQuantize = 0x100,
    };
    enum EScaleMarks : uint32_t { eNoMarks = 0, eRealWorldSteps, eStatesSteps, ePredefined, eArbitraryAngles };

    /** The band around the knob; its value is the knob's first "Graph" registration. */
    class FilledRingData {
    public:
        static constexpr std::size_t kDegrees = 361;

        explicit FilledRingData(ZTResContainerType*& container);
        /** A copy without a value source (the copy's knob finds its own). */
        FilledRingData(const FilledRingData& other);
        FilledRingData& operator=(const FilledRingData&) = delete;
        virtual ~FilledRingData() = default;
        virtual void SetCurrDegreeOffset();
        /** Whether the ring is on ("Value" other than "Off"). */
        virtual bool ReadFromXML(const XML::CXMLElement* element);
        virtual void WriteToXML(XML::CXMLElement* parent, bool on) const;
        virtual void FinishCreate(const Rect& rect, std::vector<ZCParamRegistrationData>& registrations);
        virtual int GetDrawInstructions(Writer& writer);

        float GetThickness() const { return fThickness; }
        uint16_t GetStartDegree() const { return fStartDegree; }
        uint16_t GetEndDegree() const { return fEndDegree; }
        uint16_t GetCurrentDegree() const { return fCurrentDegree; }
        const std::vector<ZCRingPoint>& GetTable() const { return fTable; }
        const ZCParamRegistrationData* GetValueSource() const { return fValueSource; }

    private:
        float fThickness = 0;
        uint16_t fStartDegree = 0;
        uint16_t fEndDegree = 0;
        uint16_t fDegreeRange = 0;
        uint16_t fCurrentDegree = 0;
        float fVerticalScale = 0;
        float fHorizontalScale = 0;
        ZCRingBand fBand;
        ZCBaseImage fGloss;
        ZCBaseImage fRotating;
        Rect fRotationRect{};
        Point fRotatingOffset{0, 0};
        std::vector<ZCRingPoint> fTable;
        ZCRGBAColor fColor{0, 0, 0, 255};
        ZCParamRegistrationData* fValueSource = nullptr; // one of the knob's registrations
    };

    explicit CRotationKnob(CStandardGUI_X* owner);
    CRotationKnob(const CRotationKnob& other);
    ~CRotationKnob() override;
    ZCBaseControl* Clone() const override { return new CRotationKnob(*this); }

    int FinishCreateSelf() override;
    int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    int UpdateFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    XML::CXMLElement* WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) override;
    void Move(short x, short y) override;
    void UpdatePointerSelf(int64_t key) override;
    int GetDrawInstructions(Writer& writer) override;

    void UpdateCenterPoint();
    /** The mark reached while the distance to x strictly decreases. */
    double FindClosestScaleMarksValue(double x) const;
    /** The real-world mark of the mark angle nearest to the angle. */
    double AngleToRealWorldScaleMarksValue(double angle) const;
    /** The angle of a click, (0, 2 pi]: 0 straight below the centre, growing clockwise. */
    double ClickAngle(Point point) const;

    uint32_t GetKnobFlags() const { return fKnobFlags; }
    uint64_t GetCurrentFrame() const { return fCurrentFrame; }
    uint64_t GetFrameCount() const { return fFrameCount; }
    uint64_t GetSubSequenceLength() const { return fSubSequenceLength; }
    double GetMinAngle() const { return fMinAngle; }
    double GetMaxAngle() const { return fMaxAngle; }
    uint32_t GetKnobDirection() const { return fKnobDirection; }
    const Point& GetKnobCentre() const { return fCentre; }
    uint32_t GetScaleMarksMode() const { return fScaleMarksMode; }
    FilledRingData* GetFilledRing() const { return fRing.get(); }
    ZCBaseImageVector& FrameImages() { return fFrames; }

protected:
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;
    Buffer* MouseUpSelf(Event& event) override;
    bool IsLead(std::size_t index) const { return int64_t(index) == GetLeadRegistrationIndex(); }

private:
    bool clickToAngleApplies(const ZCParamRegistrationData& registration, const Event& event);
    double valueOfAngle(const ZCParamRegistrationData& registration, double angle) const;
    void prepareDrag(const ZCParamRegistrationData& registration, const bool* modifiers, ZURect<double>& range) const;
    void readAngleRange(const XML::CXMLElement& element);
    void readScaleMarks(const XML::CXMLElement& element);
    void readReleaseCentres(const XML::CXMLElement& element);
    void writeAngleRange(XML::CXMLElement& element) const;
    void writeScaleMarks(XML::CXMLElement& element) const;
    void selectFrame(std::size_t index);

    uint64_t fFrameCount = 0;
    uint64_t fCurrentFrame = 0;
    ZCBaseImageVector fFrames;
    ZCBaseImageVector fAlphas;
    double fMinAngle = 0;
    double fMaxAngle;
    uint32_t fKnobDirection = 0;
    Point fCentre{0, 0};
    std::vector<double> fScaleMarks;
    std::vector<double> fMarkAngles;
    uint32_t fScaleMarksMode = eNoMarks;
    double fStep = 1.0;
    uint64_t fSubSequenceLength = 0;
    int64_t fSubSequenceOffset = 0;
    std::vector<Point> fReleaseCentres;
    uint64_t fFrameAtMouseDown = 0;
    uint32_t fKnobFlags = 0;
    std::unique_ptr<FilledRingData> fRing;
};

} // namespace qrQuarviV12_6_0_140
