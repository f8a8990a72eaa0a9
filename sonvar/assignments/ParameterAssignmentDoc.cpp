/*
 * Binds a stored path text to a live document and parameter, and builds the processor side from
 * that pair. Restoring fills only the path text, values and parent level, so `resolve` or
 * `setTarget` has to supply the document before `createProc` can return a processor. The path text
 * is kept after resolving, and an assignment without a target is stored and compared by it. The
 * parent level links the steps: `resolve` derives it from a "@type:" segment, printing turns it
 * back into one, and `createProc` uses it to reach further processors of the same class.
 */
#include "sonvar/assignments/ParameterAssignmentDoc.h"

#include "brimvale/base/FAttributes.h"
#include "sonvar/core/ParameterAssignmentProc.h"
#include "sonvar/documents/DocumentInterfaces.h"
#include "sonvar/documents/DocumentNaming.h"

namespace Sonvar {

namespace {

// The result points into `level` itself, so it is valid only while that optional keeps its value;
// null means no parent level.
int32_t* optionalPointer(std::optional<int32_t>& level) { return level ? &*level : nullptr; }

bool sameText(const Brimvale::String& a, const Brimvale::String& b) { return a.length() == b.length() && a.compare(b) == 0; }

} // namespace

ParameterAssignmentDoc::ParameterAssignmentDoc(ObjectPathMode mode) : pathMode_(mode) {}

ParameterAssignmentDoc::~ParameterAssignmentDoc() { setTarget(nullptr, parameterId); }

Brimvale::tresult ParameterAssignmentDoc::findInterface(const Brimvale::FUID& asked, void** obj) {
    return answerDocInterface(this, self(), asked, {iid}, obj);
}

// Retaining the new document before releasing the old one keeps it alive when both are the same
// and this holds the last reference. The id is stored even for a null target.
void ParameterAssignmentDoc::setTarget(IObjectDoc* doc, uint32_t id) {
    if (doc != nullptr) doc->retain();
    if (target != nullptr) target->release();
    target = doc;
    parameterId = id;
}

IObjectDoc* ParameterAssignmentDoc::clone(IObjectDoc* destination) {
    ParameterAssignmentDoc* copy = nullptr;
    if (destination == nullptr)
        copy = new ParameterAssignmentDoc(pathMode_);
    else if ((copy = docOfClass<ParameterAssignmentDoc, IObjectDoc>(destination)) == nullptr)
        return nullptr;
    copy->pathMode_ = pathMode_;
    copy->copyValuesFrom(*this);
    copy->setTarget(target, parameterId);
    copy->pathText_ = pathText_;
    copy->parentLevel_ = parentLevel_;
    return copy->self();
}

// Climbs from the assignment to its list and on to the list's parent, so it depends on the parent
// set by `insertAssignment`. Null when that second parent is missing or is no layer.
IObjectDoc* ParameterAssignmentDoc::pathStop() {
    IObjectDoc* list = getParent();
    IObjectDoc* above = list != nullptr ? list->getParent() : nullptr;
    return docAs<ILayerDoc>(above) != nullptr ? above : nullptr;
}

Brimvale::String ParameterAssignmentDoc::comparablePath() {
    if (target == nullptr) return pathText_;
    return printPath(pathMode_, pathMode_ == kPathBelowStop ? pathStop() : nullptr);
}

bool ParameterAssignmentDoc::isEqual(IObjectDoc* other) {
    auto* that = docOfClass<ParameterAssignmentDoc, IObjectDoc>(other);
    if (that == nullptr || !ObjectDocImp::isEqual(*that)) return false;
    if (!sameValues(*that) || pathMode_ != that->pathMode_ || parentLevel_ != that->parentLevel_) return false;
    // With one shared live target the ids decide. Otherwise the path texts do, so assignments in
    // two separate trees, or still unresolved, can be equal.
    if (target != nullptr && target == that->target) return parameterId == that->parameterId;
    return sameText(comparablePath(), that->comparablePath());
}

Brimvale::String ParameterAssignmentDoc::printPath(ObjectPathMode mode, IObjectDoc* stopObject) {
    return printObjectPath(target, parameterId, mode, stopObject, optionalPointer(parentLevel_));
}

bool ParameterAssignmentDoc::storeAttributes(Brimvale::FAttributes& tree) {
    Brimvale::String path;
    if (parameterId != kNoParameterId) path = printObjectPath(target, parameterId, pathMode_, nullptr, optionalPointer(parentLevel_));
    // Without a target the printed path is empty; falling back to the loaded text keeps an
    // unresolved reference through a save.
    if (path.isEmpty()) path = pathText_;
    tree.setString("Assign", path);
    tree.setInt("Type", type);
    tree.setFloat("Min", minValue);
    tree.setFloat("Max", maxValue);
    tree.setFloat("ClipMin", clipMin);
    tree.setFloat("ClipMax", clipMax);
    tree.setFloat("Curve", curve);
    if (!parentLevel_) return true;
    auto* scope = new Brimvale::FAttributes;
    scope->setInt("ParentLevel", *parentLevel_);
    return tree.setObject("Scope", scope, Brimvale::FAttributes::kOwned);
}

bool ParameterAssignmentDoc::restoreAttributes(Brimvale::FAttributes& tree) {
    tree.getString("Assign", pathText_);
    tree.getInt32("Type", type);
    tree.getFloat("Min", minValue);
    tree.getFloat("Max", maxValue);
    tree.getFloat("ClipMin", clipMin);
    tree.getFloat("ClipMax", clipMax);
    tree.getFloat("Curve", curve);
    if (Brimvale::FAttributes* scope = tree.getAttributes("Scope"); scope != nullptr) {
        int32_t level = 0;
        scope->getInt32("ParentLevel", level);
        parentLevel_ = level;
    }
    return true;
}

bool ParameterAssignmentDoc::resolve(IObjectDoc* start, IObjectDoc* fallback) {
    setTarget(nullptr, parameterId);
    if (pathText_.isEmpty()) return true;
    // A local copy, so a failed parse leaves `parameterId` as it was.
    uint32_t id = parameterId;
    Brimvale::FUID classId;
    IObjectDoc* found = parseObjectPath(pathText_, start, &id, true, &classId);
    if (found == nullptr && fallback != nullptr) found = parseObjectPath(pathText_, fallback, &id, true, &classId);
    if (found == nullptr) return false;
    if (classId.isValid()) {
        IObjectDoc* first = findFirstInScope(found, classId, kScopeAssignment);
        if (first != nullptr) {
            // Counts parents from the match up to the object the path reached: a match two levels
            // below gives 2, the object itself gives 0, which adds no extra targets in
            // `createProc`.
            int32_t steps = 0;
            for (IObjectDoc* walk = first; walk != nullptr && walk != found; walk = walk->getParent()) ++steps;
            parentLevel_ = steps;
        }
        found = first;
    }
    setTarget(found, id);
    return target != nullptr;
}

ParameterAssignmentProc* ParameterAssignmentDoc::createProc(int32_t processorIndex) {
    if (target == nullptr) return nullptr;
    auto id = int32_t(parameterId);
    // The id goes in by pointer and may come back changed; the processor side is built with the
    // returned value, while `parameterId` stays untouched.
    ModuleProcessor* processor = getChildObject(target, processorIndex, &id);
    if (processor == nullptr) return nullptr;
    auto* proc = new ParameterAssignmentProc(processor, id, type);
    proc->min = minValue;
    proc->max = maxValue;
    proc->clipMin = clipMin;
    proc->clipMax = clipMax;
    proc->curve = curve;
    if (parentLevel_ && *parentLevel_ >= 1) addScopeTargets(*proc, processorIndex);
    return proc;
}

void ParameterAssignmentDoc::addScopeTargets(ParameterAssignmentProc& proc, int32_t processorIndex) {
    IObjectDoc* root = target;
    for (int32_t level = 0; level < *parentLevel_ && root != nullptr; ++level) root = root->getParent();
    if (root == nullptr) return;
    const Brimvale::FUID classId = getProcessorClassId(target);
    walkScope(root, kScopeAssignment, [&](IObjectDoc* doc) {
        // Answering false in every case keeps the walk going through the whole scope. The target
        // itself is skipped because `createProc` has already made it the main processor.
        if (doc == target || getProcessorClassId(doc) != classId) return false;
        auto id = int32_t(parameterId);
        if (ModuleProcessor* processor = getChildObject(doc, processorIndex, &id); processor != nullptr)
            proc.addExtraTarget(processor);
        return false;
    });
}

} // namespace Sonvar
