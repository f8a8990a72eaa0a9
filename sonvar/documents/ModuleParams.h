#pragma once
// The persistent form of a module controller's parameter values ("params") and unit names
// ("unitNames"), shared by every document that owns a controller; copies and comparisons of
// controller values.
//
// "params" holds one of three forms: "plainblob" (the controller's text state, written by
// default), "blob" (its binary state, read only) or one entry per saved parameter named by the id
// in "%X" (data as bytes, stepped values as display text, continuous values as "%g" of the plain
// value). Sets restored with load options up to 0x20000000 use the old form: entries named "%d"
// holding a nested set with "value" or "data".

#include <cstdint>

#include "brimvale/sdk/kmx/IEditController.h"

namespace Brimvale {
class FAttributes;
class FStringIDAttribute;
}

namespace Sonvar {

class IObjectContext;
class IObjectDoc;
class ModuleController;

/** Whether a described parameter is to be stored. */
class IParameterFilter {
public:
    virtual bool storesParameter(const Brimvale::Kmx::ParameterInfo& info) = 0;

protected:
    ~IParameterFilter() = default;
};

// Description flags acted on.
inline constexpr int32_t kParamReadOnly = 0x2;
inline constexpr int32_t kParamData = 0x100000;
inline constexpr int32_t kParamNotSaved = 0x800000;
inline constexpr int32_t kParamNotCopied = 0x1000000;
/** Option bit: never the text-state form. */
inline constexpr int32_t kParamsPerParameter = 0x1;
/** Load options above this read the current form. */
inline constexpr int32_t kOldParamsFormLimit = 0x20000000;
/** Values closer than this are equal in comparisons. */
inline constexpr double kParamTolerance = 1e-5;

/** A new "params" set (caller owns), or null when the controller cannot be written. Values equal
    to `reference` are left out of the text-state form. With `unitFilter` -1 every unit, else only
    that unit's parameters named by the id's low 16 bits; `idFilter` -1 every id. */
Brimvale::FAttributes* writeParamAttributes(Brimvale::Kmx::IEditController* controller, int32_t unitFilter,
                                            int32_t idFilter, int32_t* programListOut, int32_t options,
                                            ModuleController* reference, IParameterFilter* filter);
/** Entries that cannot be parsed are ignored; false only when the controller refuses a state or a
    foreign controller cannot describe a parameter. */
bool readParamAttributes(Brimvale::Kmx::IEditController* controller, Brimvale::FAttributes& params,
                         IObjectContext* context);
void readParamEntry(Brimvale::Kmx::IEditController* controller, Brimvale::FAttributes& params, int32_t unitFilter,
                    const Brimvale::Kmx::ParameterInfo& parameter, int32_t loadOptions,
                    Brimvale::FStringIDAttribute* value);
/** The display text of the current value, at most 127 units. */
bool formatParamValue(Brimvale::Kmx::IEditController* controller, const Brimvale::Kmx::ParameterInfo& parameter,
                      char16_t buffer[128]);
/** Null when the controller has no unit names. */
Brimvale::FAttributes* writeUnitNames(Brimvale::Kmx::IEditController* controller);
void readUnitNames(Brimvale::Kmx::IEditController* controller, Brimvale::FAttributes& names);

/** "params" of `controller` into `tree`; the reference is the default controller `doc`'s context
    keeps for its class. True without a controller. */
bool storeParams(Brimvale::Kmx::IEditController* controller, Brimvale::FAttributes& tree, int32_t options,
                 IObjectDoc* doc, IParameterFilter* filter);
/** True without a controller, without parameters or without "params". */
bool restoreParams(Brimvale::Kmx::IEditController* controller, Brimvale::FAttributes& tree,
                   IObjectContext* context);
/** The unit's parameters under its program list's name. */
bool storeUnitParams(Brimvale::Kmx::IEditController* controller, int32_t unitId, int32_t idFilter,
                     Brimvale::FAttributes& tree, IParameterFilter* filter);
bool restoreUnitParams(Brimvale::Kmx::IEditController* controller, int32_t unitId, Brimvale::FAttributes& tree,
                       const int32_t* loadOptions);

bool copyParamValues(Brimvale::Kmx::IEditController* source, Brimvale::Kmx::IEditController* target);
bool copyUnitNames(Brimvale::Kmx::IEditController* source, Brimvale::Kmx::IEditController* target);
/** Read-only and never-copied parameters are not compared; continuous values are equal when
    their normalised or their plain values are within the tolerance. */
bool compareParamValues(Brimvale::Kmx::IEditController* a, Brimvale::Kmx::IEditController* b);
bool compareUnitNames(Brimvale::Kmx::IEditController* a, Brimvale::Kmx::IEditController* b);
/** Without `params` every value must be at its default. */
bool compareParamsWithAttributes(Brimvale::Kmx::IEditController* controller, Brimvale::FAttributes* params);
bool compareUnitNamesWithAttributes(Brimvale::Kmx::IEditController* controller, Brimvale::FAttributes* names);

} // namespace Sonvar
