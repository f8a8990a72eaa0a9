/*
 * Ties document kinds to class ids and builds parameter controllers from those ids, finds
 * documents by name, identity or class, counts the zones in a stored tree, and writes and resolves
 * relative object paths. A document's kind is found by asking it for interfaces with `docAs`, so
 * the order of the questions matters where one document answers several. A class id leads through
 * `createControllerForClass` to a controller, which `newDefaultsController` uses as the source of
 * its definitions. Nothing is kept between calls; new objects go to the caller with a reference to
 * release.
 */
#include "sonvar/documents/DocumentNaming.h"

#include <cstring>
#include <string>

#include "brimvale/base/FAttributes.h"
#include "sonvar/assignments/IPlugParametersDoc.h"
#include "sonvar/assignments/ObjectPaths.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/core/ModuleFactoryRegistry.h"
#include "sonvar/documents/BusDoc.h"
#include "sonvar/documents/DocumentInterfaces.h"
#include "sonvar/documents/DocumentSearches.h"
#include "sonvar/documents/ProgramDoc.h"
#include "sonvar/registry/DocumentClassIds.h"

namespace Sonvar {

namespace {

struct TypeName {
    const char* name;
    const Brimvale::FUID* classId;
};

// Each spelling needs its own row because the match is exact: "bus" and "Bus" both give the bus
// id, while "Slot" matches no row.
constexpr TypeName kTypeNames[] = {
    {"layer", &kLayerProcessorClassId}, {"Layer", &kLayerProcessorClassId}, {"bus", &kBusProcessorClassId},
    {"Bus", &kBusProcessorClassId},     {"slot", &kSlotProcessorClassId},   {"prg", &kProgramProcessorClassId},
    {"inst", &kInstanceProcessorClassId},
};

// The length must agree as well as the text, so a name never matches one that it merely begins.
bool sameName(const Brimvale::String& a, const Brimvale::String& b) {
    return a.length() == b.length() && a.compare(b) == 0;
}

// Each branch converts to `IMultiProcessor` from the interface that was answered, so callers get
// one list type whatever the document kind. Null means that the document has no processor list.
IMultiProcessor* processorListOf(IObjectDoc* doc) {
    if (auto* module = docAs<IKmxModuleDoc>(doc); module != nullptr) return module;
    if (auto* bus = docAs<IBusDoc>(doc); bus != nullptr) return bus;
    if (auto* container = docAs<IModuleContainerDoc>(doc); container != nullptr) return container;
    // The plug-in level document keeps the processor of its own parameters.
    if (auto* plug = docAs<IPlugParametersDoc>(doc); plug != nullptr) return dynamic_cast<IMultiProcessor*>(plug);
    return nullptr;
}

/** The nested set under `key`, held directly or as an attribute-set object. */
Brimvale::FAttributes* nestedSet(Brimvale::FAttributes* tree, const char* key) {
    return tree != nullptr ? tree->getAttributes(key) : nullptr;
}

int32_t storedLayerCount(Brimvale::FAttributes* set);

// Entries are reached by position, but their nested sets are fetched by name. Both counters passed
// in answer 0 for a null set, so an entry without a nested set adds nothing.
int32_t sumOverEntries(Brimvale::FAttributes* list, int32_t (*count)(Brimvale::FAttributes*)) {
    if (list == nullptr) return 0;
    int32_t sum = 0;
    for (int32_t i = 0; i < list->countAttributes(); ++i)
        sum += count(list->getAttributes(list->getAttributeAt(i)->name()));
    return sum;
}

// Counts the layer's own zones plus those of its sub-layers at any depth. A layer with 2 zones and
// two sub-layers holding 3 and 1 gives 4 + 2 = 6.
int32_t storedLayerCount(Brimvale::FAttributes* set) {
    if (set == nullptr) return 0;
    Brimvale::FAttributes* zones = nestedSet(set, "zones");
    return sumOverEntries(nestedSet(set, "sublayers"), storedLayerCount) + (zones != nullptr ? zones->countAttributes() : 0);
}

int32_t storedBankCount(Brimvale::FAttributes* set) {
    return set != nullptr ? sumOverEntries(nestedSet(set, "programs"), storedLayerCount) : 0;
}

// The conversion runs on a local copy, so the caller's string is left alone. The result is a
// `std::string` that owns its characters, as the copy ends with this function.
std::string narrowText(const Brimvale::String& text) {
    Brimvale::String copy(text);
    const char* narrow = copy.text8();
    return narrow != nullptr ? narrow : "";
}

} // namespace

Brimvale::FUID getProcessorClassId(IObjectDoc* doc) {
    if (auto* module = docAs<IKmxModuleDoc>(doc); module != nullptr) return module->getProcessorClassId();
    if (docAs<ILayerDoc>(doc) != nullptr) return kLayerProcessorClassId;
    if (docAs<IBusDoc>(doc) != nullptr) return kBusProcessorClassId;
    if (docAs<ISlotDoc>(doc) != nullptr) return kSlotProcessorClassId;
    if (docAs<IInstanceDoc>(doc) != nullptr) return kInstanceProcessorClassId;
    // Matrix rows have an interface id but no interface class here, so they are asked for that id
    // as a plain document.
    if (queryDoc<IObjectDoc>(doc, kModulationMatrixRowDocIid) != nullptr) return kModulationMatrixRowClassId;
    return Brimvale::FUID();
}

Brimvale::FUID classIdFromTypeName(const char* name) {
    if (name == nullptr) return Brimvale::FUID();
    Brimvale::FUID registered;
    // Registered classes come first, so a module registered under a fixed name such as "bus" hides
    // the table row.
    if (findModuleClassInfo(name, registered)) return registered;
    for (const TypeName& type : kTypeNames) {
        if (std::strcmp(type.name, name) == 0) return *type.classId;
    }
    return Brimvale::FUID();
}

Brimvale::Kmx::IEditController* createControllerForClass(const Brimvale::FUID& classId) {
    // Programs share the layer's definitions, and a controller made from the table carries the
    // layer's id, even when the program's was asked for.
    const Brimvale::FUID& tableId = classId == kProgramProcessorClassId ? kLayerProcessorClassId : classId;
    DocumentControllerTable table;
    // The bus has a controller class of its own, so it must be caught before the general table
    // lookup.
    if (tableId == kBusProcessorClassId) return new BusController(nullptr);
    if (findDocumentControllerTable(tableId, table))
        return new ModuleController(tableId, table.count, table.defs, nullptr);
    // Document kinds without a table end here; the registry search below is for module classes.
    if (tableId == kLayerProcessorClassId || tableId == kBusProcessorClassId || tableId == kSlotProcessorClassId ||
        tableId == kInstanceProcessorClassId || tableId == kModulationMatrixRowClassId)
        return nullptr;
    // A module's controller is found by name: the class's registered name with
    // `kControllerClassSuffix` appended must itself be registered.
    Brimvale::String name;
    if (!findModuleClassName(classId, name)) return nullptr;
    const std::string controllerName = narrowText(name) + kControllerClassSuffix;
    Brimvale::FUID controllerId;
    void* created = nullptr;
    if (!findModuleClassInfo(controllerName.c_str(), controllerId) ||
        !createModuleInstance(controllerId, Brimvale::Kmx::IEditController::iid, &created))
        return nullptr;
    return static_cast<Brimvale::Kmx::IEditController*>(created);
}

// The temporary controller serves to reach the definitions. The new one is given `classId` itself,
// so a program's id is kept here although the temporary carries the layer's.
ModuleController* newDefaultsController(const Brimvale::FUID& classId) {
    Brimvale::Kmx::IEditController* created = createControllerForClass(classId);
    if (created == nullptr) return nullptr;
    ModuleController* made = nullptr;
    void* found = nullptr;
    if (created->findInterface(ModuleController::iid, &found) == Brimvale::kResultOk && found != nullptr) {
        auto* module = static_cast<ModuleController*>(found);
        made = new ModuleController(classId, module->parameterCount(), module->parameterDefs(), nullptr);
        made->initialize(nullptr);
        // `findInterface` added a reference of its own, so two releases are due: this one and the
        // one for `created`.
        module->release();
    }
    created->release();
    return made;
}

// Where several children share a name, the lowest index wins. A container's busses, zones and
// sub-layers are not searched.
int32_t findChildIndexByName(IObjectDoc* doc, const Brimvale::String& name) {
    if (auto* bus = docAs<IBusDoc>(doc); bus != nullptr) {
        for (int32_t i = 0; i < bus->getInsertCount(); ++i) {
            if (sameName(bus->getInsert(i)->getName(), name)) return i;
        }
        return -1;
    }
    if (auto* container = docAs<IModuleContainerDoc>(doc); container != nullptr) {
        for (int32_t i = 0; i < container->getMidiModuleCount(); ++i) {
            if (sameName(container->getMidiModule(i)->getName(), name)) return i;
        }
    }
    return -1;
}

int32_t findChildIndex(IObjectDoc* container, IObjectDoc* bus) {
    auto* holder = docAs<IModuleContainerDoc>(container);
    for (int32_t i = 0; holder != nullptr && bus != nullptr && i < holder->getBusCount(); ++i) {
        if (static_cast<IObjectDoc*>(holder->getBus(i)) == bus) return i;
    }
    return -1;
}

// The index counts from the start of the list, not from `start`, and busses before `start` do not
// affect `unique`. With names A, B, A, a search for A from 0 gives 0 and false; from 1 it gives 2
// and true. `unique` is left untouched when nothing matches.
int32_t findBusIndexByName(IObjectDoc* container, const Brimvale::String& name, int32_t start, bool* unique) {
    auto* holder = docAs<IModuleContainerDoc>(container);
    if (holder == nullptr || start < 0 || start >= holder->getBusCount()) return -1;
    int32_t first = -1;
    for (int32_t i = start; i < holder->getBusCount(); ++i) {
        if (!sameName(holder->getBus(i)->getName(), name)) continue;
        if (first >= 0) {
            if (unique != nullptr) *unique = false;
            return first;
        }
        first = i;
        // Without `unique` the first match settles the answer; otherwise the scan goes on to look
        // for a second.
        if (unique == nullptr) return first;
    }
    if (first >= 0 && unique != nullptr) *unique = true;
    return first;
}

IObjectDoc* findEnclosingLayer(IObjectDoc* doc) {
    for (IObjectDoc* walk = doc; walk != nullptr; walk = walk->getParent()) {
        if (ILayerDoc* layer = docAs<ILayerDoc>(walk); layer != nullptr) return layer;
    }
    return nullptr;
}

ModuleProcessor* getChildObject(IObjectDoc* doc, int32_t index, int32_t* /*parameterCode*/) {
    // Matrix rows answer their zone's processor once the modulation matrix documents exist.
    IMultiProcessor* list = processorListOf(doc);
    return list != nullptr ? list->getProcessor(index) : nullptr;
}

IObjectDoc* findDocByClassId(IObjectDoc* root, const Brimvale::FUID& classId, uint32_t walkFlags) {
    return walkDocuments(root, walkFlags, [&classId](IObjectDoc* doc) {
        auto* proxy = docAs<IParameterProxy>(doc);
        if (proxy == nullptr) return false;
        // A program matches both the layer's and the program's id, and this is decided before its
        // controller is looked at.
        if (docAs<IProgramDoc>(doc) != nullptr)
            return classId == kLayerProcessorClassId || classId == kProgramProcessorClassId;
        ModuleController* controller = proxy->getModuleController();
        return controller != nullptr && controller->getParameterSet() != nullptr &&
               controller->getParameterSet()->classId() == classId;
    });
}

ProgramDoc* createProgramDoc(const Brimvale::String& name) {
    auto* program = new ProgramDoc;
    program->setName(name);
    ensureProgramBus(program);
    return program;
}

bool ensureProgramBus(IProgramDoc* program) {
    if (program == nullptr) return false;
    // Any bus is enough, whatever its name, so repeated calls add no second one.
    if (program->getBusCount() > 0) return true;
    auto* bus = new BusDoc;
    bus->setName(Brimvale::String(kProgramBusName));
    program->insertBus(0, bus);
    bus->release();
    return true;
}

// The tree may be a whole instance, a program, a layer or a bank, wrapped under its key or given
// bare. Each shape is counted and absent ones give 0, so a tree with just a "program" of 4 zones
// gives 4.
int32_t countStoredZones(Brimvale::FAttributes& tree) {
    return storedBankCount(nestedSet(nestedSet(&tree, "instance"), "bank")) + storedLayerCount(nestedSet(&tree, "program")) +
           storedLayerCount(nestedSet(&tree, "layer")) + storedBankCount(nestedSet(&tree, "bank")) +
           storedBankCount(&tree) + storedLayerCount(&tree);
}

// From "A/B/C" to "A/B/D" the common part is "A/B/", the tail is "D" and one step up gives "../D".
// A target below the start is named again from the shared parent: "A/B" to "A/B/C" gives "../B/C".
Brimvale::String relativeObjectPath(IObjectDoc* from, IObjectDoc* to) {
    std::string a = narrowText(printObjectPath(from));
    std::string b = narrowText(printObjectPath(to));
    while (!a.empty() && a.back() == '/') a.pop_back();
    while (!b.empty() && b.back() == '/') b.pop_back();
    size_t d = 0;
    while (d < a.size() && d < b.size() && a[d] == b[d]) ++d;
    // The common part is cut back to a whole name: "Bus 1/x" and "Bus 12/y" share "Bus 1" but no
    // slash, so the result is "../../Bus 12/y". With `d` at 0, `d - 1` would wrap round and search
    // all of `a`, hence the separate case.
    const size_t s = d == 0 ? std::string::npos : a.rfind('/', d - 1);
    const std::string tail = b.substr(s == std::string::npos ? 0 : s + 1);
    // One step leaves the last name of `a`, and each slash after the cut adds another. That is why
    // trailing slashes were stripped first.
    size_t ups = 1;
    for (size_t i = s == std::string::npos ? 0 : s + 1; i < a.size(); ++i) ups += a[i] == '/' ? 1 : 0;
    std::string path;
    for (size_t i = 0; i < ups; ++i) path += "../";
    return Brimvale::String((path + tail).c_str());
}

IObjectDoc* resolveRelativeObjectPath(IObjectDoc* doc, const Brimvale::String& path) {
    // The climb starts at the parent, so a document without a path parent gives null, even if it
    // is an instance itself.
    IObjectDoc* top = pathParent(doc);
    while (top != nullptr && pathParent(top) != nullptr) top = pathParent(top);
    if (top == nullptr || docAs<IInstanceDoc>(top) == nullptr) return nullptr;
    // The text needs a named variable because the view passed below points into it during the
    // parse.
    const std::string text = narrowText(path);
    return parseRelativeObjectPath(std::string_view(text), doc);
}

} // namespace Sonvar
