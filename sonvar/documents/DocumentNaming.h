#pragma once
// Type names and processor class ids of the document kinds, controllers by class id, lookups of
// children by name or identity, relative object paths and the zone count of a stored tree.

#include <cstdint>

#include "brimvale/base/FUID.h"
#include "brimvale/base/String.h"
#include "brimvale/sdk/kmx/IEditController.h"

namespace Brimvale {
class FAttributes;
}

namespace Sonvar {

class IObjectDoc;
class IProgramDoc;
class ModuleController;
class ModuleProcessor;
class ProgramDoc;

/** The name of the bus every new program gets. */
inline constexpr const char16_t* kProgramBusName = u"Program-Bus";

/** The class id of the processor that realises `doc`; a program's is the layer's. The zero id
    for null and unknown kinds. */
Brimvale::FUID getProcessorClassId(IObjectDoc* doc);
/** A registered module class of that name, else one of the fixed type names (exact and
    case-sensitive); the zero id otherwise. */
Brimvale::FUID classIdFromTypeName(const char* name);
/** A new controller (count 1, the caller's) whose definitions describe the class, or null. */
Brimvale::Kmx::IEditController* createControllerForClass(const Brimvale::FUID& classId);
/** A new module controller of `classId` over the definitions of the class's controller, at its
    default values; null when the class has none. */
ModuleController* newDefaultsController(const Brimvale::FUID& classId);
/** The first MIDI module (for a bus: insert) whose name is exactly `name`; -1 when none. */
int32_t findChildIndexByName(IObjectDoc* doc, const Brimvale::String& name);
/** The bus's position among the container's busses by identity; -1 when absent. */
int32_t findChildIndex(IObjectDoc* container, IObjectDoc* bus);
/** The first bus from `start` named exactly `name`, -1 when none; `unique` (when given and a bus
    is found) tells whether no second one follows. */
int32_t findBusIndexByName(IObjectDoc* container, const Brimvale::String& name, int32_t start, bool* unique);
/** The document itself when it is a layer (programs are), else its nearest layer ancestor. */
IObjectDoc* findEnclosingLayer(IObjectDoc* doc);
/** The processor that serves the document's parameters at engine index `index`, or null. */
ModuleProcessor* getChildObject(IObjectDoc* doc, int32_t index, int32_t* parameterCode);
/** The first document of the walk that has parameters and is of the class. */
IObjectDoc* findDocByClassId(IObjectDoc* root, const Brimvale::FUID& classId, uint32_t walkFlags);
/** A new program (the caller's) named `name` with its "Program-Bus". */
ProgramDoc* createProgramDoc(const Brimvale::String& name);
/** Gives a program without busses its "Program-Bus" at index 0; false for null. */
bool ensureProgramBus(IProgramDoc* program);
/** The number of zones loading `tree` will create. */
int32_t countStoredZones(Brimvale::FAttributes& tree);
/** The object path of `to` relative to `from`: "../" steps up, then down. */
Brimvale::String relativeObjectPath(IObjectDoc* from, IObjectDoc* to);
/** Null unless `doc` sits in an instance's tree; null when the path climbs past the root. */
IObjectDoc* resolveRelativeObjectPath(IObjectDoc* doc, const Brimvale::String& path);

} // namespace Sonvar
