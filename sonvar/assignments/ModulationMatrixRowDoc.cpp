#include "sonvar/assignments/ModulationMatrixRowDoc.h"

#include <string>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FUIDAttribute.h"
#include "sonvar/assignments/ModulationMatrixDoc.h"
#include "sonvar/documents/HostContext.h"
#include "sonvar/documents/IModulationSource.h"
#include "sonvar/documents/ModuleParams.h"
#include "sonvar/registry/DocumentClassIds.h"

namespace Sonvar {

namespace {

std::string sourceKey(int32_t number, const char* suffix) { return "Source" + std::to_string(number) + suffix; }

} // namespace

ModulationMatrixRowDoc::ModulationMatrixRowDoc() {
    DocumentControllerTable table;
    if (!findDocumentControllerTable(kModulationMatrixRowClassId, table)) return;
    auto* controller = new ModuleController(kModulationMatrixRowClassId, table.count, table.defs, this);
    controller->initialize(HostContext::instance()->unknown());
    setModuleController(controller);
    controller->release();
}

void ModulationMatrixRowDoc::dispose() {
    for (Source& source : sources_) detach(source);
}

int32_t ModulationMatrixRowDoc::relayParameterValue(int32_t id, uint32_t, double value) {
    if (matrix_ != nullptr) matrix_->rowParamValue(this, id, value);
    return 0;
}

int32_t ModulationMatrixRowDoc::relayParameterData(int32_t id, Brimvale::IBStream* data, uint32_t) {
    if (matrix_ != nullptr) matrix_->rowParamData(this, id, data);
    return 0;
}

// Sources

IKmxModuleDoc* ModulationMatrixRowDoc::getSourceModule(int32_t number) const {
    return number >= 1 && number <= kSources ? sources_[number - 1].module : nullptr;
}

int32_t ModulationMatrixRowDoc::getSourceOutput(int32_t number) const {
    return number >= 1 && number <= kSources ? sources_[number - 1].output : 0;
}

void ModulationMatrixRowDoc::attach(Source& source, IKmxModuleDoc* module, int32_t output) {
    if (module != nullptr) module->retain();
    detach(source);
    source.module = module;
    source.output = output;
    if (auto* modulation = queryDoc<IModulationSource>(module, IModulationSource::iid); modulation != nullptr)
        modulation->addModulationSink(this);
}

void ModulationMatrixRowDoc::detach(Source& source) {
    if (source.module == nullptr) return;
    if (auto* modulation = queryDoc<IModulationSource>(source.module, IModulationSource::iid); modulation != nullptr)
        modulation->removeModulationSink(this);
    source.module->release();
    source.module = nullptr;
}

bool ModulationMatrixRowDoc::setSource(int32_t number, IKmxModuleDoc* module, int32_t output) {
    if (number < 1 || number > kSources) return false;
    attach(sources_[number - 1], module, output);
    if (matrix_ != nullptr) matrix_->rowSourceChanged(this, number, module, output);
    return true;
}

void ModulationMatrixRowDoc::onSourceProcessorCreated(IModulationSource* source, int32_t processorIndex) {
    for (int32_t n = 1; n <= kSources; ++n) {
        IKmxModuleDoc* module = getSourceModule(n);
        if (matrix_ != nullptr && module != nullptr &&
            queryDoc<IModulationSource>(module, IModulationSource::iid) == source)
            matrix_->rowSourceProcessorCreated(this, n, module, getSourceOutput(n), processorIndex);
    }
}

// Persistence

bool ModulationMatrixRowDoc::storeAttributes(Brimvale::FAttributes& tree) {
    if (!ObjectDocImp::storeAttributes(tree) || !storeParams(getModuleController(), tree, 0, self(), nullptr))
        return false;
    IObjectContext* context = getObjectContext(true);
    for (int32_t n = 1; n <= kSources; ++n) {
        IKmxModuleDoc* module = getSourceModule(n);
        if (module == nullptr || (context != nullptr && !context->isInCurrentRoot(module))) continue;
        Brimvale::writeFUIDAttribute(tree, sourceKey(n, "").c_str(), module->getUID());
        tree.setInt(sourceKey(n, "Output").c_str(), getSourceOutput(n));
    }
    return true;
}

bool ModulationMatrixRowDoc::restoreAttributes(Brimvale::FAttributes& tree) {
    if (!ObjectDocImp::restoreAttributes(tree) || !restoreParams(getModuleController(), tree, getObjectContext(true)))
        return false;
    IObjectContext* context = getObjectContext(true);
    for (int32_t n = 1; n <= kSources && context != nullptr; ++n) {
        Brimvale::FUID id;
        int32_t output = 0;
        if (!Brimvale::readFUIDAttribute(tree, sourceKey(n, "").c_str(), id)) continue;
        tree.getInt32(sourceKey(n, "Output").c_str(), output);
        context->addResolveUID(
            self(), id,
            [this, n, output](IObjectDoc*, IObjectDoc* resolved, int32_t) {
                auto* module = docAs<IKmxModuleDoc>(resolved);
                return module != nullptr && setSource(n, module, output) ? 1 : 0;
            },
            true);
    }
    return true;
}

// Copy and comparison

IObjectDoc* ModulationMatrixRowDoc::clone(IObjectDoc* target) {
    ModulationMatrixRowDoc* copy =
        target != nullptr ? docOfClass<ModulationMatrixRowDoc, IModulationMatrixRowDoc>(target) : new ModulationMatrixRowDoc;
    if (copy == nullptr) return nullptr;
    copyTo(*copy);
    copyParamValues(getModuleController(), copy->getModuleController());
    for (int32_t n = 1; n <= kSources; ++n) copy->attach(copy->sources_[n - 1], getSourceModule(n), getSourceOutput(n));
    return copy->self();
}

bool ModulationMatrixRowDoc::isEqual(IObjectDoc* other) {
    auto* row = docOfClass<ModulationMatrixRowDoc, IModulationMatrixRowDoc>(other);
    return row != nullptr && ObjectDocImp::isEqual(*row) &&
           compareParamValues(getModuleController(), row->getModuleController());
}

} // namespace Sonvar
