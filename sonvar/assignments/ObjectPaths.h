#pragma once
// Object paths: the text form of a reference to a document of an engine instance's tree and,
// optionally, to one of its parameters ("@inst/@bank/@prg:0/@0:Zone/@id:1f"). Stored state refers
// to documents by path, so references survive saving, loading and rebuilding the tree.
//
// A path is 8-bit text, segments separated by '/', read left to right from a start object. Names
// inside segments escape '$' as "$$" and '/' as "$~".

#include <cstdint>
#include <functional>
#include <string_view>

#include "brimvale/base/FUID.h"
#include "brimvale/base/String.h"

namespace Sonvar {

class IObjectDoc;

/** No parameter: the path ends after its last object segment, with '/'. */
inline constexpr uint32_t kNoParameterId = 0xFFFFFFFFu;

enum ObjectPathMode : int32_t {
    kPathFromRoot = 0,  ///< up to the root of the tree
    kPathBelowStop = 1, ///< up to, not including, a stop object
};

/** Matrix-row parameters are addressed on the zone: 0x10000000 | row << 22 | row parameter id. */
inline constexpr uint32_t kMatrixRowParameterMark = 0x10000000u;
inline constexpr int32_t kMatrixRowLimit = 64;
inline constexpr uint32_t kMatrixRowParameterLimit = 1u << 22;

/** Print layers as "@layer:%d/" instead of named children; false at start, set by the synth's
    start-up. */
bool printLayersByIndex();
void setPrintLayersByIndex(bool byIndex);

/** The path of `object` and, unless `parameterId` is kNoParameterId, of its parameter. With a
    `parentLevel` above 0 the path names the ancestor that many levels up, then a "@type:"
    segment with the object's processor class id. Empty for a null object; never fails (an index
    that cannot be found prints as -1). */
Brimvale::String printObjectPath(IObjectDoc* object, uint32_t parameterId = kNoParameterId,
                                 ObjectPathMode mode = kPathFromRoot, IObjectDoc* stopObject = nullptr,
                                 const int32_t* parentLevel = nullptr);

/** The document the path leads to from `start`, borrowed (no reference added); null when a
    segment fails, when `requireParameter` is set and the path names no parameter, and when a
    "@type:" segment is read without `outClassId`. Never throws. */
IObjectDoc* parseObjectPath(std::string_view path, IObjectDoc* start, uint32_t* outParameterId,
                            bool requireParameter, Brimvale::FUID* outClassId = nullptr);
IObjectDoc* parseObjectPath(const Brimvale::String& path, IObjectDoc* start, uint32_t* outParameterId = nullptr,
                            bool requireParameter = false, Brimvale::FUID* outClassId = nullptr);

/** The parent a path climbs to: a document's parent; a matrix row's zone. */
IObjectDoc* pathParent(IObjectDoc* doc);
/** Reads "../" k times, then an object path (no parameter required), from `from`: each "../"
    climbs one level, a matrix row's first two (row, matrix) lead to its zone. Null when a parent
    is missing on the way. */
IObjectDoc* parseRelativeObjectPath(std::string_view path, IObjectDoc* from);

/** The scope bits: what a walk from a root adds after the root itself. */
enum ScopeFlags : uint32_t {
    kScopeSlots = 0x001,          ///< instance: its slots
    kScopeBankPrograms = 0x002,   ///< instance: the bank's programs (slots then skip theirs)
    kScopeSlotProgram = 0x004,    ///< slot: its program
    kScopeSubLayers = 0x008,      ///< layer: its sub-layers, at every depth
    kScopeZones = 0x010,          ///< layer: its zones, after the sub-layers
    kScopeMatrix = 0x020,         ///< zone: its modulation matrix (the zone stands for it)
    kScopeMatrixRows = 0x040,     ///< matrix: its rows that are not empty
    kScopeBuses = 0x080,          ///< container: its buses, after its MIDI modules
    kScopeInserts = 0x100,        ///< bus: its inserts, right after the bus
    kScopeMidiModules = 0x200,    ///< container: its MIDI modules, right after it
    kScopeOneSubLayerLevel = 0x400, ///< limits kScopeSubLayers to one level
    kScopeAssignment = 0x39F,     ///< everything but matrices and rows
};

/** Visits the root and the documents the flags add, in scope order, until `visit` answers true;
    answers that document or null. Matrices are not documents: with kScopeMatrix the zone is not
    visited twice, only its rows with kScopeMatrixRows. */
IObjectDoc* walkScope(IObjectDoc* root, uint32_t flags, const std::function<bool(IObjectDoc*)>& visit);
/** The first document of the scope (the root included) whose processor class is `classId`. */
IObjectDoc* findFirstInScope(IObjectDoc* root, const Brimvale::FUID& classId, uint32_t flags);

} // namespace Sonvar
