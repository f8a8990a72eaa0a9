#include "sonvar/assignments/ParameterExecuters.h"

#include "brimvale/base/FMemoryStream.h"
#include "sonvar/core/ModuleController.h"

namespace Sonvar {

ParameterExecuter::ParameterExecuter(ModuleController* controller, int32_t id, const Brimvale::String& title)
    : controller_(controller), id_(id) {
    controller_->retain();
    contextValue = 2;
    setTitle(title);
}

ParameterExecuter::~ParameterExecuter() { controller_->release(); }

ValueParameterExecuter::ValueParameterExecuter(ModuleController* controller, int32_t id, double value,
                                               const Brimvale::String& title)
    : ParameterExecuter(controller, id, title), value_(value),
      old_(controller->normalizedValue(Brimvale::Kmx::ParamId(id))) {}

bool ValueParameterExecuter::doStep() {
    return controller_->setNormalizedValue(Brimvale::Kmx::ParamId(id_), value_) == Brimvale::kResultOk;
}

bool ValueParameterExecuter::undoStep() {
    return controller_->setNormalizedValue(Brimvale::Kmx::ParamId(id_), old_) == Brimvale::kResultOk;
}

DataParameterExecuter::DataParameterExecuter(ModuleController* controller, int32_t id, std::vector<uint8_t> bytes,
                                             const Brimvale::String& title)
    : ParameterExecuter(controller, id, title), bytes_(std::move(bytes)) {}

bool DataParameterExecuter::write(std::vector<uint8_t>& bytes) {
    Brimvale::FMemoryStream stream(bytes.data(), int32_t(bytes.size()));
    return controller_->setParamData(id_, &stream) == Brimvale::kResultOk;
}

bool DataParameterExecuter::doStep() {
    if (!oldRead_) {
        Brimvale::FMemoryStream current;
        if (controller_->getParamData(id_, &current) != Brimvale::kResultOk) return false;
        old_.assign(current.getData(), current.getData() + current.getSize());
        oldRead_ = true;
    }
    return write(bytes_);
}

bool DataParameterExecuter::undoStep() { return oldRead_ && write(old_); }

} // namespace Sonvar
