#include "sonvar/core/SlotProcessor.h"

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/BusProcessor.h"

namespace Sonvar {

int32_t SlotProcessor::initialize(Brimvale::FUnknown* context) {
    setHostContext(context);
    return ModuleProcessor::initialize(context);
}

int32_t SlotProcessor::terminate() {
    releaseHostContext();
    return ModuleProcessor::terminate();
}

bool SlotProcessor::setProgramProcessor(ModuleProcessor* program) {
    if (ModuleProcessor* old = program_.pending(); old != nullptr && old != program) old->setParent(nullptr);
    if (program != nullptr) program->setParent(this);
    return program_.set(program);
}

bool SlotProcessor::hasContent() const {
    if (hasContent_ || program_.pending() != nullptr) return true;
    for (int32_t i = 0; i < getBusCount(); ++i) {
        if (getPendingBusProcessor(i)->hasActiveChildren()) return true;
    }
    return false;
}

int32_t SlotProcessor::setupProcessing(Brimvale::Kmx::ProcessSetup& setup) {
    const int32_t result = ModuleProcessor::setupProcessing(setup);
    setupContainerProcessing(setup);
    if (ModuleProcessor* program = program_.pending()) program->setupProcessing(setup);
    return result;
}

int32_t SlotProcessor::setProcessing(bool state) {
    const int32_t result = ModuleProcessor::setProcessing(state);
    setContainerProcessing(state);
    if (ModuleProcessor* program = program_.pending()) program->switchProcessing(state);
    return result;
}

void SlotProcessor::commitChanges() {
    ModuleProcessor::commitChanges();
    commitContainerChanges();
    program_.commit();
    if (ModuleProcessor* program = program_.active()) program->commitChanges();
}

void SlotProcessor::prepareBlock(BlockContext& context) {
    prepareContainerBlock(context);
    if (ModuleProcessor* program = program_.active()) program->prepareBlock(context);
}

int32_t SlotProcessor::process(BlockContext& context) {
    SlotProcessor* outer = context.slotProcessor;
    context.slotProcessor = this;
    Brimvale::Kmx::IParameterChanges* input = context.processData.inputParameterChanges;
    Brimvale::Kmx::IParameterChanges* output = context.processData.outputParameterChanges;
    context.processData.inputParameterChanges = &scheduledChanges();
    context.processData.outputParameterChanges = &outputChanges();
    applyInputParameterChanges(context);
    context.processData.inputParameterChanges = input;
    context.processData.outputParameterChanges = output;
    const int32_t result = processContainer(context, 0, true);
    context.slotProcessor = outer;
    return result;
}

int32_t SlotProcessor::processChildren(BlockContext& context) {
    if (ModuleProcessor* program = program_.active()) program->process(context);
    return 0;
}

void SlotProcessor::endBlock(BlockContext& context) {
    ModuleProcessor::endBlock(context);
    endContainerBlock(context);
    if (ModuleProcessor* program = program_.active()) program->endBlock(context);
}

void SlotProcessor::collectGarbage(int32_t mode) {
    ModuleProcessor::collectGarbage(mode);
    collectContainerGarbage(mode);
    program_.collect();
    if (ModuleProcessor* program = program_.pending()) program->collectGarbage(mode);
}

} // namespace Sonvar
