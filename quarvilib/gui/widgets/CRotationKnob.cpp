/*
 * Draws a knob as one frame of an image sequence and turns clicks around its centre into parameter
 * values. Reading XML collects the frame counts, angles and marks, and FinishCreateSelf then
 * numbers the images and fixes the centre, on which the click code depends. Parameter updates
 * choose fCurrentFrame, which drawing, the alpha hit test and the cursor placement on release all
 * use. Angles are held in radians, and fKnobFlags records which optional features are in use.
 */
#include "quarvilib/gui/widgets/CRotationKnob.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "quarvilib/controls/ControlXML.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"
#include "quarvilib/foundation/xml/XMLNumberConversions.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/widgets/WidgetSupport.h"
#include "quarvilib/params/ParamFlags.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using T = ERegisterType;
using ControlXML::AppendChild;
using ControlXML::Attribute;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kRadiansPerDegree = std::numbers::pi / 180;

// A missing attribute or one outside 0 to 360 leaves the output untouched, so the caller's present
// angle stays in force.
bool AngleInDegrees(const XML::CXMLElement& element, const char* name, double& radians) {
    int degrees = 0;
    if (!element.GetAttrib(name, degrees) || degrees < 0 || degrees > 360) return false;
    radians = degrees * kRadiansPerDegree;
    return true;
}

void ResizeImages(ZCBaseImageVector& images, std::size_t count, ZTResContainerType*& container,
                  const XML::CXMLElement* model) {
    while (images.GetImagesVectorSize() < count) images.AddImage(new ZCBaseImage(container));
    while (images.GetImagesVectorSize() > count) images.PopBack();
    // The images all start from the same XML; NumberImages gives them separate resource IDs later.
    for (std::size_t i = 0; i < count; ++i) images.GetImagePtr(i, 0)->UpdateFromXML(model);
}

// Frames are taken as consecutive resources: a first ID of 200 with three images gives 200, 201
// and 202. An empty vector is left alone.
void NumberImages(ZCBaseImageVector& images) {
    ZCBaseImage* first = images.GetImagePtr(0, 0);
    if (first == nullptr) return;
    const int16_t id = first->GetOwnResID();
    for (std::size_t i = 1; i < images.GetImagesVectorSize(); ++i) images.GetImagePtr(i, 0)->SetResID(int16_t(id + i));
}

/** Whole degrees, to the nearest: truncating would turn a read 30 into 29. */
std::string DegreesText(double radians) { return std::to_string(std::lround(radians / kRadiansPerDegree)); }

bool IsCyclic(const ZCParamRegistrationData& registration) {
    cALGORITHM* algorithm = registration.GetAlgorithm();
    // Without a reachable parameter the answer is true, which makes prepareDrag leave the drag
    // range as it is.
    if (algorithm == nullptr || registration.GetParamIndex() >= algorithm->GetNumParams()) return true;
    return algorithm->GetParam(registration.GetParamIndex()).GetFlags().test(eFlagCyclicContinuous);
}

} // namespace

// Random numbers.

uint32_t ZURand(long seed) {
    std::srand(static_cast<unsigned>(seed));
    return ZURand();
}

uint32_t ZURand() {
    // Two separate statements fix the order of the calls, so a given seed keeps yielding the same
    // number. The first result is shifted up by 16 bits: 1 and then 2 give 65538.
    const auto a = static_cast<uint32_t>(std::rand());
    const auto b = static_cast<uint32_t>(std::rand());
    return b + a * 65536u;
}

// Computed unsigned so that a large product wraps around; signed overflow would be undefined. An
// input of 1 gives 11863284.
int rand_gen_formula(int x) { return static_cast<int>(static_cast<uint32_t>(x) * 11863283u + 1u); }

// The knob.

CRotationKnob::CRotationKnob(CStandardGUI_X* owner)
    : ZCGUIControl(owner), fFrames(CDrawable::ResourceContainer(), 0), fAlphas(CDrawable::ResourceContainer(), 0),
      fMaxAngle(kTwoPi) {
    // By default the selection image is drawn after the knob's frame, which GetDrawInstructions
    // decides from this flag.
    ControlFlags().set(DrawSelectionAboveControl);
    SetDirection(eToggle);
}

