// Copies and comparisons of the module documents.

#include "sonvar/documents/MidiModuleDoc.h"
#include "sonvar/documents/ZoneDoc.h"

namespace Sonvar {

namespace {

/** Copies `source` into `target` (a new document of the class when null); null when the target
    is of another class. */
template <class Doc> IObjectDoc* cloneModuleDoc(Doc& source, IObjectDoc* target) {
    Doc* copy = target == nullptr ? new Doc : dynamic_cast<Doc*>(target);
    if (copy == nullptr) return nullptr;
    source.copyModuleTo(*copy);
    return copy;
}

template <class Doc> bool moduleDocEquals(Doc& doc, IObjectDoc* other) {
    Doc* same = dynamic_cast<Doc*>(other);
    return same != nullptr && doc.isEqualModule(*same);
}

} // namespace

IObjectDoc* MidiModuleDoc::clone(IObjectDoc* target) { return cloneModuleDoc(*this, target); }
bool MidiModuleDoc::isEqual(IObjectDoc* other) { return moduleDocEquals(*this, other); }
IObjectDoc* ZoneDoc::clone(IObjectDoc* target) { return cloneModuleDoc(*this, target); }
bool ZoneDoc::isEqual(IObjectDoc* other) { return moduleDocEquals(*this, other); }

} // namespace Sonvar
