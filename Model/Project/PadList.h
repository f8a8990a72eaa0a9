#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Sync.h"

namespace tonaro {

/** Posts "padsChanged" on the calling thread. */
void postPadsChanged();

/** The ordered pads of one on-screen input of a MIDI track (a key per drum pad, a key set
    per chord pad) under the list's own monitor. Every change posts "padsChanged" on the
    calling thread after the monitor is left. */
template <typename Pad> class PadList final {
public:
    using Pads = std::vector<Pad>;

    PadList() = default;
    PadList(const PadList&) = delete;
    PadList& operator=(const PadList&) = delete;

    /** The live list; hold lock() while using it. */
    const Pads& pads() const { return pads_; }
    platform::MonitorLock& lock() const { return lock_; }

    size_t count() const {
        platform::MonitorGuard guard(lock_);
        return pads_.size();
    }
    Pads copy() const {
        platform::MonitorGuard guard(lock_);
        return pads_;
    }
    /** Calls read(pads) under the monitor and answers its result. */
    template <typename Read> auto read(Read&& read) const {
        platform::MonitorGuard guard(lock_);
        return read(pads_);
    }
    /** The pad, or nothing past the end. */
    std::optional<Pad> at(size_t index) const {
        platform::MonitorGuard guard(lock_);
        if (index >= pads_.size()) return std::nullopt;
        return pads_[index];
    }

    /** Replaces a pad; nothing (and no notice) past the end. */
    void set(size_t index, Pad pad) {
        edit([&](Pads& pads) {
            if (index >= pads.size()) return false;
            pads[index] = std::move(pad);
            return true;
        });
    }
    void add(Pad pad) {
        edit([&](Pads& pads) {
            pads.push_back(std::move(pad));
            return true;
        });
    }
    /** Appends makePad(index, pads) for each index from the current count up to `count`. */
    template <typename MakePad> void addUpToCount(size_t count, MakePad&& makePad) {
        edit([&](Pads& pads) {
            for (size_t i = pads.size(); i < count; ++i)
                pads.push_back(makePad(i, std::as_const(pads)));
            return true;
        });
    }
    /** Removes the pads from index `count` on; with fewer pads nothing and no notice. */
    void deleteDownToCount(size_t count) {
        edit([&](Pads& pads) {
            if (pads.size() < count) return false;
            pads.resize(count);
            return true;
        });
    }
    /** Removes the pad when the index is valid; posts in any case. */
    void deletePad(size_t index) {
        edit([&](Pads& pads) {
            if (index < pads.size()) pads.erase(pads.begin() + std::ptrdiff_t(index));
            return true;
        });
    }
    /** With valid, different indexes: exchanges the two pads, or takes the pad out and
        inserts it at `to`. Posts only then. */
    void move(size_t from, size_t to, bool swap) {
        edit([&](Pads& pads) {
            if (from >= pads.size() || to >= pads.size() || from == to) return false;
            if (swap) {
                std::swap(pads[from], pads[to]);
            } else {
                Pad pad = std::move(pads[from]);
                pads.erase(pads.begin() + std::ptrdiff_t(from));
                pads.insert(pads.begin() + std::ptrdiff_t(to), std::move(pad));
            }
            return true;
        });
    }
    void setFromArray(Pads pads) {
        edit([&](Pads& mine) {
            mine = std::move(pads);
            return true;
        });
    }

private:
    /** Runs change(pads) under the monitor; posts when it answers true. */
    template <typename Change> bool edit(Change&& change) {
        bool changed;
        {
            platform::MonitorGuard guard(lock_);
            changed = change(pads_);
        }
        if (changed) postPadsChanged();
        return changed;
    }

    Pads pads_; // guarded by lock_
    mutable platform::MonitorLock lock_;
};

} // namespace tonaro
