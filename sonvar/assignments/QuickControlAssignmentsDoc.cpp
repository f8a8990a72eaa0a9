#include "sonvar/assignments/QuickControlAssignmentsDoc.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "brimvale/base/FAttributes.h"
#include "sonvar/assignments/ChildListReader.h"
#include "sonvar/assignments/ObjectPaths.h"
#include "sonvar/documents/DocumentInterfaces.h"
#include "sonvar/voice/QuickControl.h"

namespace Sonvar {


// One assignment

QuickControlAssignmentDoc::QuickControlAssignmentDoc(const QuickControlAssignmentDoc& other)
    : type(other.type), min(other.min), max(other.max), clipMin(other.clipMin), clipMax(other.clipMax),
      curve(other.curve), parameterId(other.parameterId), path(other.path), typeId(other.typeId) {}

QuickControlAssignmentDoc::~QuickControlAssignmentDoc() { setTarget(nullptr, parameterId); }

void QuickControlAssignmentDoc::setTarget(IObjectDoc* doc, int32_t parameter) {
    if (doc != nullptr) doc->retain();
    if (target_ != nullptr) target_->release();
    target_ = doc;
    parameterId = parameter;
}

Brimvale::String QuickControlAssignmentDoc::printPath(ILayerDoc* layer) const {
    Brimvale::String printed;
    if (parameterId >= 0 && target_ != nullptr) {
        printed = printObjectPath(target_, uint32_t(parameterId), kPathBelowStop, layer);
    } else if (parameterId >= 0) {
        char text[24];
        std::snprintf(text, sizeof text, "@id:%x", unsigned(parameterId));
        printed = Brimvale::String(text);
    }
    return printed.isEmpty() ? path : printed;
}

bool QuickControlAssignmentDoc::resolve(ILayerDoc* layer) {
    if (layer == nullptr) return false;
    if (path.isEmpty()) {
        setTarget(nullptr, parameterId);
        return true;
    }
    uint32_t id = uint32_t(parameterId);
    Brimvale::FUID classId;
    IObjectDoc* found = parseObjectPath(path, layer, &id, true, &classId);
    if (found == nullptr) return false;
    // A parameter of the layer itself is kept without a target: no reference to the owner.
    setTarget(found == static_cast<IObjectDoc*>(layer) ? nullptr : found, int32_t(id));
    return true;
}

bool QuickControlAssignmentDoc::sameFields(const QuickControlAssignmentDoc& other) const {
    return type == other.type && min == other.min && max == other.max && clipMin == other.clipMin &&
           clipMax == other.clipMax && curve == other.curve && parameterId == other.parameterId &&
           typeId == other.typeId;
}

// The quick control's document

QuickControlAssignmentsDoc::~QuickControlAssignmentsDoc() { clear(); }

void QuickControlAssignmentsDoc::clear() {
    for (QuickControlAssignmentDoc* assignment : assignments_) delete assignment;
    assignments_.clear();
}

Brimvale::tresult QuickControlAssignmentsDoc::findInterface(const Brimvale::FUID& iid, void** obj) {
    return answerDocInterface(this, static_cast<IObjectDoc*>(this), iid, {classId}, obj);
}

IObjectDoc* QuickControlAssignmentsDoc::clone(IObjectDoc* target) {
    QuickControlAssignmentsDoc* copy =
        target == nullptr ? new QuickControlAssignmentsDoc(index_) : docOfClass<QuickControlAssignmentsDoc, IObjectDoc>(target);
    if (copy == nullptr) return nullptr;
    copyTo(*copy);
    copy->clear();
    for (const QuickControlAssignmentDoc* assignment : assignments_)
        copy->assignments_.push_back(new QuickControlAssignmentDoc(*assignment));
    return copy;
}

bool QuickControlAssignmentsDoc::isEqual(IObjectDoc* other) {
    auto* same = docOfClass<QuickControlAssignmentsDoc, IObjectDoc>(other);
    if (same == nullptr || same->assignments_.size() != assignments_.size()) return false;
    for (size_t j = 0; j < assignments_.size(); ++j) {
        if (!assignments_[j]->sameFields(*same->assignments_[j])) return false;
    }
    return true;
}

bool QuickControlAssignmentsDoc::storeFor(Brimvale::FAttributes& tree, ILayerDoc* layer) {
    if (!tree.setInt("ControllerID", index_)) return false;
    auto* list = new Brimvale::FAttributes;
    for (size_t j = 0; j < assignments_.size(); ++j) {
        const QuickControlAssignmentDoc& a = *assignments_[j];
        auto* entry = new Brimvale::FAttributes;
        char typeId[40];
        a.typeId.toAttributeText(typeId);
        const bool stored = entry->setString("Assign", a.printPath(layer)) && entry->setInt("Type", a.type) &&
                            entry->setFloat("Min", a.min) && entry->setFloat("Max", a.max) &&
                            entry->setFloat("ClipMin", a.clipMin) && entry->setFloat("ClipMax", a.clipMax) &&
                            entry->setFloat("Curve", a.curve) && entry->setInt("Bypass", a.bypass) &&
                            entry->setString("typeid", Brimvale::String(typeId));
        if (!stored || !list->addAttributes(std::to_string(j).c_str(), entry)) {
            entry->release();
            list->release();
            return false;
        }
    }
    return tree.setObject("assignments", list, Brimvale::FAttributes::kOwned);
}

bool QuickControlAssignmentsDoc::restoreAttributes(Brimvale::FAttributes& tree) {
    clear();
    Brimvale::FAttributes* list = tree.getAttributes("assignments");
    for (int32_t e = 0; list != nullptr && e < list->countAttributes(); ++e) {
        int32_t key = 0;
        if (!ChildListReader<IObjectDoc>::readIndex(list->getAttributeAt(e)->name(), key)) return true;
        if (key != getAssignmentCount()) return false; // a gap: no entry to fill it with
        auto* a = new QuickControlAssignmentDoc;
        assignments_.push_back(a); // the layer learns of the restored list as a whole
        auto* entry = dynamic_cast<Brimvale::FAttributes*>(list->getAttributeAt(e)->getObject());
        if (entry == nullptr) continue;
        entry->getInt32("Type", a->type);
        entry->getFloat("Min", a->min);
        entry->getFloat("Max", a->max);
        entry->getFloat("ClipMin", a->clipMin);
        entry->getFloat("ClipMax", a->clipMax);
        entry->getFloat("Curve", a->curve);
        entry->getInt32("Bypass", a->bypass);
        a->bypass = a->bypass > 0 ? 1 : 0;
        entry->getString("Assign", a->path);
        Brimvale::String typeId;
        if (entry->getString("typeid", typeId)) a->typeId.fromAttributeText(Brimvale::String(typeId).text8());
    }
    return true;
}

QuickControlAssignmentDoc* QuickControlAssignmentsDoc::getAssignment(int32_t index) {
    return index >= 0 && index < getAssignmentCount() ? assignments_[size_t(index)] : nullptr;
}

void QuickControlAssignmentsDoc::addAssignment(QuickControlAssignmentDoc* assignment) {
    insertAssignment(getAssignmentCount(), assignment);
}

int32_t QuickControlAssignmentsDoc::insertAssignment(int32_t index, QuickControlAssignmentDoc* assignment) {
    if (assignment == nullptr) return -1;
    const int32_t at = index < 0 ? 0 : std::min(index, getAssignmentCount());
    assignments_.insert(assignments_.begin() + at, assignment);
    tellLayer();
    return at;
}

bool QuickControlAssignmentsDoc::removeAssignment(int32_t index) {
    if (getAssignment(index) == nullptr) return false;
    delete assignments_[size_t(index)];
    assignments_.erase(assignments_.begin() + index);
    tellLayer();
    return true;
}

void QuickControlAssignmentsDoc::tellLayer() {
    if (auto* layer = docAs<ILayerDoc>(getParent()); layer != nullptr) layer->updateQuickControl(index_, -1, 0);
}

bool QuickControlAssignmentsDoc::resolveTargets(ILayerDoc* layer, bool removeUnresolved, bool keepParameterPaths) {
    bool allKept = true;
    for (int32_t j = getAssignmentCount() - 1; j >= 0; --j) {
        QuickControlAssignmentDoc* a = assignments_[size_t(j)];
        const bool hadTarget = a->target() != nullptr || a->path.isEmpty();
        if (a->resolve(layer)) {
            if (a->target() == nullptr && !hadTarget) {
                const QuickControlModuleParamChangedEvent lost(j);
                notify(&lost);
            }
            continue;
        }
        Brimvale::String copy(a->path);
        const bool namesParameter = std::string(copy.text8()).find("/@par:") != std::string::npos;
        if (!removeUnresolved) return false;
        if (keepParameterPaths && namesParameter) continue;
        removeAssignment(j);
        allKept = false;
    }
    return allKept;
}

QuickControlProcRecord* QuickControlAssignmentsDoc::buildProcessorEntry() const {
    std::vector<QuickControlAssignmentProc*> procs;
    for (const QuickControlAssignmentDoc* a : assignments_) {
        auto* proc = new QuickControlAssignmentProc(a->parameterId, a->type, a->min, a->max);
        proc->clipMin = a->clipMin;
        proc->clipMax = a->clipMax;
        proc->curve = a->curve;
        proc->bypass = a->bypass != 0;
        procs.push_back(proc);
    }
    if (procs.empty()) return nullptr;
    auto* record = new QuickControlAssignmentSet(procs);
    for (QuickControlAssignmentProc* proc : procs) proc->release();
    return record;
}

// Reference texts

std::string formatQuickControlRef(int32_t index, const Brimvale::FUID& id) {
    char hex[33];
    id.toString(hex);
    char text[48];
    std::snprintf(text, sizeof text, "QC#%2d %s", index, hex);
    return text;
}

bool parseQuickControlRef(const char* text, int32_t& index, Brimvale::FUID& id) {
    if (text == nullptr || std::strncmp(text, "QC#", 3) != 0) return false;
    const char* at = text + 3;
    if (*at == ' ') ++at; // the padding of a one-digit index
    int32_t digits = 0;
    int32_t value = 0;
    while (digits < 2 && std::isdigit(static_cast<unsigned char>(at[digits]))) value = value * 10 + (at[digits++] - '0');
    if (digits == 0 || at[digits] != ' ') return false;
    const char* hex = at + digits + 1;
    for (int32_t k = 0; k < 32; ++k) {
        if (!std::isxdigit(static_cast<unsigned char>(hex[k]))) return false;
    }
    Brimvale::FUID parsed;
    if (hex[32] != 0 || !parsed.fromString(hex)) return false;
    index = value;
    id = parsed;
    return true;
}

} // namespace Sonvar
