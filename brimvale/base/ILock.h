#pragma once
// The lock interface of the base library.

namespace Brimvale::Base::Thread {

/** A lock that can be taken, released and tried. */
class ILock {
public:
    virtual ~ILock() = default;
    virtual void lock() = 0;
    virtual void unlock() = 0;
    /** Answers true when the lock was taken. */
    virtual bool trylock() = 0;
};

} // namespace Brimvale::Base::Thread