// Written out because the ring is held by a unique pointer and needs a deep copy. A field added to
// the class must be added here too, or a copy starts with that field's default.
CRotationKnob::CRotationKnob(const CRotationKnob& other)
    : ZCGUIControl(other), fFrameCount(other.fFrameCount), fCurrentFrame(other.fCurrentFrame), fFrames(other.fFrames),
      fAlphas(other.fAlphas), fMinAngle(other.fMinAngle), fMaxAngle(other.fMaxAngle),
      fKnobDirection(other.fKnobDirection), fCentre(other.fCentre), fScaleMarks(other.fScaleMarks),
      fMarkAngles(other.fMarkAngles), fScaleMarksMode(other.fScaleMarksMode), fStep(other.fStep),
      fSubSequenceLength(other.fSubSequenceLength), fSubSequenceOffset(other.fSubSequenceOffset),
      fReleaseCentres(other.fReleaseCentres), fFrameAtMouseDown(other.fFrameAtMouseDown), fKnobFlags(other.fKnobFlags),
      fRing(other.fRing ? std::make_unique<FilledRingData>(*other.fRing) : nullptr) {}

CRotationKnob::~CRotationKnob() = default;

// XML.

int CRotationKnob::ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    fFrameCount = 0;
    fSubSequenceLength = 0;
    // Clearing the centre flags lets UpdateCenterPoint work the centre out again after a new read.
    fKnobFlags &= ~uint32_t(kHasSequence | kCentreGiven | kCentreComputed);
    if (element == nullptr) return 0;
    const XML::CXMLElement* sequence = nullptr;
    const XML::CXMLElement* alpha = nullptr;
    const XML::CXMLElement* releaseCentres = nullptr;
    bool subSequenceRead = false;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        const auto& name = child->GetName();
        if (name == "Image") {
            // An image without a type is the frame sequence. A negative step count is taken as 0,
            // which leaves the knob without a sequence.
            if (!child->AttribExists("Type")) {
                int steps = 0;
                child->GetAttrib("SequenceSteps", steps);
                fFrameCount = uint64_t(std::max(0, steps));
                if (fFrameCount != 0) {
                    sequence = child;
                    fKnobFlags |= kHasSequence;
                }
                int sub = 0;
                if (child->GetAttrib("SubSequenceSteps", sub)) {
                    fSubSequenceLength = uint64_t(std::max(0, sub));
                    subSequenceRead = true;
                }
            } else if (Attribute(*child, "Type") == "Alpha") {
                // Only remembered here, because the alpha images are as many as the frames and
                // that count may come from a later element.
                alpha = child;
                fKnobFlags |= kHasAlpha;
            }
        } else if (name == "DiscreteStep") {
            fKnobFlags |= kDiscreteStep;
        } else if (name == "SequenceQuantize") {
            fKnobFlags |= kSequenceQuantize;
        } else if (name == "Clipable") {
            fKnobFlags |= kClipable;
        } else if (name == "AngleRange") {
            readAngleRange(*child);
        } else if (name == "KnobCenter") {
            XML::ReadFromXML_ZCPoint(child, fCentre);
            fKnobFlags |= kCentreGiven;
        } else if (name == "ScaleMarksScaling") {
            readScaleMarks(*child);
        } else if (name == "KnobCenterPointsForMouseUp") {
            releaseCentres = child;
            fKnobFlags |= kReleaseCentres;
        } else if (name == "DrawFilledRing") {
            if (!fRing) fRing = std::make_unique<FilledRingData>(CDrawable::ResourceContainer());
            if (fRing->ReadFromXML(child)) fKnobFlags |= kFilledRing;
            else fKnobFlags &= ~uint32_t(kFilledRing);
        } else {
            ReadFromXMLCustom(child);
        }
    }
    // Brings the mark angles, read in degrees, into 0 to 360 and turns them into radians: -90
    // becomes 270 and then about 4.71.
    for (double& angle : fMarkAngles) {
        while (angle < 0) angle += 360;
        while (angle > 360) angle -= 360;
        angle *= kRadiansPerDegree;
    }
    // Without a subsequence length the whole sequence counts as one subsequence. This must be
    // settled before the release centres are read, as their number is checked against it.
    if (!subSequenceRead) fSubSequenceLength = fFrameCount;
    if (fKnobFlags & kHasSequence) {
        ResizeImages(fFrames, fFrameCount, CDrawable::ResourceContainer(), sequence);
        if ((fKnobFlags & kHasAlpha) && alpha != nullptr)
            ResizeImages(fAlphas, fFrameCount, CDrawable::ResourceContainer(), alpha);
        if ((fKnobFlags & kReleaseCentres) && releaseCentres != nullptr) readReleaseCentres(*releaseCentres);
    }
    return 0;
}

