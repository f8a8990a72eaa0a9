#pragma once
// Quick-control routing: the sinks through which module processors apply a layer's quick
// controls on the audio side, the push of a quick control's value into the documents, and
// parameter ids that address one row of a zone's modulation matrix.

#include <cstdint>

namespace Sonvar {

class ILayerDoc;
class IObjectDoc;

/** Control side. Rebuilds the sinks of the document's processors (`first` -1: all) from the
    quick-control assignments of its layers; a parameter no longer driven is sent its document
    value. False for a document without parameters or processors. */
bool updateQuickControlSinks(IObjectDoc* doc, int32_t first);
/** The same for every module document below `doc` (itself included). Answers true. */
bool updateQuickControlSinksInTree(IObjectDoc* doc, int32_t processorIndex);

/** Control side. Sets the parameters of quick control `index`'s absolute and switch
    assignments that are not bypassed to the mapped `value`; false without such a list. */
bool applyQuickControlValue(ILayerDoc* layer, int32_t index, bool undoable, double value);

/** An id 0x1 << 28 | row << 22 | id on a zone: `object` becomes the row (created when `create`,
    else an empty entry gives the shared default row), `id` the row's own id; answers 2. Any
    other id or object: 0, both unchanged. */
int32_t resolveMatrixRowParamId(IObjectDoc*& object, int32_t& id, bool create);
double getTargetNormalizedValue(IObjectDoc* doc, int32_t id);
/** `undoable` false: set as a quick-control change (no processors, no undo step). */
void setTargetNormalizedValue(IObjectDoc* doc, int32_t id, bool undoable, double value);

} // namespace Sonvar
