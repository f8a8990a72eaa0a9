#pragma once
// The process-wide list of module factories through which the engine creates its processors and
// controllers by class id.

#include <cstdint>

#include "brimvale/base/FUID.h"

namespace Brimvale {
class FUnknown;
class String;
namespace Kmx {
class IPluginFactory;
}
}

namespace Sonvar {

struct ParameterDef;

/** Appends `factory`, taking over the caller's reference. Answers 1. */
int32_t registerModuleFactory(Brimvale::Kmx::IPluginFactory* factory);
/** The first factory that creates the class with the interface wins; false when none does. */
bool createModuleInstance(const Brimvale::FUID& classId, const Brimvale::FUID& interfaceId, void** result);
/** The id of the first class whose name is exactly `name` (case-sensitive). */
bool findModuleClassInfo(const char* name, Brimvale::FUID& classId);
/** The name of the first class with `classId`. */
bool findModuleClassName(const Brimvale::FUID& classId, Brimvale::String& name);
/** Releases every factory and forgets the list. */
void clearModuleFactories();

/** The name of the controller class paired with a processor class. */
inline constexpr const char* kControllerClassSuffix = " Controller";

/** The built-in reverb's parameter table, filled at library start. */
void setReverbParameterTable(const Brimvale::FUID& reverbClassId, const ParameterDef* defs, int32_t count);
/** Create function of the "Reverb Controller" class: a module controller of the reverb's
    processor class and table, without owner. */
Brimvale::FUnknown* createReverbController(void* context);

} // namespace Sonvar
