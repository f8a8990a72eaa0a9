#pragma once
// A module factory with one processor class and its " Controller" class, for tests and benchmarks.

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "brimvale/base/FObject.h"
#include "brimvale/sdk/kmx/IPluginFactory.h"
#include "sonvar/core/MidiModuleProcessor.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/core/ParameterDef.h"

namespace SonvarTesting {

/** A MIDI module processor that passes events on. */
class TestMidiProcessor final : public Sonvar::MidiModuleProcessor {};

/** `name` makes MIDI module processors, `name` + " Controller" module controllers of the
    processor class over `table` (which outlives the factory). */
class TestModuleFactory final : public Brimvale::FObject, public Brimvale::Kmx::IPluginFactory {
public:
    TestModuleFactory(const Brimvale::FUID& processorId, const Brimvale::FUID& controllerId, std::string name,
                      const std::vector<Sonvar::ParameterDef>& table)
        : processorId_(processorId), controllerId_(controllerId), name_(std::move(name)), table_(table) {}
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        if (iid == Brimvale::Kmx::IPluginFactory::iid)
            return answerInterface(static_cast<Brimvale::Kmx::IPluginFactory*>(this), obj);
        return FObject::findInterface(iid, obj);
    }
    BRIMVALE_REFCOUNT_METHODS(FObject)
    Brimvale::tresult describeFactory(Brimvale::Kmx::FactoryInfo*) override { return 0; }
    int32_t classCount() override { return 2; }
    Brimvale::tresult describeClass(int32_t index, Brimvale::Kmx::ClassInfo* info) override {
        (index == 0 ? processorId_ : controllerId_).copyBytesTo(info->cid);
        const std::string name = name_ + (index == 0 ? "" : " Controller");
        std::strncpy(info->name, name.c_str(), sizeof info->name - 1);
        return Brimvale::kResultOk;
    }
    Brimvale::tresult createInstance(const Brimvale::FUID& classId, const Brimvale::FUID& iid, void** obj) override {
        *obj = nullptr;
        if (classId == processorId_) {
            if (processorsMade++ == failingProcessor) return -1;
            Sonvar::ModuleProcessor* processor = makeProcessor ? makeProcessor() : new TestMidiProcessor;
            const Brimvale::tresult result = processor->findInterface(iid, obj);
            processor->release();
            return result;
        }
        if (classId != controllerId_ || refusesControllers) return -1;
        Sonvar::ModuleController* controller =
            makeController ? makeController(processorId_, table_)
                           : new Sonvar::ModuleController(processorId_, int32_t(table_.size()), table_.data(), nullptr);
        const Brimvale::tresult result = controller->findInterface(iid, obj);
        controller->release();
        return result;
    }
    /** Processors made so far; the one made as number `failingProcessor` (from 0) fails. */
    int32_t processorsMade = 0;
    int32_t failingProcessor = -1;
    bool refusesControllers = false;
    /** Makes the processors of the class; MIDI module processors when not set. */
    std::function<Sonvar::ModuleProcessor*()> makeProcessor;
    /** Makes the controllers (class id, table); plain module controllers when not set. */
    std::function<Sonvar::ModuleController*(const Brimvale::FUID&, const std::vector<Sonvar::ParameterDef>&)>
        makeController;

private:
    Brimvale::FUID processorId_;
    Brimvale::FUID controllerId_;
    std::string name_;
    const std::vector<Sonvar::ParameterDef>& table_;
};

} // namespace SonvarTesting
