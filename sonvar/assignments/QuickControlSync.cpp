/*
 * Rebuilds the processor-side records of quick controls from the assignment documents and then
 * refreshes the module sinks that refer to them. That order is essential, because a sink takes its
 * entry from the record installed at that moment. The tree-wide call handles any layers found
 * below a document, while syncQuickControl handles one control of one layer and also sets its
 * value.
 */
#include "sonvar/assignments/QuickControlSync.h"

#include "sonvar/assignments/QuickControlRouting.h"
#include "sonvar/core/LayerProcessor.h"
#include "sonvar/documents/DocumentInterfaces.h"
#include "sonvar/documents/MultiProcessorImp.h"
#include "sonvar/voice/QuickControl.h"

namespace Sonvar {

namespace {

void syncLayer(ILayerDoc* layer, int32_t processorIndex, int32_t quickControl) {
    const int32_t first = processorIndex < 0 ? 0 : processorIndex;
    const int32_t last = processorIndex < 0 ? layer->getProcessorCount() - 1 : processorIndex;
    for (int32_t n = first; n <= last; ++n) {
        auto* processor = processorAs<LayerProcessor>(layer->getProcessor(n));
        if (processor == nullptr) continue;
        for (int32_t i = 0; i < ILayerDoc::kQuickControlCount; ++i) {
            if (quickControl >= 0 && i != quickControl) continue;
            QuickControlAssignmentsDoc* assignments = layer->getQuickControlAssignments(i);
            // Each processor gets a record of its own, since installing one hands over ownership.
            // A missing or empty list yields null, which clears the control.
            setLayerQuickControl(processor, i, assignments != nullptr ? assignments->buildProcessorEntry() : nullptr);
        }
    }
}

} // namespace

void setLayerQuickControl(LayerProcessor* processor, int32_t index, QuickControlProcRecord* record) {
    QuickControl* control = processor != nullptr ? processor->getQuickControl(index) : nullptr;
    if (control == nullptr) {
        // Ownership passes even when there is no control to install on, so the record is freed
        // here and callers must not touch it afterwards.
        delete record;
        return;
    }
    control->setAssignments(record);
}

namespace {

void syncRecords(IObjectDoc* doc, int32_t processorIndex, int32_t quickControl) {
    if (doc == nullptr) return;
    if (auto* layer = docAs<ILayerDoc>(doc); layer != nullptr) syncLayer(layer, processorIndex, quickControl);
    // Descends through layers as well, so nested layers get their records too.
    for (int32_t i = 0; i < doc->countChildren(); ++i) syncRecords(doc->getChild(i), processorIndex, quickControl);
}

} // namespace

int32_t syncQuickControlsInTree(IObjectDoc* doc, int32_t processorIndex, int32_t quickControl) {
    syncRecords(doc, processorIndex, quickControl);
    updateQuickControlSinksInTree(doc, processorIndex);
    return 1;
}

bool syncQuickControl(ILayerDoc* layer, int32_t index, int32_t, double value) {
    QuickControlAssignmentsDoc* assignments = layer != nullptr ? layer->getQuickControlAssignments(index) : nullptr;
    if (assignments == nullptr) return false;
    for (int32_t n = 0; n < layer->getProcessorCount(); ++n) {
        auto* processor = processorAs<LayerProcessor>(layer->getProcessor(n));
        if (processor == nullptr) continue;
        setLayerQuickControl(processor, index, assignments->buildProcessorEntry());
        processor->getQuickControl(index)->setValue(value);
    }
    // The sinks read the document values before the push below changes them. A layer without
    // processors skips this step, but its documents still receive the value.
    if (layer->getProcessorCount() > 0) updateQuickControlSinksInTree(layer, -1);
    return applyQuickControlValue(layer, index, false, value);
}

} // namespace Sonvar
