/*
 * Creates the type instances that engine tables share and hands them out through one accessor. The
 * list in makeSharedParameterTypes fills the struct by position, so it must follow the field order
 * exactly. All fields have the same pointer type, so the compiler accepts two swapped entries
 * without complaint.
 */
#include "sonvar/registry/SharedParameterTypes.h"

#include "sonvar/core/ParameterTypeBytes.h"
#include "sonvar/core/ParameterTypeExpDbLevel.h"
#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/core/ParameterTypeInt.h"
#include "sonvar/core/ParameterTypeMask.h"
#include "sonvar/core/ParameterTypeMidiNote.h"
#include "sonvar/core/ParameterTypeOffOn.h"
#include "sonvar/core/ParameterTypePan.h"
#include "sonvar/core/ParameterTypeString.h"
#include "sonvar/core/ParameterTypedBLevelFloat.h"

namespace Sonvar {

namespace {

// Fixes the unit to "%" for the first ten entries. The step defaults to 0, and only the fifth
// entry, typePercent100Step1, passes its own.
ParameterType* percent(const char16_t* format, int32_t decimals, double min, double max, float step = 0.0f) {
    return new ParameterTypeFloat(u"%", format, decimals, min, max, step);
}

SharedParameterTypes makeSharedParameterTypes() {
    // A new entry belongs at the same position here and in the struct, and
    // kSharedParameterTypeCount has to follow.
    return SharedParameterTypes{
        percent(u"%.2f", 2, 0.0, 1.0),
        percent(u"%.2f", 2, -1.0, 1.0),
        percent(u"%.2f", 2, 0.0, 100.0),
        percent(u"%.1f", 1, 0.0, 100.0),
        percent(u"%.0f", 1, 0.0, 100.0, 1.0f),
        percent(u"%.1f", 1, 1.0, 200.0),
        percent(u"%.0f", 0, 0.0, 100.0),
        percent(u"%.1f", 1, -100.0, 100.0),
        percent(u"%.0f", 0, -100.0, 100.0),
        percent(u"%.0f", 0, -200.0, 200.0),
        new ParameterTypeFloat(u"dB", u"%.1f", 1, -96.0, 0.0, 0.0f),
        new ParameterTypeExpDbLevel(u"dB", u"%0.1f", 1, -96.0, -6.0, 0.0, 0.1f),
        new ParameterTypedBLevelFloat(u"dB", u"%.1f", 1, -96.0, 12.0),
        new ParameterTypePan(u"LCR"),
        new ParameterTypeFloat(u"cent", u"%.0f", 0, -100.0, 100.0, 1.0f),
        new ParameterTypeInt(-12, 12, u"semi", u"%.0f", 1),
        new ParameterTypeInt(-4, 4, u"oct", u"%.0f", 1),
        new ParameterTypeInt(0, 127, u"", u"%.0f", 1),
        new ParameterTypeInt(0, 8388607, u"", u"%.0f", 1),
        new ParameterTypeMidiNote<true>,
        new ParameterTypeFloat(u"BPM", u"%.1f", 1, 1.0, 300.0, 0.0f),
        new ParameterTypeFloat(u"BPM", u"%.3f", 3, 1.0, 300.0, 0.0f),
        new ParameterTypeOffOn,
        new ParameterTypeString(u""),
        new ParameterTypeBytes,
        new ParameterTypeMask,
    };
}

} // namespace

const SharedParameterTypes& sharedParameterTypes() {
    // Initialization happens once even if threads race to the first call. The object is never
    // deleted, so pointers kept in rows outlive static destruction.
    static const SharedParameterTypes* types = new SharedParameterTypes(makeSharedParameterTypes());
    return *types;
}

} // namespace Sonvar
