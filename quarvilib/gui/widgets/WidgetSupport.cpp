/*
 * Backs the header's inline helpers with the pieces that need the algorithm, graph data and
 * graphic stream classes. The graph readers go from a registration to its algorithm, then to the
 * parameter's graph data for the active setup, and copy out one element. The others are lookups, a
 * state conversion and a record writer; none keeps state between calls.
 */
#include "quarvilib/gui/widgets/WidgetSupport.h"

#include <cstring>

#include "quarvilib/controls/graph/ZCGraphDataBase.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140::WidgetSupport {

namespace {

// A missing algorithm, parameter, graph object or data pointer gives false and leaves value
// untouched. T must match the stored element type, since exactly sizeof(T) bytes are copied;
// memcpy puts no alignment demand on the data.
template <typename T> bool FirstElement(const ZCParamRegistrationData& registration, T& value) {
    cALGORITHM* algorithm = registration.GetAlgorithm();
    if (algorithm == nullptr || registration.GetParamIndex() >= algorithm->GetNumParams()) return false;
    ZCGraphDataBase* graph =
        algorithm->GetParam(registration.GetParamIndex()).GetGraphDataObject(EPluginSetup(algorithm->GetActiveSetup()));
    const void* data = graph != nullptr ? graph->GetGraphData() : nullptr;
    if (data == nullptr) return false;
    std::memcpy(&value, data, sizeof value);
    return true;
}

} // namespace

cALGORITHM* AlgorithmOf(ZCBaseControl& control) {
    if (control.GetAlgorithm() != nullptr) return control.GetAlgorithm();
    const auto& registrations = control.GetRegistrations();
    return registrations.empty() ? nullptr : registrations.front().GetAlgorithm();
}

void DrawDot(qrGS::ZCGraphicStreamBinaryWriter& writer, short x, short y, const ZCRGBAColor& color) {
    qrGS::SGSDrawOval oval{};
    oval.header = {qrGS::Tag::kDrawOval, int32_t(sizeof oval)};
    oval.sweep_angle = 360.0f;
    oval.start_angle = 0.0f;
    oval.stroke_width = 1.0f;
    oval.rect = {x, y, 5, 5};
    oval.slices_num = 100;
    oval.draw_color = {color.red, color.green, color.blue, color.alpha};
    writer.DrawOval(oval);
}

// The result points into the caller's vector, so it goes stale when that vector reallocates.
ZCParamRegistrationData* FirstRegisteredFor(std::vector<ZCParamRegistrationData>& registrations, ERegisterType type) {
    for (ZCParamRegistrationData& registration : registrations)
        if (registration.GetRegisterFlag(type)) return &registration;
    return nullptr;
}

// With 5 states, step 2 gives 2 / 4 * 1000 = 500. A single state would divide by zero, so it gives
// 0; a continuous value is returned as it stands.
double NormalisedState(const ZCParamRegistrationData& registration) {
    const double value = registration.GetValue();
    if (!registration.IsActiveControllerParameterDiscrete()) return value;
    const int32_t states = registration.GetNumStates();
    return states > 1 ? value / double(states - 1) * 1000.0 : 0.0;
}

bool FirstGraphElement(const ZCParamRegistrationData& registration, int16_t& value) { return FirstElement(registration, value); }
bool FirstGraphElement(const ZCParamRegistrationData& registration, int32_t& value) { return FirstElement(registration, value); }

} // namespace qrQuarviV12_6_0_140::WidgetSupport
