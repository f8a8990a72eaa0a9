#pragma once
// Bringing the processor-side quick-control records of layers in step with their documents.

#include <cstdint>

#include "sonvar/assignments/QuickControlAssignmentsDoc.h"

namespace Sonvar {

class IObjectDoc;
class ILayerDoc;
class LayerProcessor;

/** Installs `record` (taken over; null clears) as quick control `index` 0 … 10 of `processor`. */
void setLayerQuickControl(LayerProcessor* processor, int32_t index, QuickControlProcRecord* record);
/** Rebuilds, for every layer in `doc`'s subtree (itself included), the records of processor
    `processorIndex` (-1: all) and quick control `quickControl` (-1: all), then the sinks of the
    subtree's module processors. Answers 1. */
int32_t syncQuickControlsInTree(IObjectDoc* doc, int32_t processorIndex, int32_t quickControl);
/** Rebuilds quick control `index` of every processor of `layer` and sets its value, moves the
    sinks to the new record, and pushes the value into the parameters of its absolute and switch
    assignments. False for an index outside 0 … 10. */
bool syncQuickControl(ILayerDoc* layer, int32_t index, int32_t, double value);

} // namespace Sonvar
