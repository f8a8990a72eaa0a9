#pragma once
// An event that a subject passes to its observers.

#include <cstdint>

namespace Brimvale {

/** A kind (getType) and a code. */
class SubjectEvent {
public:
    /** Kinds used by the base library and the instrument-engine documents. */
    static constexpr int32_t kDeleted = 0;
    static constexpr int32_t kChildChanged = 1;

    explicit SubjectEvent(int32_t code) : code_(code) {}
    virtual ~SubjectEvent() = default;

    virtual int32_t getType() const = 0;
    int32_t code() const { return code_; }

private:
    int32_t code_;
};

} // namespace Brimvale