int CRotationKnob::UpdateFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    fCentre = {0, 0};
    return ReadFromXMLWithAlgSelf(element, algorithm);
}

void CRotationKnob::readAngleRange(const XML::CXMLElement& element) {
    AngleInDegrees(element, "minAngle", fMinAngle);
    AngleInDegrees(element, "maxAngle", fMaxAngle);
    // A range that passes through zero gets its end one turn higher, which keeps the end above the
    // start: 300 to 60 degrees is stored as 300 to 420.
    if (fMaxAngle <= fMinAngle) fMaxAngle += kTwoPi;
    fKnobDirection = Attribute(element, "direction") == "CCW" ? 1u : 0u;
}

void CRotationKnob::readScaleMarks(const XML::CXMLElement& element) {
    const std::string type = Attribute(element, "scaleType");
    if (type == "realWorldSteps" || type == "statesSteps") {
        fScaleMarksMode = type == "realWorldSteps" ? eRealWorldSteps : eStatesSteps;
        // Text that is not a number gives 0, and valueOfAngle does no stepping for a step of 0.
        fStep = std::atof(element.GetText().c_str());
    } else if (type == "predefined") {
        fScaleMarksMode = ePredefined;
        fScaleMarks.clear();
        XML::ReadFromXML_Float_Vector(&element, fScaleMarks);
    } else if (type == "arbitraryAngles") {
        // Angles and real-world values form two lists paired by index.
        fScaleMarksMode = eArbitraryAngles;
        fMarkAngles.clear();
        fScaleMarks.clear();
        XML::ReadFromXML_Float_Vector(element.SubElement("Angle"), fMarkAngles);
        XML::ReadFromXML_Float_Vector(element.SubElement("RealWorld"), fScaleMarks);
    }
}

// Accepts the points only as a complete list in order: a subsequence of 31 frames needs 31 Point
// children with Index 0 to 30. Any deviation clears kReleaseCentres, and MouseUpSelf then leaves
// the cursor alone.
void CRotationKnob::readReleaseCentres(const XML::CXMLElement& element) {
    fReleaseCentres.assign(fSubSequenceLength, Point{0, 0});
    const auto& children = element.GetSubElements();
    if (children.size() != fSubSequenceLength) fKnobFlags &= ~uint32_t(kReleaseCentres);
    for (std::size_t position = 0; position < children.size(); ++position) {
        int index = -1;
        const XML::CXMLElement* child = children[position];
        if (child->GetName() != "Point" || !child->GetAttrib("Index", index) || std::size_t(index) != position ||
            uint64_t(index) >= fSubSequenceLength) {
            fKnobFlags &= ~uint32_t(kReleaseCentres);
            return;
        }
        XML::ReadFromXML_ZCPoint(child, fReleaseCentres[position]);
    }
}

