#pragma once
// One parameter assignment: the document and parameter a controller drives, how its value maps,
// and the object path that names the target in stored state ("Assign").

#include <cstdint>
#include <optional>

#include "sonvar/assignments/ObjectPaths.h"
#include "sonvar/assignments/ParameterAssignmentBase.h"
#include "sonvar/documents/ObjectDoc.h"

namespace Sonvar {

class ParameterAssignmentProc;

/** Control side only. The target is held with one reference; it stays null until `resolve`
    finds the document of the path. */
class ParameterAssignmentDoc : public ObjectDocBase<IObjectDoc>, public ParameterAssignmentBase<IObjectDoc> {
public:
    static constexpr Brimvale::FUID iid{0x2D7F0A41, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    static constexpr Brimvale::FUID classId = iid;

    /** Range 0..1, clip 0..1, curve 0, no parameter, no target, no parent level. */
    explicit ParameterAssignmentDoc(ObjectPathMode mode = kPathFromRoot);
    ~ParameterAssignmentDoc() override;

    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
    /** Into `destination` when it is an assignment (else null), or into a new one. The name and
        attributes are not copied. */
    IObjectDoc* clone(IObjectDoc* destination) override;
    bool isEqual(IObjectDoc* other) override;
    bool storeAttributes(Brimvale::FAttributes& tree) override;
    /** Reads the path text and values; target and parameter come from `resolve`. */
    bool restoreAttributes(Brimvale::FAttributes& tree) override;

    /** The path of target and parameter (with the parent level's "@type:" form). */
    Brimvale::String printPath(ObjectPathMode mode, IObjectDoc* stopObject);
    void setPath(const Brimvale::String& text) { pathText_ = text; }
    const Brimvale::String& pathText() const { return pathText_; }
    /** Aims the assignment at `doc` (retained; may be null) and its parameter. */
    void setTarget(IObjectDoc* doc, uint32_t id);

    /** Reads the path from `start`, else from `fallback`; with a "@type:" segment the target is
        the first document of that processor class in the scope of the object reached. True when
        a target was found, and for an empty path (which leaves no target). */
    bool resolve(IObjectDoc* start, IObjectDoc* fallback);
    /** The processor side for engine index `processorIndex` (the caller's reference), with the
        further processors of the scope as extra targets; null without target or processor. */
    ParameterAssignmentProc* createProc(int32_t processorIndex);

    ObjectPathMode pathMode() const { return pathMode_; }
    /** Levels from the target up to the root of its scope; none unless set or restored. */
    const std::optional<int32_t>& parentLevel() const { return parentLevel_; }
    void setParentLevel(std::optional<int32_t> level) { parentLevel_ = level; }

private:
    /** The stop object of a below-stop path: the layer above the owning list. */
    IObjectDoc* pathStop();
    Brimvale::String comparablePath();
    void addScopeTargets(ParameterAssignmentProc& proc, int32_t processorIndex);

    ObjectPathMode pathMode_;
    Brimvale::String pathText_;
    std::optional<int32_t> parentLevel_;
};

} // namespace Sonvar
