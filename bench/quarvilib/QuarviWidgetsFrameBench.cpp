// One frame of a plug-in panel written into the graphics stream: 30 knobs with filled rings,
// 10 VU meters and 2 sliders with modulation stripes (goal 1 ms a frame; each ring at most 361
// points).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "quarvilib/gui/widgets/CRotationKnob.h"
#include "quarvilib/gui/widgets/CSliderModStripes_X.h"
#include "quarvilib/gui/widgets/CVuMeter_X.h"
#include "tests/quarvilib/gui/widgets/ModulationAlgorithm.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

// Builds an element tree from a literal. The builder fills root through a reference and answers
// non-zero on failure; the abort then stops the program, so a panel is not measured with a control
// that lacks its description.
qr::XML::CXMLElement Parse(const std::string& text) {
    qr::XML::CXMLElement root;
    qr::XML::CXMLTreeBuilder builder(root);
    if (builder.BuildFromSingleBuffer(text.data(), text.size()) != 0) std::abort();
    return root;
}

// Counts on from User1, so User(0) is User1 and User(3) lies three values further. This relies on
// the enumerators from User1 onwards having consecutive values.
qr::ERegisterType User(int k) { return qr::ERegisterType(int(qr::ERegisterType::User1) + k); }

void BM_WidgetPanelFrame(benchmark::State& state) {
    qr::ZTResContainerType* container = nullptr;
    widgettest::ModulationAlgorithm algorithm(container);
    algorithm.setSource(1, qr::ZCKBAndMIDIModulationSources::eBoth, {0, 200, 0, 255});
    algorithm.setSource(2, qr::ZCKBAndMIDIModulationSources::eUpward, {200, 0, 0, 255});
    // Declared after algorithm, so the controls are destroyed before the object whose
    // registrations they were given.
    std::vector<std::unique_ptr<qr::ZCGUIControl>> controls;
    const qr::XML::CXMLElement ring = Parse(
        "<Class><Image ResID=\"100\" SequenceSteps=\"64\"/><DrawFilledRing><Thickness>4</Thickness>"
        "<StartDegree>0</StartDegree><EndDegree>360</EndDegree></DrawFilledRing></Class>");
    for (int i = 0; i < 30; ++i) {
        auto knob = std::make_unique<qr::CRotationKnob>(nullptr);
        // The first and third values step with i / 10 and the other two with i % 10, which gives
        // three groups of ten squares of 60 with gaps of 10. For i = 23 the rectangle is {150,
        // 220, 210, 280}.
        knob->SetDrawableRect({short(10 + 70 * (i / 10)), short(10 + 70 * (i % 10)), short(70 + 70 * (i / 10)),
                               short(70 + 70 * (i % 10))});
        // The order matters from here on: the description is read first, then the parameter is
        // registered, creation is finished and the pointer updated. The ring check below relies on
        // all four steps.
        knob->ReadFromXMLWithAlgSelf(&ring, &algorithm);
        knob->Register(algorithm.registration(algorithm.addParam("Knob", 1000), {qr::ERegisterType::MouseVertical, qr::ERegisterType::Graph}));
        knob->FinishCreate();
        knob->UpdatePointer(0);
        // The parameter stands at 1000 and the ring's EndDegree is 360, so a ring at any other
        // angle means that the setup failed. Without this check a shorter ring would make the
        // frame look cheaper than it is.
        if (knob->GetFilledRing()->GetCurrentDegree() != 360) std::abort();
        controls.push_back(std::move(knob));
    }
    for (int i = 0; i < 10; ++i) {
        auto meter = std::make_unique<qr::CVuMeter_X>(nullptr);
        // The knobs end at 210 in the first direction, so the meters and sliders, starting at 220,
        // do not overlap them.
        meter->SetDrawableRect({220, short(10 + 20 * i), 320, short(20 + 20 * i)});
        meter->Register(algorithm.registration(algorithm.addParam("Meter", 600), {}));
        meter->FinishCreate();
        meter->UpdatePointer(0);
        controls.push_back(std::move(meter));
    }
    const qr::XML::CXMLElement stripes = Parse(
        "<Class><AllStripes Length=\"40\" Thickness=\"3\"/><Stripe Position=\"0\"/><Stripe Position=\"4\"/></Class>");
    for (int i = 0; i < 2; ++i) {
        auto slider = std::make_unique<qr::CSliderModStripes_X>(nullptr);
        slider->SetDrawableRect({220, short(240 + 30 * i), 320, short(260 + 30 * i)});
        slider->ReadFromXMLWithAlgSelf(&stripes, &algorithm);
        const unsigned long value = algorithm.addParam("Value", 500);
        slider->Register(algorithm.registration(value, {qr::ERegisterType::MouseVertical, qr::ERegisterType::User10}));
        // The source parameters get the values 1 and 2, the same numbers that setSource was given
        // above. They go to User(0) and User(1), and the depths of the next line to User(2) and
        // User(3).
        for (int k = 0; k < 2; ++k) slider->Register(algorithm.registration(algorithm.addParam("Source", k + 1), {User(k)}));
        for (int k = 0; k < 2; ++k) slider->Register(algorithm.registration(algorithm.addParam("Depth", 900), {User(2 + k)}));
        slider->FinishCreate();
        controls.push_back(std::move(slider));
    }
    qr::qrGS::ZCGraphicStreamBinaryWriter writer(0);
    for (auto _ : state) {
        // The writer outlives the iterations, so it is emptied first. Otherwise the frames would
        // pile up and the bytes counter would not give the size of one frame.
        writer.ClearStream();
        for (const auto& control : controls) {
            const qr::ZURect<short>& r = control->GetDrawableRect();
            // The frame object lives to the end of the loop body, so the control's instructions
            // are written between its constructor and its destructor. The rectangle is rebuilt
            // field by field because the control holds short and the frame takes int.
            qr::qrGS::ZCStGSFrameStructWriter frame(writer, qr::ZURect<int>{r.top, r.left, r.bottom, r.right});
            control->GetDrawInstructions(writer);
        }
        benchmark::DoNotOptimize(writer.GetStreamMemObj().GetPtr());
    }
    state.counters["bytes"] = double(writer.GetStreamMemObj().GetPtrSize());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WidgetPanelFrame)->Unit(benchmark::kMicrosecond);

} // namespace