XML::CXMLElement* CRotationKnob::WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element == nullptr) return element;
    if (fFrameCount != 0) {
        XML::CXMLElement* image = AppendChild(*element, "Image");
        if (ZCBaseImage* first = fFrames.GetImagePtr(0, 0)) first->WriteToXML(image);
        if (fKnobFlags & kHasSequence) image->SetAttrib("SequenceSteps", int(fFrameCount));
        // Left out when equal to the frame count, since the reader assumes that value by itself.
        if (fSubSequenceLength != 0 && fSubSequenceLength != fFrameCount)
            image->SetAttrib("SubSequenceSteps", int(fSubSequenceLength));
    }
    if (fKnobFlags & kHasAlpha) {
        XML::CXMLElement* image = AppendChild(*element, "Image");
        if (ZCBaseImage* first = fAlphas.GetImagePtr(0, 0)) first->WriteToXML(image);
        image->SetAttrib("SequenceSteps", int(fFrameCount));
        image->SetAttrib("Type", "Alpha");
    }
    if (fKnobFlags & kDiscreteStep) AppendChild(*element, "DiscreteStep");
    if (fKnobFlags & kSequenceQuantize) AppendChild(*element, "SequenceQuantize");
    writeAngleRange(*element);
    const Rect& rect = GetDrawableRect();
    const Point middle{short((rect.left + rect.right) / 2), short((rect.top + rect.bottom) / 2)};
    // A centred knob needs no element. Otherwise the absolute centre is written relative to the
    // drawable, the form to which UpdateCenterPoint adds the origin.
    if (!(fCentre == middle))
        XML::WriteToXML_ZCPoint(Point{short(fCentre.h - rect.left), short(fCentre.v - rect.top)},
                                AppendChild(*element, "KnobCenter"));
    writeScaleMarks(*element);
    if (fKnobFlags & kReleaseCentres) {
        XML::CXMLElement* list = AppendChild(*element, "KnobCenterPointsForMouseUp");
        AppendChild(*list, "The list is too long to be written here");
        AppendChild(*list, "To see the list, look at GUI xml");
    }
    if (fRing) fRing->WriteToXML(element, (fKnobFlags & kFilledRing) != 0);
    return element;
}

void CRotationKnob::writeAngleRange(XML::CXMLElement& element) const {
    // A full clockwise turn from 0 is the default and is not written.
    if (fMinAngle == 0 && fMaxAngle == kTwoPi && fKnobDirection == 0) return;
    XML::CXMLElement* range = AppendChild(element, "AngleRange");
    if (fMinAngle != 0) range->SetAttrib("minAngle", DegreesText(fMinAngle).c_str());
    if (fMaxAngle != kTwoPi) range->SetAttrib("maxAngle", DegreesText(fMaxAngle).c_str());
    if (fKnobDirection == 1) range->SetAttrib("direction", "CCW");
}

void CRotationKnob::writeScaleMarks(XML::CXMLElement& element) const {
    if (fScaleMarksMode == ePredefined) {
        AppendChild(element, "ScaleMarksScaling")->SetAttrib("scaleType", "predefined");
    } else if (fScaleMarksMode == eRealWorldSteps || fScaleMarksMode == eStatesSteps) {
        char text[64];
        std::snprintf(text, sizeof text, "%g", fStep);
        AppendChild(element, "ScaleMarksScaling", text)
            ->SetAttrib("scaleType", fScaleMarksMode == eStatesSteps ? "statesSteps" : "realWorldSteps");
    }
}

// Geometry and frames.

void CRotationKnob::UpdateCenterPoint() {
    // The step must run once per read, since a given centre is turned from relative to absolute in
    // place and a second pass would add the origin again. A centre of (20, 20) in a drawable at
    // left 100, top 50 becomes (120, 70).
    if (fKnobFlags & kCentreComputed) return;
    const Rect& rect = GetDrawableRect();
    if (fKnobFlags & kCentreGiven) fCentre = {short(fCentre.h + rect.left), short(fCentre.v + rect.top)};
    else fCentre = {short((rect.left + rect.right) / 2), short((rect.top + rect.bottom) / 2)};
    fKnobFlags |= kCentreComputed;
}

void CRotationKnob::Move(short x, short y) {
    const Rect& rect = GetDrawableRect();
    // Done before the base class moves the control, while the old origin can still be read. Moving
    // the left edge from 100 to 130 takes a centre at 120 to 150.
    fCentre = {short(fCentre.h + x - rect.left), short(fCentre.v + y - rect.top)};
    ZCGUIControl::Move(x, y);
}

int CRotationKnob::FinishCreateSelf() {
    if (fKnobFlags & kHasSequence) NumberImages(fFrames);
    if (fKnobFlags & kHasAlpha) NumberImages(fAlphas);
    UpdateCenterPoint();
    UpdatePointer(0);
    fCurrentFrame = 0;
    fSubSequenceOffset = 0;
    const int32_t lead = GetLeadRegistrationIndex();
    auto& registrations = GetRegistrations();
    // A discrete lead parameter turns on stepping even when the XML did not ask for it. The index
    // is checked first because there may be no lead.
    if (lead >= 0 && std::size_t(lead) < registrations.size() &&
        registrations[std::size_t(lead)].IsActiveControllerParameterDiscrete())
        fKnobFlags |= kDiscreteStep;
    if ((fKnobFlags & kFilledRing) && fRing) fRing->FinishCreate(GetDrawableRect(), registrations);
    return 0;
}

