#pragma once
// Object paths: a document named by the steps from the root of its tree, separated by "/".
//
// Smallest form so far: each step is the decimal position of the document among its parent's
// children; the named steps ("@par:" and the kind prefixes) come with the assignments and edits.

#include <cstdint>

#include "brimvale/base/String.h"

namespace Sonvar {

class IObjectDoc;

/** The path of `doc` from its root (the root itself: the empty path); `id` and `mode` select
    the named forms, of which only the document form (-1, 2) exists so far. */
Brimvale::String printObjectPath(IObjectDoc* doc, int32_t id = -1, int32_t mode = 2);
/** The document the path leads to from `doc`, or null when a step does not exist. */
IObjectDoc* parseObjectPath(const Brimvale::String& path, IObjectDoc* doc);

} // namespace Sonvar
