// The plug-in runtime's parameter XML: any "Parameter" elements read into descriptions and
// records whose conversions stay finite and whose states stay inside 0..1000, and which copy,
// describe and write themselves back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "quarvilib/params/ScaleXML.h"
#include "quarvilib/params/sCONTROL_PARAM.h"
#include "quarvilib/params/sCONTROL_PARAMXML.h"
#include "tests/quarvilib/params/ParamXMLDocuments.h"

namespace {

using namespace qrQuarviV12_6_0_140;
using XML::CXMLElement;

// Reads parameter elements into a description, fills a record from it and traps when a number in
// the record breaks its range or is not finite. The entry accepts a root that is itself a
// parameter or one that holds several, and reuses one description for them all. The checked record
// then goes back into the description, which is written out as XML.
constexpr int kMaxParameters = 64;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

// A NaN fails both comparisons, so it is refused too.
bool isState(double state) { return state >= 0.0 && state <= 1000.0; }

void checkRecord(sCONTROL_PARAM& record) {
    for (int setup : {eSetupA, eSetupB}) {
        check(isState(record.dState[setup]));
        check(std::isfinite(record.dRealWorld[setup]));
    }
    check(isState(record.dInitialState) && isState(record.dResetState));
    check(std::isfinite(record.m_dStateStep));
    // Nine states, 0, 125 and so on up to 1000; these steps are exact in a double, so the upper
    // end is reached.
    for (double state = 0.0; state <= 1000.0; state += 125.0) {
        const double realWorld = record.ScaleFunc(state, &record.fScale);
        check(std::isfinite(realWorld));
        check(std::isfinite(record.RealWorldToState(realWorld)));
        // LimitRealWorld changes its argument, so it works on a copy.
        double limited = realWorld;
        record.LimitRealWorld(limited);
        check(std::isfinite(limited));
        check(std::isfinite(record.DefaultMouseDelta(state)));
    }
    ZCFixedString<127> text;
    // A record may have no display function.
    if (record.GetDisplayFunc()) record.GetDisplayFunc()(record.dState[eSetupA], record.dRealWorld[eSetupA], text);
    sCONTROL_PARAM copy(record);
    copy.CopySetup(eSetupA, eSetupB);
    record = copy;
}

void readParameter(sCONTROL_PARAMXML& description, const CXMLElement& element) {
    // The description still holds the previous element's values, so it is reset before each read.
    description.MembersDefaults();
    description.ReadFromXML(&element);
    sCONTROL_PARAM record;
    description.WriteDataToMembers(record);
    checkRecord(record);
    description.ReadDataFromMembers(record);
    CXMLElement written("Parameter", "");
    description.WriteToXML(&written);
    if (const CXMLElement* scale = element.SubElement("Scale")) {
        sSCALE_INFO block;
        ReadFromXML_sSCALE_INFO(scale, block);
        CXMLElement again("Scale", "");
        WriteToXML_sSCALE_INFO(block, &again);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CXMLElement root;
    XML::CXMLTreeBuilder builder(root);
    if (builder.BuildFromSingleBuffer(data, size) != 0) return 0;
    ZTResContainerType* container = nullptr;
    sCONTROL_PARAMXML description(container, tonaro::testing::FrameworkParamRegistries());
    if (std::strcmp(root.GetName().c_str(), "Parameter") == 0) {
        readParameter(description, root);
        return 0;
    }
    int read = 0;
    for (const CXMLElement* child : root.GetSubElements()) {
        if (std::strcmp(child->GetName().c_str(), "Parameter") != 0) continue;
        // Only children named "Parameter" are counted: the 64th is still read and the 65th ends
        // the loop.
        if (++read > kMaxParameters) break;
        readParameter(description, *child);
    }
    return 0;
}