void CRotationKnob::UpdatePointerSelf(int64_t key) {
    auto& registrations = GetRegistrations();
    if ((fKnobFlags & kHasSequence) && key >= 0 && std::size_t(key) < registrations.size()) selectFrame(std::size_t(key));
    // The ring is refreshed whatever the key is, even when no frame could be chosen for it.
    if ((fKnobFlags & kFilledRing) && fRing) fRing->SetCurrDegreeOffset();
}

// Picks the frame for one registration in two stages: first a frame from the value, by real-world
// share, by step or by state, and then a shift by whole subsequences taken from graph data. A
// registration that fits none of the cases leaves the frame as it was.
void CRotationKnob::selectFrame(std::size_t index) {
    fSubSequenceOffset = 0;
    const ZCParamRegistrationData& registration = GetRegistrations()[index];
    const bool lead = IsLead(index);
    const bool discrete = registration.IsActiveControllerParameterDiscrete();
    const uint64_t last = fFrameCount > 0 ? fFrameCount - 1 : 0;
    const double value = registration.GetValue();
    if (fKnobFlags & kDiscreteStep) {
        if (!lead || !discrete) {
            const double lo = registration.StateToRealWorld(0);
            const double hi = registration.StateToRealWorld(1000);
            if ((registration.GetRegisterFlag(T::MouseHorizontal) || registration.GetRegisterFlag(T::MouseVertical)) &&
                hi != lo) {
                // The frame follows the value's share of the real-world range: 5 in a range of 0
                // to 10 with 31 frames gives frame 15. Fractions are cut off, and equal range ends
                // are excluded above to avoid dividing by zero.
                const double frame = std::trunc((registration.StateToRealWorld(value) - lo) / (hi - lo) * double(last));
                fCurrentFrame = std::isfinite(frame) ? std::min(last, uint64_t(std::max(0.0, frame))) : 0;
            }
        } else {
            const int32_t states = std::max(1, registration.GetNumStates());
            const auto step = value > 0 && std::isfinite(value) ? static_cast<uint64_t>(value) : 0u;
            // One frame per step, wrapping at the number of states: value 4 with 3 states shows
            // frame 1. The result is capped at the last frame when there are fewer frames than
            // states.
            fCurrentFrame = std::min(last, step % uint64_t(states));
        }
    } else if (lead) {
        const double state = (fKnobFlags & kSequenceQuantize) ? registration.RealWorldToState(registration.StateToRealWorld(value)) : value;
        const uint64_t subLast = fSubSequenceLength > 0 ? fSubSequenceLength - 1 : 0;
        // States run from 0 to 1000 over one subsequence: 500 with 31 frames gives frame 15.
        const double frame = std::round(state * 0.001 * double(subLast));
        fCurrentFrame = std::isfinite(frame) ? std::min(subLast, uint64_t(std::max(0.0, frame))) : 0;
    }
    int16_t offset = 0;
    if (((fKnobFlags & kDiscreteStep) || lead) && registration.GetRegisterFlag(T::Graph) &&
        WidgetSupport::FirstGraphElement(registration, offset)) {
        fSubSequenceOffset = offset;
        // Each offset skips a whole subsequence: frame 5 with offset 2 and length 31 becomes 67.
        // Signed arithmetic lets a negative offset show up as a negative frame, which the next
        // test rejects, keeping the unshifted frame.
        const int64_t frame = int64_t(fCurrentFrame) + int64_t(offset) * int64_t(fSubSequenceLength);
        if (frame >= 0 && uint64_t(frame) < fFrames.GetImagesVectorSize()) fCurrentFrame = uint64_t(frame);
    }
}

// Mouse.

