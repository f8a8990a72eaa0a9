/*
 * Turns a controller's parameter values and unit names into attribute sets and back, and copies or
 * compares them between controllers or against a stored set. Writing prefers the text state of a
 * ModuleController and falls back to one entry per parameter; reading looks for "plainblob", then
 * "blob", then single entries, which go through readParamEntry. The unit variants look up a unit's
 * program list and use that list's name as the key of a nested set. Interfaces are borrowed from
 * the controller for the length of a call, and no state is kept between calls. A new set belongs
 * to its creator until setObject takes it with kOwned.
 */
#include "sonvar/documents/ModuleParams.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FMemoryStream.h"
#include "brimvale/base/FStringIDAttribute.h"
#include "brimvale/base/String.h"
#include "brimvale/sdk/kmx/IUnitInfo.h"
#include "sonvar/core/IEditControllerEx.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/core/UnitInformer.h"
#include "sonvar/documents/ObjectContext.h"

namespace Sonvar {

namespace {

using Brimvale::Kmx::IEditController;
using Brimvale::Kmx::ParameterInfo;
using Brimvale::Kmx::ParamId;

/** The controller's answer for `iid`, not retained; null when it gives none. */
template <class T> T* answerOf(Brimvale::FUnknown* controller, const Brimvale::FUID& iid) {
    if (controller == nullptr) return nullptr;
    void* found = nullptr;
    if (controller->findInterface(iid, &found) != Brimvale::kResultOk || found == nullptr) return nullptr;
    // The cast is unchecked, so `T` and `iid` must name the same interface.
    auto* answer = static_cast<T*>(found);
    // The reference gained from findInterface is given back at once: callers must not release the
    // answer, and may use it only while something else keeps the controller alive.
    answer->release();
    return answer;
}

// Null for a controller that does not answer to this class's iid; callers then work through the
// general IEditController calls.
ModuleController* moduleControllerOf(IEditController* controller) {
    return answerOf<ModuleController>(controller, ModuleController::iid);
}

// `module` must be moduleControllerOf(controller) or null, since `index` counts the parameters of
// that one object.
bool describe(IEditController* controller, ModuleController* module, int32_t index, ParameterInfo& info) {
    return (module != nullptr ? module->describeParameterShort(index, info)
                              : controller->describeParameter(index, info)) == Brimvale::kResultOk;
}

/** "%X" of the id, or "%d" in the old form. */
std::string entryName(uint32_t id, bool hex) {
    // Sixteen characters are enough: a 32-bit id takes at most 8 hex digits or 11 decimal
    // characters with the sign. Id 0x80000001 gives "80000001" in hex and "-2147483647" in the old
    // form.
    char text[16];
    if (hex)
        std::snprintf(text, sizeof text, "%X", id);
    else
        std::snprintf(text, sizeof text, "%d", int32_t(id));
    return text;
}

// "%g" keeps six significant digits, so 0.12345678 becomes "0.123457". A value checked against
// stored text has to pass through here too, or the lost digits would show up as a difference.
std::string formatG(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

/** The entry name read as an id; false when it holds no number. An empty name reads as 0. */
bool parseEntryId(const char* name, bool hex, int64_t& id) {
    if (name == nullptr || *name == 0) {
        id = 0;
        return true;
    }
    char* end = nullptr;
    // `end` stays at `name` when no digit was read, which is the only failure. Trailing characters
    // are ignored, so "1Fz" in hex reads as 0x1F.
    id = hex ? int64_t(std::strtoul(name, &end, 16)) : int64_t(std::strtol(name, &end, 10));
    return end != name;
}

// Accepts any text that starts with a number, so "0.5 dB" gives 0.5; null or text without a
// leading number gives false.
bool parseNumber(const char* text, double& value) {
    if (text == nullptr) return false;
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text;
}

// A refused read and empty data both return an empty vector; `ok` tells them apart.
std::vector<uint8_t> paramBytes(IEditControllerEx* ex, int32_t id, bool& ok) {
    Brimvale::FMemoryStream stream;
    ok = ex->getParamData(id, &stream) == Brimvale::kResultOk;
    return ok ? std::vector<uint8_t>(stream.getData(), stream.getData() + stream.getSize()) : std::vector<uint8_t>();
}

bool sameBytes(const std::vector<uint8_t>& bytes, const void* data, uint32_t size) {
    if (bytes.size() != size) return false;
    // Size zero is settled before memcmp, so `data` may be null when nothing is stored.
    return size == 0 || std::memcmp(bytes.data(), data, size) == 0;
}

bool setDataFromBytes(IEditControllerEx* ex, int32_t id, const void* data, uint32_t size) {
    // The const_cast is there because the stream's constructor takes a writable pointer; here the
    // stream only serves as the source for setParamData.
    Brimvale::FMemoryStream stream(const_cast<void*>(data), int32_t(size));
    return ex->setParamData(id, &stream) == Brimvale::kResultOk;
}

// Continuous parameters take their plain value from `narrow`, stepped ones their display text from
// `wide`, so a caller may pass null for the form that is not used. Text that is missing or cannot
// be converted leaves the current value alone.
void applyText(IEditController* controller, const ParameterInfo& parameter, const char16_t* wide, const char* narrow) {
    if (parameter.stepCount == 0) {
        double number = 0;
        if (!parseNumber(narrow, number)) return;
        controller->setNormalizedValue(parameter.id, controller->plainToNormalized(parameter.id, number));
        return;
    }
    double normalized = 0;
    if (wide != nullptr && controller->textToValue(parameter.id, wide, normalized) == Brimvale::kResultOk)
        controller->setNormalizedValue(parameter.id, normalized);
}

/** A stream's bytes against a stored byte block. */
template <class Write> bool writtenBytesEqual(Write write, const void* stored, uint32_t storedSize) {
    Brimvale::FMemoryStream stream;
    // A write that fails counts as a difference. Sizes are compared first, so memcmp never runs
    // past the shorter block.
    if (write(&stream) != Brimvale::kResultOk) return false;
    return uint64_t(stream.getSize()) == storedSize &&
           (storedSize == 0 || std::memcmp(stream.getData(), stored, storedSize) == 0);
}

/** Unit records read once per write. */
class UnitCache {
public:
    // Nothing is read until the first lookup, and the records are not refreshed afterwards, so a
    // cache should live no longer than the one write it serves.
    explicit UnitCache(IEditController* controller) : controller_(controller) {}
    int32_t programListOf(int32_t unitId) {
        if (!read_) load();
        for (const auto& unit : units_) {
            if (unit.id == unitId) return unit.programListId;
        }
        // -2 means that no record with this unit id was read; writeParamAttributes tests for it
        // before it passes a list id on.
        return -2;
    }

private:
    void load() {
        // Set before the interface is asked for, so a controller without IUnitInfo is queried once
        // and not again for each parameter.
        read_ = true;
        auto* info = answerOf<Brimvale::Kmx::IUnitInfo>(controller_, Brimvale::Kmx::IUnitInfo::iid);
        if (info == nullptr) return;
        for (int32_t i = 0; i < info->unitCount(); ++i) {
            Brimvale::Kmx::UnitInfo unit;
            if (info->describeUnit(i, unit) == Brimvale::kResultOk) units_.push_back(unit);
        }
    }
    IEditController* controller_;
    bool read_ = false;
    std::vector<Brimvale::Kmx::UnitInfo> units_;
};

/** The text-state form, or null when any of its steps fails. */
Brimvale::FAttributes* writeTextState(ModuleController* module, ModuleController* reference) {
    // Live values are refreshed before the state is written; any result other than 0 gives up this
    // form, and the caller goes on to single entries.
    if (module->refreshLiveValues() != 0) return nullptr;
    Brimvale::FMemoryStream stream;
    if (module->writeParameterState(&stream, reference) != Brimvale::kResultOk) return nullptr;
    auto* set = new Brimvale::FAttributes;
    set->setBinary("plainblob", stream.getData(), uint32_t(stream.getSize()));
    return set;
}

/** One per-parameter entry, appended (ids are unique, so no entry of the name exists yet); false
    ends the write. */
bool writeParamEntry(IEditController* controller, const ParameterInfo& info, const std::string& name,
                     Brimvale::FAttributes& set) {
    if ((info.flags & kParamData) != 0) {
        auto* ex = answerOf<IEditControllerEx>(controller, IEditControllerEx::iid);
        // Without the extended interface the data cannot be fetched; the entry is left out and the
        // write goes on. Data that the interface refuses to give ends the write instead.
        if (ex == nullptr) return true;
        Brimvale::FMemoryStream stream;
        if (ex->getParamData(int32_t(info.id), &stream) != Brimvale::kResultOk) return false;
        return set.addBinary(name.c_str(), stream.getData(), uint32_t(stream.getSize()));
    }
    if (info.stepCount != 0) {
        char16_t text[128] = {};
        return formatParamValue(controller, info, text) && set.addString16(name.c_str(), text);
    }
    // The plain value is stored, not the normalised one: a linear parameter from 0 to 200 at
    // normalised 0.5 is written as "100". applyText makes the reverse conversion on reading.
    const double plain = controller->normalizedToPlain(info.id, controller->normalizedValue(info.id));
    return set.addString8(name.c_str(), formatG(plain).c_str());
}

bool skipsParameter(const ParameterInfo& info, int32_t unitFilter, int32_t idFilter, IParameterFilter* filter) {
    // The filter is asked first, so it also sees parameters that the later tests drop.
    if (filter != nullptr && !filter->storesParameter(info)) return true;
    if (unitFilter != -1 && info.unitId != unitFilter) return true;
    // Together with a unit filter, `idFilter` is matched against the low 16 bits only: 7 selects
    // id 0x30007 within its unit. Without a unit filter the whole id has to match.
    if (idFilter != -1 && uint32_t(idFilter) != (unitFilter == -1 ? info.id : (info.id & 0xFFFF))) return true;
    return (info.flags & kParamNotSaved) != 0;
}

/** The unit names of both interfaces, or false when either is missing. */
struct UnitNames {
    // Both pointers are borrowed. `info` enumerates the units, while `names` reads and sets the
    // texts by unit id.
    Brimvale::Kmx::IUnitInfo* info = nullptr;
    IUnitInfoEx* names = nullptr;
    explicit UnitNames(IEditController* controller)
        : info(answerOf<Brimvale::Kmx::IUnitInfo>(controller, Brimvale::Kmx::IUnitInfo::iid)),
          names(answerOf<IUnitInfoEx>(controller, IUnitInfoEx::iid)) {}
    bool usable() const { return info != nullptr && names != nullptr; }
};

// Compares contents, not addresses. Neither pointer may be null, so callers test for that first.
bool sameText(const char16_t* a, const char16_t* b) { return std::u16string_view(a) == std::u16string_view(b); }

// `list` is meaningful only after true; on false it may hold the last record described, which is
// some other list.
bool findProgramList(Brimvale::Kmx::IUnitInfo* info, int32_t listId, Brimvale::Kmx::ProgramListInfo& list) {
    for (int32_t i = 0; i < info->programListCount(); ++i) {
        if (info->describeProgramList(i, list) == Brimvale::kResultOk && list.id == listId) return true;
    }
    return false;
}

std::string narrowName(const char16_t* name) {
    Brimvale::String text(name);
    // The narrow text is taken from the local String, so it is copied into the returned
    // std::string before that goes away. A null conversion becomes an empty name.
    const char* narrow = text.text8();
    return narrow != nullptr ? narrow : "";
}

} // namespace

// Writing and reading "params"

Brimvale::FAttributes* writeParamAttributes(IEditController* controller, int32_t unitFilter, int32_t idFilter,
                                            int32_t* programListOut, int32_t options, ModuleController* reference,
                                            IParameterFilter* filter) {
    const int32_t count = controller->parameterCount();
    if (count < 0) return nullptr;
    // Having no parameters is not a failure: an empty set is returned, so storeParams still writes
    // a "params" entry.
    if (count == 0) return new Brimvale::FAttributes;
    ModuleController* module = moduleControllerOf(controller);
    // The text state covers the whole controller, so a unit filter rules it out. It does not
    // consult `idFilter` or `filter` either; these act only on single entries, which
    // kParamsPerParameter enforces.
    if ((options & kParamsPerParameter) == 0 && unitFilter == -1 && module != nullptr) {
        // A failed text state is not an error here; the loop below writes the same controller
        // entry by entry.
        if (Brimvale::FAttributes* state = writeTextState(module, reference); state != nullptr) return state;
    }
    auto* set = new Brimvale::FAttributes;
    UnitCache units(controller);
    for (int32_t i = 0; i < count; ++i) {
        ParameterInfo info;
        // One parameter that cannot be described discards the whole set, so that a caller never
        // stores a partial one as if it were complete.
        if (!describe(controller, module, i, info)) {
            set->release();
            return nullptr;
        }
        if (skipsParameter(info, unitFilter, idFilter, filter)) continue;
        // Taken only from parameters that are stored. Units 0 and -1 and units without a record
        // leave the output untouched; if several units qualify, the last one wins.
        if (programListOut != nullptr && info.unitId != 0 && info.unitId != -1) {
            if (const int32_t list = units.programListOf(info.unitId); list != -2) *programListOut = list;
        }
        // Within one unit the low 16 bits identify a parameter, so id 0x20005 is named "5";
        // without a unit filter it is named "20005". readParamEntry has to build its key by the
        // same rule.
        const std::string name = entryName(unitFilter == -1 ? info.id : (info.id & 0xFFFF), true);
        if (!writeParamEntry(controller, info, name, *set)) {
            set->release();
            return nullptr;
        }
    }
    return set;
}

// `value` is the entry itself when the caller has already found it, and null when it must be
// looked up by name. Data and old-form entries are looked up by name in either case.
void readParamEntry(IEditController* controller, Brimvale::FAttributes& params, int32_t unitFilter,
                    const ParameterInfo& parameter, int32_t loadOptions, Brimvale::FStringIDAttribute* value) {
    const uint32_t key = unitFilter == -1 ? parameter.id : (parameter.id & 0xFFFF);
    const bool data = (parameter.flags & kParamData) != 0;
    auto* ex = data ? answerOf<IEditControllerEx>(controller, IEditControllerEx::iid) : nullptr;
    if (loadOptions <= kOldParamsFormLimit) {
        // Old entries are named in decimal, so id 0x20005 is found under "131077", and its content
        // sits one level deeper in a nested set.
        Brimvale::FAttributes* nested = params.getAttributes(entryName(key, false).c_str());
        if (nested == nullptr) return;
        if (data) {
            if (ex != nullptr && nested->getBinarySize("data") > 0)
                setDataFromBytes(ex, int32_t(parameter.id), nested->getBinary("data"), nested->getBinarySize("data"));
            return;
        }
        const char16_t* wide = nested->getString16("value");
        if (wide == nullptr) return;
        // Both forms of the one string are passed, and applyText picks by step count. The
        // temporary String lives until the call returns, which keeps the text8 pointer valid for
        // that long.
        applyText(controller, parameter, wide, Brimvale::String(wide).text8());
        return;
    }
    const std::string name = entryName(key, true);
    if (data) {
        // A missing or empty entry is not applied, so the controller keeps the data it has.
        if (ex != nullptr && params.getBinarySize(name.c_str()) > 0)
            setDataFromBytes(ex, int32_t(parameter.id), params.getBinary(name.c_str()), params.getBinarySize(name.c_str()));
        return;
    }
    // The string type follows the writer: 8-bit numbers for continuous parameters, 16-bit display
    // text for stepped ones.
    if (parameter.stepCount == 0) {
        const char* text = value != nullptr ? value->getString8() : params.getString8(name.c_str());
        applyText(controller, parameter, nullptr, text);
    } else {
        const char16_t* text = value != nullptr ? value->getString16() : params.getString16(name.c_str());
        applyText(controller, parameter, text, nullptr);
    }
}

bool readParamAttributes(IEditController* controller, Brimvale::FAttributes& params, IObjectContext* context) {
    const int32_t opts = context != nullptr ? context->getLoadOptions() : ObjectContext::kDefaultLoadOptions;
    ModuleController* module = moduleControllerOf(controller);
    // Here the controller's own parameters drive the loop and each one looks for its entry. A
    // failed description stops the read, and values applied before it stay applied.
    if (module == nullptr) {
        for (int32_t i = 0; i < controller->parameterCount(); ++i) {
            ParameterInfo info;
            if (controller->describeParameter(i, info) != Brimvale::kResultOk) return false;
            readParamEntry(controller, params, -1, info, opts, nullptr);
        }
        return true;
    }
    if (params.hasAttribute("plainblob")) {
        // Values equal to the reference are left out of the text state, so the module goes through
        // assignDefaultController before the state is read. The order matters, and a result of 0
        // ends the read.
        if (context != nullptr && context->assignDefaultController(module) == 0) return false;
        Brimvale::FMemoryStream stream(const_cast<void*>(params.getBinary("plainblob")),
                                       int32_t(params.getBinarySize("plainblob")));
        return module->readParameterState(&stream) == Brimvale::kResultOk;
    }
    if (params.hasAttribute("blob")) {
        Brimvale::FMemoryStream stream(const_cast<void*>(params.getBinary("blob")), int32_t(params.getBinarySize("blob")));
        return module->applyComponentState(&stream) == Brimvale::kResultOk;
    }
    const bool hex = opts > kOldParamsFormLimit;
    // Here the stored entries drive the loop. Names that are no number and ids unknown to the
    // module are passed over, and parameters without an entry keep their value.
    for (int32_t e = params.countAttributes() - 1; e >= 0; --e) {
        Brimvale::FStringIDAttribute* entry = params.getAttributeAt(e);
        int64_t id = 0;
        if (!parseEntryId(entry->name(), hex, id)) continue;
        // The id is narrowed to its 32-bit pattern, so "FFFFFFFF", parsed as 4294967295, is looked
        // up as -1.
        const int32_t index = module->getParameterIndex(int32_t(id));
        if (index < 0) continue;
        ParameterInfo info;
        if (module->describeParameterShort(index, info) != Brimvale::kResultOk) continue;
        readParamEntry(controller, params, -1, info, opts, entry);
    }
    return true;
}

bool formatParamValue(IEditController* controller, const ParameterInfo& parameter, char16_t buffer[128]) {
    buffer[127] = 0;
    const double normalized = controller->normalizedValue(parameter.id);
    if (parameter.stepCount == 0) {
        const std::string text = formatG(controller->normalizedToPlain(parameter.id, normalized));
        size_t i = 0;
        // "%g" output is plain ASCII, so widening it character by character is enough.
        for (; i < text.size() && i < 127; ++i) buffer[i] = char16_t(text[i]);
        buffer[i] = 0;
        return true;
    }
    if (ModuleController* module = moduleControllerOf(controller); module != nullptr) {
        const int32_t index = module->getParameterIndex(int32_t(parameter.id));
        const ParameterType* type = index >= 0 ? module->parameterDefs()[index].type : nullptr;
        // An unknown id, a missing type or a failed conversion gives empty text and still counts
        // as success, so a caller cannot tell these cases from the return value.
        if (type == nullptr || !type->toExactString(normalized, buffer, 127)) buffer[0] = 0;
        // The terminator is set again in case the conversion wrote to the last unit.
        buffer[127] = 0;
        return true;
    }
    return controller->valueToText(parameter.id, normalized, buffer) == Brimvale::kResultOk;
}

// Unit names

Brimvale::FAttributes* writeUnitNames(IEditController* controller) {
    UnitNames units(controller);
    // Null covers both a controller without the interfaces and one whose names were never
    // customised.
    if (!units.usable() || !units.names->hasCustomNames()) return nullptr;
    auto* set = new Brimvale::FAttributes;
    for (int32_t i = 0; i < units.info->unitCount(); ++i) {
        Brimvale::Kmx::UnitInfo unit;
        // A unit that cannot be described is skipped and does not fail the write. Names are keyed
        // by the decimal unit id, so unit 12 is stored under "12".
        if (units.info->describeUnit(i, unit) != Brimvale::kResultOk) continue;
        if (const char16_t* name = units.names->getUnitName(unit.id); name != nullptr)
            set->setString16(std::to_string(unit.id).c_str(), name);
    }
    return set;
}

void readUnitNames(IEditController* controller, Brimvale::FAttributes& names) {
    UnitNames units(controller);
    if (!units.usable()) return;
    // The controller's units drive the loop: stored names for units it does not have are ignored,
    // and units without a stored name keep theirs.
    for (int32_t i = 0; i < units.info->unitCount(); ++i) {
        Brimvale::Kmx::UnitInfo unit;
        if (units.info->describeUnit(i, unit) != Brimvale::kResultOk) continue;
        if (const char16_t* name = names.getString16(std::to_string(unit.id).c_str()); name != nullptr)
            units.names->setUnitName(unit.id, name);
    }
}

// Shared store and restore

bool storeParams(IEditController* controller, Brimvale::FAttributes& tree, int32_t options, IObjectDoc* doc,
                 IParameterFilter* filter) {
    if (controller == nullptr) return true;
    IObjectContext* context = doc != nullptr ? doc->getObjectContext(true) : nullptr;
    // The context is asked for a default controller only when there is a document. With a null
    // reference the text state is written without one to compare against.
    ModuleController* reference = context != nullptr ? context->getDefaultController(doc, false) : nullptr;
    Brimvale::FAttributes* set = writeParamAttributes(controller, -1, -1, nullptr, options, reference, filter);
    if (set == nullptr) return false;
    // kOwned hands the set over to the tree, so it must not be released here afterwards.
    return tree.setObject("params", set, Brimvale::FAttributes::kOwned);
}

bool restoreParams(IEditController* controller, Brimvale::FAttributes& tree, IObjectContext* context) {
    if (controller == nullptr || controller->parameterCount() <= 0) return true;
    Brimvale::FAttributes* params = tree.getAttributes("params");
    return params == nullptr || readParamAttributes(controller, *params, context);
}

bool storeUnitParams(IEditController* controller, int32_t unitId, int32_t idFilter, Brimvale::FAttributes& tree,
                     IParameterFilter* filter) {
    auto* info = answerOf<Brimvale::Kmx::IUnitInfo>(controller, Brimvale::Kmx::IUnitInfo::iid);
    if (info == nullptr) return false;
    // Stays 0 when no stored parameter yields a list id; the set then goes under the list with id
    // 0, if there is one.
    int32_t listId = 0;
    Brimvale::FAttributes* set = writeParamAttributes(controller, unitId, idFilter, &listId, kParamsPerParameter,
                                                      nullptr, filter);
    if (set == nullptr) return false;
    Brimvale::Kmx::ProgramListInfo list;
    if (!findProgramList(info, listId, list)) {
        // The set has not been handed to the tree yet, so this path has to release it.
        set->release();
        return false;
    }
    return tree.setObject(narrowName(list.name).c_str(), set, Brimvale::FAttributes::kOwned);
}

bool restoreUnitParams(IEditController* controller, int32_t unitId, Brimvale::FAttributes& tree,
                       const int32_t* loadOptions) {
    auto* info = answerOf<Brimvale::Kmx::IUnitInfo>(controller, Brimvale::Kmx::IUnitInfo::iid);
    if (info == nullptr) return false;
    int32_t listId = -2;
    // The list id comes straight from the unit's record, and the loop ends as soon as it is known.
    // -2 still standing afterwards means the unit was not found.
    for (int32_t i = 0; i < info->unitCount() && listId == -2; ++i) {
        Brimvale::Kmx::UnitInfo unit;
        if (info->describeUnit(i, unit) == Brimvale::kResultOk && unit.id == unitId) listId = unit.programListId;
    }
    Brimvale::Kmx::ProgramListInfo list;
    if (listId == -2 || !findProgramList(info, listId, list)) return false;
    Brimvale::FAttributes* nested = tree.getAttributes(narrowName(list.name).c_str());
    // Nothing stored under the list's name counts as success and changes no value.
    if (nested == nullptr) return true;
    ModuleController* module = moduleControllerOf(controller);
    const int32_t opts = loadOptions != nullptr ? *loadOptions : ObjectContext::kDefaultLoadOptions;
    for (int32_t i = 0; i < controller->parameterCount(); ++i) {
        ParameterInfo parameter;
        if (!describe(controller, module, i, parameter)) return false;
        // Passing `unitId` makes readParamEntry use the low 16 bits as the key, matching the names
        // storeUnitParams writes.
        if (parameter.unitId == unitId) readParamEntry(controller, *nested, unitId, parameter, opts, nullptr);
    }
    return true;
}

// Copies and comparisons

bool copyParamValues(IEditController* source, IEditController* target) {
    ModuleController* module = moduleControllerOf(source);
    auto* sourceEx = answerOf<IEditControllerEx>(source, IEditControllerEx::iid);
    auto* targetEx = answerOf<IEditControllerEx>(target, IEditControllerEx::iid);
    for (int32_t i = 0; i < source->parameterCount(); ++i) {
        ParameterInfo info;
        if (!describe(source, module, i, info)) return false;
        if ((info.flags & (kParamReadOnly | kParamNotCopied)) != 0) continue;
        if ((info.flags & kParamData) != 0) {
            // Data needs the extended interface on both sides; otherwise the parameter is left out
            // and the copy goes on.
            if (sourceEx == nullptr || targetEx == nullptr) continue;
            Brimvale::FMemoryStream stream;
            if (sourceEx->getParamData(int32_t(info.id), &stream) != Brimvale::kResultOk) return false;
            // Writing leaves the stream positioned at its end, so without the rewind the target
            // would start reading after the data.
            stream.rewind();
            if (targetEx->setParamData(int32_t(info.id), &stream) != Brimvale::kResultOk) return false;
        } else if (target->setNormalizedValue(info.id, source->normalizedValue(info.id)) != Brimvale::kResultOk) {
            return false;
        }
    }
    return true;
}

bool copyUnitNames(IEditController* source, IEditController* target) {
    UnitNames from(source);
    UnitNames to(target);
    // The source has to list its units and name them, while the target only needs the naming
    // interface.
    if (!from.usable() || to.names == nullptr) return false;
    // A source without custom names is a success that leaves the target's names as they are.
    if (!from.names->hasCustomNames()) return true;
    for (int32_t i = 0; i < from.info->unitCount(); ++i) {
        Brimvale::Kmx::UnitInfo unit;
        if (from.info->describeUnit(i, unit) != Brimvale::kResultOk) continue;
        const char16_t* name = from.names->getUnitName(unit.id);
        const char16_t* current = to.names->getUnitName(unit.id);
        // setUnitName is called only for a real change, and units for which either side returns
        // null are passed over.
        if (name != nullptr && current != nullptr && !sameText(name, current)) to.names->setUnitName(unit.id, name);
    }
    return true;
}

bool compareParamValues(IEditController* a, IEditController* b) {
    ModuleController* left = moduleControllerOf(a);
    ModuleController* right = moduleControllerOf(b);
    // Both sides must be module controllers with equal parameter counts; anything else compares as
    // different.
    if (left == nullptr || right == nullptr || left->parameterCount() != right->parameterCount()) return false;
    for (int32_t i = 0; i < right->parameterCount(); ++i) {
        // The right side's definitions supply the flags and ids, and both controllers are then
        // queried by that id.
        const ParameterDef& def = right->parameterDefs()[i];
        if ((def.flags & (kParamReadOnly | kParamNotCopied)) != 0) continue;
        if ((def.flags & kParamData) != 0) {
            bool leftOk = false;
            bool rightOk = false;
            const std::vector<uint8_t> x = paramBytes(left, def.id, leftOk);
            const std::vector<uint8_t> y = paramBytes(right, def.id, rightOk);
            // Data that cannot be read from either side counts as a difference, not as a match of
            // two empty blocks.
            if (!leftOk || !rightOk || x != y) return false;
            continue;
        }
        const auto id = ParamId(def.id);
        const double x = left->normalizedValue(id);
        const double y = right->normalizedValue(id);
        // Either test is enough for equality. On a linear range of 0 to 0.1, normalised 0.5 and
        // 0.50002 differ by 2e-5, but their plain values only by 2e-6, so they match. On a range
        // of 0 to 20000, a normalised difference of 5e-6 already matches, although the plain
        // values are 0.1 apart.
        if (std::fabs(x - y) > kParamTolerance &&
            std::fabs(left->normalizedToPlain(id, x) - right->normalizedToPlain(id, y)) > kParamTolerance)
            return false;
    }
    return true;
}

bool compareUnitNames(IEditController* a, IEditController* b) {
    UnitNames left(a);
    UnitNames right(b);
    const bool leftNamed = left.names != nullptr && left.names->hasCustomNames();
    const bool rightNamed = right.names != nullptr && right.names->hasCustomNames();
    // Tested before usable(), so two controllers without custom names are equal even if one of
    // them lacks the interfaces.
    if (!leftNamed && !rightNamed) return true;
    if (!left.usable() || !right.usable() || left.info->unitCount() != right.info->unitCount()) return false;
    for (int32_t i = 0; i < left.info->unitCount(); ++i) {
        Brimvale::Kmx::UnitInfo unit;
        if (left.info->describeUnit(i, unit) != Brimvale::kResultOk) continue;
        const char16_t* x = left.names->getUnitName(unit.id);
        const char16_t* y = right.names->getUnitName(unit.id);
        // Units are walked by the left side's ids; a name missing on either side counts as a
        // difference.
        if (x == nullptr || y == nullptr || !sameText(x, y)) return false;
    }
    return true;
}

bool compareParamsWithAttributes(IEditController* controller, Brimvale::FAttributes* params) {
    ModuleController* module = moduleControllerOf(controller);
    if (params != nullptr && params->hasAttribute("plainblob")) {
        // The state is written afresh without a reference and compared byte by byte, so no
        // tolerance applies. A controller that is not a ModuleController cannot match a stored
        // state.
        return module != nullptr &&
               writtenBytesEqual([&](Brimvale::IBStream* s) { return module->writeParameterState(s, nullptr); },
                                 params->getBinary("plainblob"), params->getBinarySize("plainblob"));
    }
    if (params != nullptr && params->hasAttribute("blob")) {
        return module != nullptr &&
               writtenBytesEqual([&](Brimvale::IBStream* s) { return module->writeComponentState(s); },
                                 params->getBinary("blob"), params->getBinarySize("blob"));
    }
    auto* ex = answerOf<IEditControllerEx>(controller, IEditControllerEx::iid);
    for (int32_t i = 0; i < controller->parameterCount(); ++i) {
        ParameterInfo info;
        if (!describe(controller, module, i, info)) return false;
        const double normalized = controller->normalizedValue(info.id);
        if (params == nullptr) {
            // Runs before the flags are looked at, so read-only and data parameters have to be at
            // their default as well.
            if (std::fabs(normalized - info.defaultNormalizedValue) > kParamTolerance) return false;
            continue;
        }
        const std::string name = entryName(info.id, true);
        if ((info.flags & kParamData) != 0) {
            // A parameter without a stored entry is not compared, here and in the two branches
            // below, so a set holding few entries can still match.
            if (ex == nullptr || !params->hasAttribute(name.c_str())) continue;
            bool ok = false;
            const std::vector<uint8_t> bytes = paramBytes(ex, int32_t(info.id), ok);
            if (!ok || !sameBytes(bytes, params->getBinary(name.c_str()), params->getBinarySize(name.c_str())))
                return false;
        } else if (info.stepCount != 0) {
            const char16_t* stored = params->getString16(name.c_str());
            if (stored == nullptr) continue;
            char16_t text[128] = {};
            // The current text comes from the same function that produced the stored one, so equal
            // values give equal strings.
            if (!formatParamValue(controller, info, text) || !sameText(text, stored)) return false;
        } else {
            const char* stored = params->getString8(name.c_str());
            if (stored == nullptr) continue;
            // Compared as "%g" text, so values that agree to six digits are equal: 0.1234561 and
            // 0.1234564 both read "0.123456".
            if (formatG(controller->normalizedToPlain(info.id, normalized)) != stored) return false;
        }
    }
    return true;
}

bool compareUnitNamesWithAttributes(IEditController* controller, Brimvale::FAttributes* names) {
    UnitNames units(controller);
    // A controller that cannot name units matches only when no names are stored.
    if (units.names == nullptr) return names == nullptr;
    if (names == nullptr) return !units.names->hasCustomNames();
    if (units.info == nullptr) return true;
    for (int32_t i = 0; i < units.info->unitCount(); ++i) {
        Brimvale::Kmx::UnitInfo unit;
        if (units.info->describeUnit(i, unit) != Brimvale::kResultOk) continue;
        const char16_t* stored = names->getString16(std::to_string(unit.id).c_str());
        const char16_t* current = units.names->getUnitName(unit.id);
        if (stored != nullptr && current != nullptr) {
            if (!sameText(stored, current)) return false;
        } else if ((stored != nullptr && *stored != 0) || (current != nullptr && *current != 0)) {
            return false;
        }
    }
    return true;
}

} // namespace Sonvar
