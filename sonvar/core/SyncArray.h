#pragma once
// A list of counted references that the control side edits and the audio thread walks without a lock.

#include <cstdint>

#include "sonvar/core/SyncVersions.h"

namespace LockFree {

/** Entries that are counted references: a null entry terminates a version. */
template <class Entry> struct CountedEntries {
    static constexpr Entry terminator() { return nullptr; }
    static bool isTerminator(const Entry& entry) { return entry == nullptr; }
    static void retain(const Entry& entry) { entry->retain(); }
    static void release(const Entry& entry) { entry->release(); }
};

/** Versions of an array: the control side builds a complete new version per edit (copy on
    write) and publishes it as `pending`; the audio thread adopts it as `active` at the start of
    a block; the version it gave up (`retired`) is freed later by the control side. At most three
    versions exist at once. One control thread at a time (serial); one audio thread, which only
    moves pointers. */
template <class Entry, class Entries = CountedEntries<Entry>> class SyncArray {
public:
    /** One version holding only the terminator, both pending and active. */
    SyncArray() : versions_(makeVersion(0)) {}
    SyncArray(const SyncArray&) = delete;
    SyncArray& operator=(const SyncArray&) = delete;

    // Control side.

    /** Elements in the pending version. */
    int32_t count() const { return count_; }
    /** An element of the pending version (index within 0..count - 1). */
    const Entry& pendingAt(int32_t index) const { return versions_.pending()[index]; }
    /** Publishes a version with `element` (retained) before `index`; false, nothing changed,
        for an index outside 0..count. */
    bool insertAt(int32_t index, const Entry& element) {
        ControlSideGuard::Scope serial(versions_.guard());
        if (index < 0 || index > count_) return false;
        const Entry* old = versions_.pending();
        Entry* version = makeVersion(count_ + 1);
        for (int32_t i = 0, j = 0; i <= count_; ++i) {
            if (i == index) version[j++] = element;
            if (i < count_) version[j++] = old[i];
        }
        retainAll(version, count_ + 1);
        ++count_;
        versions_.publish(version);
        return true;
    }
    bool append(const Entry& element) { return insertAt(count_, element); }
    /** Publishes a version without element `index`; false for an index outside 0..count - 1. */
    bool removeAt(int32_t index) {
        ControlSideGuard::Scope serial(versions_.guard());
        if (index < 0 || index >= count_) return false;
        const Entry* old = versions_.pending();
        Entry* version = makeVersion(count_ - 1);
        for (int32_t i = 0, j = 0; i < count_; ++i) {
            if (i != index) version[j++] = old[i];
        }
        retainAll(version, count_ - 1);
        --count_;
        versions_.publish(version);
        return true;
    }
    /** Frees the retired version, if any (its elements are released). */
    void collect() {
        ControlSideGuard::Scope serial(versions_.guard());
        versions_.collect();
    }
    bool hasRetired() const { return versions_.hasRetired(); }

    // Audio thread.

    /** Adopts the pending version; true when a new one became active (activeCount recounted).
        Adopts nothing while a retired version waits. */
    bool commit() {
        if (!versions_.commit()) return false;
        activeCount_ = countOf(versions_.active());
        return true;
    }
    /** The active version's entries, ended by the terminator. */
    const Entry* active() const { return versions_.active(); }
    /** The active version's entries, for fields the audio thread keeps in them. */
    Entry* activeEntries() { return versions_.active(); }
    int32_t activeCount() const { return activeCount_; }
    const Entry* begin() const { return versions_.active(); }
    const Entry* end() const { return versions_.active() + activeCount_; }

private:
    /** Releases a version's entries from the last to the first, then frees the block. */
    struct FreeVersion {
        static void drop(Entry* version) {
            if (version == nullptr) return;
            for (int32_t i = countOf(version) - 1; i >= 0; --i)
                Entries::release(version[i]);
            delete[] version;
        }
    };

    static Entry* makeVersion(int32_t count) {
        Entry* version = new Entry[size_t(count) + 1];
        version[count] = Entries::terminator();
        return version;
    }
    static int32_t countOf(const Entry* version) {
        int32_t n = 0;
        while (!Entries::isTerminator(version[n]))
            ++n;
        return n;
    }
    static void retainAll(Entry* version, int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            Entries::retain(version[i]);
    }

    SyncVersions<Entry, FreeVersion> versions_;
    int32_t count_ = 0;       // control side
    int32_t activeCount_ = 0; // audio side
};

} // namespace LockFree