double CRotationKnob::ClickAngle(Point point) const {
    const auto dx = int16_t(point.h - fCentre.h);
    const auto dy = int16_t(point.v - fCentre.v);
    // Measures clockwise from the bottom: left of the centre is a quarter turn, above it a half
    // and right of it three quarters. A point straight below yields a full turn, not 0.
    return std::atan2(double(dx), -double(dy)) + std::numbers::pi;
}

bool CRotationKnob::clickToAngleApplies(const ZCParamRegistrationData& registration, const Event& event) {
    if (!registration.IsRegisteredToType(T::MouseDown, event.GetKeyModifiers())) return false;
    const Point at = CalcRelativeClickPoint(event.GetMouseLocation());
    // A transparent pixel in the mask means that the click missed the marks, and the registration
    // is prepared for dragging instead.
    return !ScaleMarksMask().IsPixelTransparent(at);
}

double CRotationKnob::valueOfAngle(const ZCParamRegistrationData& registration, double angle) const {
    if (angle < fMinAngle) {
        // Handles a range that passes through zero: for 300 to 420 degrees, a click at 30 counts
        // as 390. An angle in the gap goes to the nearer end, so with 30 to 330 a click at 10 is
        // taken as 30.
        if (angle + kTwoPi < fMaxAngle) angle += kTwoPi;
        else angle = std::fabs(angle - fMinAngle) < std::fabs(angle - (fMaxAngle - kTwoPi)) ? fMinAngle : fMaxAngle;
    }
    const bool discrete = registration.IsActiveControllerParameterDiscrete();
    const double top = discrete ? double(registration.GetNumStates() - 1) : 1000.0;
    // For a range of 30 to 330 degrees, 180 lies halfway and gives 500 on a continuous parameter.
    // A discrete one is scaled to its last state instead.
    double value = top * (angle - fMinAngle) / (fMaxAngle - fMinAngle);
    // Counter-clockwise knobs mirror the value, so 750 becomes 250.
    if (fKnobDirection == 1) value = top - value;
    switch (fScaleMarksMode) {
    case eRealWorldSteps:
        if (fStep != 0)
            value = registration.RealWorldToState(fStep * std::round(registration.StateToRealWorld(value) / fStep));
        break;
    case eStatesSteps:
        if (fStep != 0) value = fStep * std::round(value / fStep);
        break;
    case ePredefined: value = registration.RealWorldToState(FindClosestScaleMarksValue(registration.StateToRealWorld(value))); break;
    // The mark is looked up by the angle itself, so the value computed above and its mirroring
    // have no effect in this mode.
    case eArbitraryAngles: value = registration.RealWorldToState(AngleToRealWorldScaleMarksValue(angle)); break;
    default: break;
    }
    return value;
}

// Widens the range just enough to hold the present value on each axis the registration drags
// along: a top of 0.2 with a value of 0.1 becomes 0.1. Cyclic parameters leave the range alone.
void CRotationKnob::prepareDrag(const ZCParamRegistrationData& registration, const bool* modifiers,
                                ZURect<double>& range) const {
    if (IsCyclic(registration)) return;
    const double value = WidgetSupport::NormalisedState(registration);
    if (registration.IsRegisteredToType(T::MouseVertical, modifiers)) {
        range.top = std::min(range.top, value);
        range.bottom = std::max(range.bottom, value);
    }
    if (registration.IsRegisteredToType(T::MouseHorizontal, modifiers)) {
        range.left = std::min(range.left, value);
        range.right = std::max(range.right, value);
    }
}

CRotationKnob::Buffer* CRotationKnob::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    (void)track;
    Buffer* chain = nullptr;
    const Point relative = CalcRelativeClickPoint(event.GetMouseLocation());
    for (ZCParamRegistrationData& registration : GetRegistrations()) {
        // Each registration is handled on its own, so one press can set one parameter by angle and
        // prepare another for dragging.
        if (!clickToAngleApplies(registration, event)) {
            prepareDrag(registration, event.GetKeyModifiers(), valueRange);
            continue;
        }
        if (fKnobFlags & kHasAlpha) {
            ZCBaseImage* alpha = fAlphas.GetImagePtr(fCurrentFrame, 0);
            // An opaque alpha pixel at the click, in the frame now shown, keeps the value from
            // jumping to the angle.
            if (alpha != nullptr && !alpha->IsPixelTransparent(relative)) continue;
        }
        const double value = valueOfAngle(registration, ClickAngle(event.GetMouseLocation()));
        if (std::isfinite(value)) chain = Join(chain, registration.SetParamValue(value, T::None));
    }
    // Stored without the subsequence shift, so that MouseUpSelf compares positions of the knob and
    // not the subsequence in use.
    if ((fKnobFlags & kHasSequence) && fSubSequenceLength != 0) fFrameAtMouseDown = fCurrentFrame % fSubSequenceLength;
    return chain;
}

