#pragma once

#include <cstddef>

namespace tonaro {

/** The heap's rule for large blocks, set once at the app's start. */
class LargeBlockMapping final {
public:
    /** glibc's own threshold at a process's start. */
    static constexpr size_t kMappedFrom = 128 * 1024;

    /** Any thread, before the services allocate: blocks of kMappedFrom bytes or more are mapped
        apart from the heap from now on, so each goes back to the system when freed. Left to
        itself glibc raises the threshold to the largest mapped block freed so far (a project
        file read whole, a synth's delay lines), and later such blocks come from the heap,
        where those freed among live ones stay resident. false when the setting was refused. */
    static bool keepLargeBlocksMapped();
};

} // namespace tonaro
