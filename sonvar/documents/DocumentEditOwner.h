#pragma once
// The edit owner of any module-bearing document: the undo context its object context reaches
// and its name, for the parameter writes documents make on each other.

#include <cstdint>

#include "sonvar/documents/ObjectDoc.h"
#include "sonvar/documents/ParameterProxyImp.h"

namespace Sonvar {

class DocumentEditOwner final : public IParameterEditOwner {
public:
    explicit DocumentEditOwner(IObjectDoc* doc) : doc_(doc) {}
    SelectiveExecuterStack* undoContext() override { return getExecuterGroup(doc_->getObjectContext(true)); }
    Brimvale::String documentName() override { return doc_->getName(); }

private:
    IObjectDoc* doc_;
};

/** Writes parameter `id` of `doc` (undoable where its context records edits); -1 when the
    document keeps no parameters. */
inline int32_t setDocParameter(IObjectDoc* doc, int32_t id, double value) {
    auto* proxy = dynamic_cast<ParameterProxyImp*>(doc);
    if (proxy == nullptr || proxy->getModuleController() == nullptr) return -1;
    DocumentEditOwner owner(doc);
    return proxy->setNormalizedValue(&owner, id, 0, value);
}

/** The normalised value of parameter `id` of `doc`, 0 when it keeps no parameters. */
inline double docParameter(IObjectDoc* doc, int32_t id) {
    auto* proxy = dynamic_cast<ParameterProxyImp*>(doc);
    return proxy != nullptr && proxy->getModuleController() != nullptr ? proxy->normalizedValue(id) : 0.0;
}

} // namespace Sonvar