CRotationKnob::Buffer* CRotationKnob::MouseUpSelf(Event& event) {
    (void)event;
    if (!(fKnobFlags & kReleaseCentres) || fSubSequenceLength == 0) return nullptr;
    const uint64_t frame = fCurrentFrame % fSubSequenceLength;
    // If the knob shows the same position as at the press, the cursor is not moved. The bounds
    // test guards the lookup below.
    if (frame == fFrameAtMouseDown || frame >= fReleaseCentres.size()) return nullptr;
    const Rect& rect = GetDrawableRect();
    // The points are relative to the drawable, so its origin is added.
    SetCursorPosOnRelease({short(fReleaseCentres[frame].h + rect.left), short(fReleaseCentres[frame].v + rect.top)});
    return nullptr;
}

// Scale marks.

double CRotationKnob::FindClosestScaleMarksValue(double x) const {
    if (fScaleMarks.empty()) return x;
    std::size_t best = 0;
    while (best + 1 < fScaleMarks.size() && std::fabs(x - fScaleMarks[best + 1]) < std::fabs(x - fScaleMarks[best])) ++best;
    return fScaleMarks[best];
}

double CRotationKnob::AngleToRealWorldScaleMarksValue(double angle) const {
    // valueOfAngle may have added a turn for a range through zero; the marks lie within a single
    // turn.
    if (angle >= kTwoPi) angle -= kTwoPi;
    double result = fScaleMarks.empty() ? 0.0 : fScaleMarks.front();
    double best = INFINITY;
    for (std::size_t i = 0; i < fMarkAngles.size(); ++i) {
        const double a = fMarkAngles[i];
        // Each mark is also tried one turn higher, so an angle of 350 degrees is 20 away from a
        // mark at 10, not 340.
        const double distance = std::min(std::fabs(a - angle), std::fabs(a + kTwoPi - angle));
        if (distance < best) {
            best = distance;
            if (i < fScaleMarks.size()) result = fScaleMarks[i];
        }
    }
    return result;
}

// Drawing.

int CRotationKnob::GetDrawInstructions(Writer& writer) {
    // Drawn first, so the parameter images and the knob's frame come on top of the ring.
    if ((fKnobFlags & kFilledRing) && fRing) fRing->GetDrawInstructions(writer);
    const Point origin = WidgetSupport::TopLeft(GetDrawableRect());
    // A clipable knob draws the parameter images itself, scaled and beneath the frame. The usual
    // parameter drawing further down is then skipped, or they would appear twice.
    if (fKnobFlags & kClipable)
        for (ZCParamRegistrationData& registration : GetRegistrations())
            writer.DrawPNGScaled(registration.GetParamCurrentImageResID(),
                                 WidgetSupport::RelativeTo(registration.GetBitmapWin(), origin), {});
    const bool above = GetControlFlag(DrawSelectionAboveControl);
    if (!above) {
        GetDrawInstructionsSelectionBitmap(writer);
        GetDrawInstructionsDragDropImage(writer);
    }
    // The frame index is checked against the count because a knob may have no frames at all.
    if ((fKnobFlags & kHasSequence) && fCurrentFrame < fFrameCount)
        if (ZCBaseImage* frame = fFrames.GetImagePtr(fCurrentFrame, 0)) writer.DrawPNG(frame->GetOwnResID(), {});
    if (!(fKnobFlags & kClipable)) GetDrawInstructionsParamsData(writer);
    if (above) {
        GetDrawInstructionsSelectionBitmap(writer);
        GetDrawInstructionsDragDropImage(writer);
    }
    return 0;
}

} // namespace qrQuarviV12_6_0_140
