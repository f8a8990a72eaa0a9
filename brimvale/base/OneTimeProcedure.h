#pragma once
// Named start-up and shut-down procedures run in priority order.

#include <cstdint>

namespace Brimvale {

/** A procedure record: made static, it registers itself in the init or the exit list, each sorted
    by ascending priority (equal priorities in registration order). The module entry points run
    them. The lists live in function-local statics, so records in any file may register. */
class OneTimeProcedure final {
public:
    /** Answers true on success. */
    using Procedure = bool (*)();

    /** `name` is a label that is never looked up. */
    OneTimeProcedure(bool isInit, Procedure procedure, const char* name, uint32_t priority);
    OneTimeProcedure(const OneTimeProcedure&) = delete;
    OneTimeProcedure& operator=(const OneTimeProcedure&) = delete;

    const char* name() const { return name_; }
    uint32_t priority() const { return priority_; }
    Procedure procedure() const { return procedure_; }

    /** Runs the init procedures up to `maxPriority`, keeping the later ones for another call. A
        failing procedure ends the run: the rest are discarded and false is answered. */
    static bool runInit(uint32_t maxPriority);
    /** Runs every exit procedure, in priority order, when init procedures were run; then discards
        the list. */
    static bool runTerminate();

private:
    const char* name_;
    uint32_t priority_;
    Procedure procedure_;
};

} // namespace Brimvale
