#pragma once
// Which entries a bundle's resources folder R, its type folders and R's parent hold: listed once,
// listed again after the folder watcher saw a change, so existence lookups need no file system
// call while nothing changes.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace qrQuarviV12_6_0_140 {

class ZCResFolderWatcher;

/** Answers kUnknown whenever the listing cannot vouch for the file system (no watch possible,
    symbolic links, names that are not one plain folder and one plain entry); the caller then
    asks the file system. Used under the container's lock. */
class ZCResExistenceCache final {
public:
    enum class EAnswer { kAbsent, kPresent, kUnknown };
    /** Lookups the file system answers before the folders are listed, at first and after every
        change seen, so that containers asked once and folders written in bulk are not listed
        again and again. */
    static constexpr int kLookupsBeforeListing = 8;

    ZCResExistenceCache(std::string resourcesFolder, std::string parentFolder, ZCResFolderWatcher& watcher);
    ~ZCResExistenceCache();
    ZCResExistenceCache(const ZCResExistenceCache&) = delete;
    ZCResExistenceCache& operator=(const ZCResExistenceCache&) = delete;

    /** Called once per lookup: whether the listing answers it. One system call while nothing
        changed; the folders are listed when kLookupsBeforeListing lookups went unanswered.
        While it answers false, every answer below is kUnknown. */
    bool Refresh();

    // Answers from the listing of the last Refresh.
    /** Whether R/folder/entry exists, for `relative` = "folder/entry". */
    EAnswer InResources(std::string_view relative);
    /** Whether R/name exists. */
    EAnswer InResourcesFolder(std::string_view name);
    /** Whether R/../name exists. */
    EAnswer InParentFolder(std::string_view name);

private:
    using Names = std::set<std::string, std::less<>>;
    /** The entries of one folder; entries that are symbolic links are kept apart. */
    struct Listing {
        Names entries;
        Names links;
        Names folders;
        EAnswer Has(std::string_view name) const;
    };

    bool ListAndWatch();
    bool ListFolder(const std::string& folder, Listing& listing);

    std::string resourcesFolder_;
    std::string parentFolder_;
    ZCResFolderWatcher& watcher_;
    bool listed_ = false;
    bool untrusted_ = false;
    int lookupsUnlisted_ = 0;
    Listing parent_;
    Listing resources_;
    std::map<std::string, Listing, std::less<>> typeFolders_;
};

} // namespace qrQuarviV12_6_0_140
