#include "sonvar/core/ModuleProcessor.h"

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/Engine.h"

namespace Sonvar {

ModuleProcessor::~ModuleProcessor() {
    scheduled_->release();
}

void ModuleProcessor::scheduleParameterChange(Engine& engine, int32_t parameterId, int64_t /*position*/,
                                              int32_t /*origin*/, double value) {
    engine.scheduleParameterChange(this, parameterId, value);
}

int32_t ModuleProcessor::processIfDue(BlockContext& context) {
    if (context.blockStart + context.nestedOffset < processedEnd_) return 1;
    applyScheduledChanges();
    return 0;
}

void ModuleProcessor::applyScheduledChanges() {
    for (int32_t i = 0; i < scheduled_->queueCount(); ++i) {
        Brimvale::Kmx::IParamValueQueue* queue = scheduled_->queueAt(i);
        const int32_t points = queue->pointCount();
        int32_t offset = 0;
        double value = 0;
        if (points > 0 && queue->point(points - 1, offset, value) == Brimvale::kResultOk)
            setParameterValue(int32_t(queue->parameterId()), value);
    }
    scheduled_->clear();
}

} // namespace Sonvar
