#pragma once
// The object archive that CmObjects read themselves from and write themselves to.

#include "brimvale/base/FStreamer.h"

namespace Brimvale {

class CmObject;

/** Gives the typed streamer of its byte stream and frames objects with their class; how it
    records an object is its own business. */
class CmArchive {
public:
    virtual ~CmArchive() = default;

    virtual FStreamer& streamer() = 0;
    /** Writes `object` with its class; answers whether it was written. */
    virtual bool writeObject(CmObject* object, bool flag) = 0;
    /** Reads the next object, asking for `className`; the answer carries one reference for the
        caller, or is null. */
    virtual CmObject* readObject(const char* className, bool flag) = 0;
    /** Records an error code of a reader (handler, status, list of codes); nothing here. */
    virtual void reportError(int32_t /*code*/) {}
};

} // namespace Brimvale
