/*
 * Keeps a step count and a discrete flag for a control that draws nothing, and passes the other
 * children to ReadFromXMLCustom; a null element is ignored.
 */
#include "quarvilib/gui/widgets/AutomationOnlyControls.h"

#include <stdexcept>
#include <string>

#include "quarvilib/foundation/xml/CXMLElement.h"

namespace qrQuarviV12_6_0_140 {

int CControlForAutomation_X::ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element == nullptr) return 0;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        if (child->GetName() == "Steps") {
            try {
                // Text without a leading number, or beyond the range of long, throws here and is
                // caught below.
                fSteps = int32_t(std::stol(child->GetText()));
            } catch (const std::exception&) {
                fSteps = 0; // not a number: no steps
            }
        } else if (child->GetName() == "DiscreteStep") {
            fDiscreteStep = true;
        } else {
            ReadFromXMLCustom(child);
        }
    }
    return 0;
}

} // namespace qrQuarviV12_6_0_140
