#pragma once
// The assignments of one plug-level parameter.

#include <cstdint>
#include <vector>

namespace Sonvar {

class ParameterAssignmentProc;

/** Owns one reference to each assignment and links each back to itself. */
class AssignmentList final {
public:
    static constexpr int32_t kNoKey = -1;
    static constexpr int32_t kInitialCapacity = 10;

    explicit AssignmentList(int32_t key = kNoKey);
    /** Releases every assignment. */
    ~AssignmentList();
    AssignmentList(const AssignmentList&) = delete;
    AssignmentList& operator=(const AssignmentList&) = delete;

    /** Takes over the caller's reference. */
    void add(ParameterAssignmentProc* assignment);

    int32_t key() const { return key_; }
    void setKey(int32_t key) { key_ = key; }
    const std::vector<ParameterAssignmentProc*>& assignments() const { return assignments_; }
    bool isEmpty() const { return assignments_.empty(); }

private:
    int32_t key_;
    std::vector<ParameterAssignmentProc*> assignments_;
};

} // namespace Sonvar
