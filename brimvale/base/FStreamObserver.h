#pragma once
// Watches the accesses and positions of a buffered stream.

#include <cstdint>

namespace Brimvale {

/** Told of a stream's reads, writes and seeks; may refuse an access. */
class FStreamObserver {
public:
    virtual ~FStreamObserver() = default;

    /** False refuses the read (`reading` true) or write about to happen. */
    virtual bool allowAccess(bool reading) = 0;
    /** Told the position of a seek and its mode; answers the position it has taken note of. */
    virtual int64_t positionChanged(int64_t position, int32_t mode) = 0;
};

} // namespace Brimvale
