#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace tonaro {

class RegionTemplate;

/** What a region-editing tool popup works on: the regions, whether a change applies at
    once, and whether only their selected notes count. The tool bar sets them on its touch
    queue while the popup applies on a global queue, so each is read as one copy. */
class PopupRegionTargets {
public:
    using RegionList = std::vector<std::shared_ptr<RegionTemplate>>;

    RegionList regions() const {
        std::lock_guard guard(regionsLock_);
        return regions_;
    }
    void setRegions(RegionList regions) {
        std::lock_guard guard(regionsLock_);
        regions_ = std::move(regions);
    }
    /** A control change applies to the regions at once (else on demand). */
    bool applyImmediately() const { return applyImmediately_.load(); }
    void setApplyImmediately(bool v) { applyImmediately_.store(v); }
    /** Only the selected notes of each region, else all its notes. */
    bool applyToSelectedNotes() const { return applyToSelectedNotes_.load(); }
    void setApplyToSelectedNotes(bool v) { applyToSelectedNotes_.store(v); }

protected:
    ~PopupRegionTargets() = default;

private:
    mutable std::mutex regionsLock_;
    RegionList regions_; // guarded by regionsLock_
    std::atomic<bool> applyImmediately_{true};
    std::atomic<bool> applyToSelectedNotes_{false};
};

} // namespace tonaro
