/*
 * Keeps a process-wide list of class factories and searches it in registration order, to create an
 * instance or to translate between a class's name and its id. Each registration hands the list one
 * reference, which clearModuleFactories gives back, at the latest at process exit. Apart from that
 * it holds the reverb's class id and parameter table, which setReverbParameterTable has to store
 * before createReverbController builds a controller from them.
 */
#include "sonvar/core/ModuleFactoryRegistry.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "brimvale/base/String.h"
#include "brimvale/sdk/kmx/IPluginFactory.h"
#include "sonvar/core/ModuleController.h"

namespace Sonvar {

namespace {

// Filled during library initialisation and only read afterwards: no lock.
std::vector<Brimvale::Kmx::IPluginFactory*>* moduleFactories = nullptr;

// Holds only a pointer to the definitions, so their array has to outlive this table's use.
struct ReverbControllerTable {
    Brimvale::FUID classId;
    const ParameterDef* defs = nullptr;
    int32_t count = 0;
};

// The table is constructed on the first call, so it can be filled from another file's static
// initialiser whatever the order of initialisation.
ReverbControllerTable& reverbControllerTable() {
    static ReverbControllerTable table;
    return table;
}

/** The first class (factories in registration order, classes in index order) that `matches`. */
template <class Match> bool findModuleClass(Match matches) {
    if (moduleFactories == nullptr) return false;
    for (Brimvale::Kmx::IPluginFactory* factory : *moduleFactories) {
        const int32_t count = factory->classCount();
        for (int32_t i = 0; i < count; ++i) {
            Brimvale::Kmx::ClassInfo info{};
            // A class that cannot be described is passed over; the search goes on with the next
            // one.
            if (factory->describeClass(i, &info) != Brimvale::kResultOk) continue;
            // The callbacks read the name up to its zero, so one is forced in; a name that fills
            // the array loses its last character.
            info.name[sizeof info.name - 1] = 0;
            if (matches(info)) return true;
        }
    }
    return false;
}

} // namespace

int32_t registerModuleFactory(Brimvale::Kmx::IPluginFactory* factory) {
    if (factory == nullptr) return 1;
    if (moduleFactories == nullptr) {
        moduleFactories = new std::vector<Brimvale::Kmx::IPluginFactory*>;
        // A static, so the exit handler is registered once, even if the list is cleared and later
        // built again.
        static const bool clearsAtExit = std::atexit(clearModuleFactories) == 0;
        (void)clearsAtExit;
    }
    moduleFactories->push_back(factory);
    return 1;
}

bool createModuleInstance(const Brimvale::FUID& classId, const Brimvale::FUID& interfaceId, void** result) {
    if (moduleFactories == nullptr || result == nullptr) return false;
    for (Brimvale::Kmx::IPluginFactory* factory : *moduleFactories) {
        // A local target keeps the caller's `*result` unchanged when no factory succeeds.
        void* created = nullptr;
        if (factory->createInstance(classId, interfaceId, &created) == Brimvale::kResultOk) {
            *result = created;
            return true;
        }
    }
    return false;
}

bool findModuleClassInfo(const char* name, Brimvale::FUID& classId) {
    if (name == nullptr) return false;
    return findModuleClass([&](const Brimvale::Kmx::ClassInfo& info) {
        if (std::strcmp(info.name, name) != 0) return false;
        classId = Brimvale::FUID(info.cid);
        return true;
    });
}

bool findModuleClassName(const Brimvale::FUID& classId, Brimvale::String& name) {
    return findModuleClass([&](const Brimvale::Kmx::ClassInfo& info) {
        if (Brimvale::FUID(info.cid) != classId) return false;
        name.assign(info.name);
        return true;
    });
}

void clearModuleFactories() {
    if (moduleFactories == nullptr) return;
    while (!moduleFactories->empty()) {
        // Each factory leaves the list before its release, so code run by that release no longer
        // finds it there.
        Brimvale::Kmx::IPluginFactory* first = moduleFactories->front();
        moduleFactories->erase(moduleFactories->begin());
        first->release();
    }
    delete moduleFactories;
    moduleFactories = nullptr;
}

void setReverbParameterTable(const Brimvale::FUID& reverbClassId, const ParameterDef* defs, int32_t count) {
    reverbControllerTable() = ReverbControllerTable{reverbClassId, defs, count};
}

Brimvale::FUnknown* createReverbController(void* /*context*/) {
    const ReverbControllerTable& table = reverbControllerTable();
    auto* controller = new ModuleController(table.classId, table.count, table.defs, nullptr);
    // The cast chooses the base class through which the object is handed out as FUnknown.
    return static_cast<Brimvale::Kmx::IEditController*>(controller);
}

} // namespace Sonvar
