#include "sonvar/documents/BusDoc.h"

#include "sonvar/core/BusProcessor.h"
#include "sonvar/documents/HostContext.h"
#include "sonvar/documents/ModuleParams.h"
#include "sonvar/registry/DocumentClassIds.h"

namespace Sonvar {

BusDoc::BusDoc() {
    DocumentControllerTable table;
    findDocumentControllerTable(kBusProcessorClassId, table);
    auto* controller = new ModuleController(kBusProcessorClassId, table.count, table.defs, this);
    controller->initialize(HostContext::instance()->unknown());
    setModuleController(controller);
    controller->release();
}

IObjectDoc* BusDoc::clone(IObjectDoc* target) {
    BusDoc* copy = target == nullptr ? new BusDoc : dynamic_cast<BusDoc*>(target);
    if (copy == nullptr) return nullptr;
    copyTo(*copy);
    copyParamValues(getModuleController(), copy->getModuleController());
    return copy;
}

bool BusDoc::isEqual(IObjectDoc* other) {
    auto* bus = dynamic_cast<BusDoc*>(other);
    return bus != nullptr && ObjectDocImp::isEqual(*bus) &&
           compareParamValues(getModuleController(), bus->getModuleController());
}

bool BusDoc::storeAttributes(Brimvale::FAttributes& tree) {
    return ObjectDocImp::storeAttributes(tree) && storeParams(getModuleController(), tree, 0, this, nullptr);
}

bool BusDoc::restoreAttributes(Brimvale::FAttributes& tree) {
    return ObjectDocImp::restoreAttributes(tree) && restoreParams(getModuleController(), tree, getObjectContext(true));
}

bool BusDoc::createProcessor(int32_t index) {
    auto* processor = new BusProcessor;
    const bool added = addModuleProcessorAt(index, processor);
    processor->release();
    return added;
}

} // namespace Sonvar
