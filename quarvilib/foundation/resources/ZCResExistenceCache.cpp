/*
 * Answers whether a name exists from in-memory folder listings that stay valid until the folder
 * watcher reports a change. Refresh comes first in each lookup and decides whether the listings
 * may be used; the In... queries then only read them. The cache moves between unlisted and listed,
 * and a failed attempt to list or watch ends in the untrusted state, which it does not leave.
 */
#include "quarvilib/foundation/resources/ZCResExistenceCache.h"

#include <dirent.h>

#include <utility>

#include "quarvilib/foundation/resources/ZCResFolderWatcher.h"

namespace qrQuarviV12_6_0_140 {
namespace {

using EAnswer = ZCResExistenceCache::EAnswer;

/** A name the file system resolves as itself: not empty, no "." or "..", no separator. */
bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

} // namespace

EAnswer ZCResExistenceCache::Listing::Has(std::string_view name) const {
    // Links are checked first because their target can appear or vanish without an event in the
    // watched folder.
    if (links.count(name) != 0) return EAnswer::kUnknown;
    return entries.count(name) != 0 ? EAnswer::kPresent : EAnswer::kAbsent;
}

ZCResExistenceCache::ZCResExistenceCache(std::string resourcesFolder, std::string parentFolder,
                                         ZCResFolderWatcher& watcher)
    : resourcesFolder_(std::move(resourcesFolder)), parentFolder_(std::move(parentFolder)), watcher_(watcher) {}

ZCResExistenceCache::~ZCResExistenceCache() {
    // The watcher knows owners by address, so a mark left behind could be taken for that of a
    // later cache at the same address.
    watcher_.Forget(this);
}

EAnswer ZCResExistenceCache::InResources(std::string_view relative) {
    const std::size_t slash = relative.find('/');
    if (slash == std::string_view::npos) return EAnswer::kUnknown;
    const std::string_view folder = relative.substr(0, slash);
    // Split at the first slash: "a/b" gives folder "a" and entry "b", while "a/b/c" gives entry
    // "b/c", which is no plain name and so stays unknown.
    const std::string_view entry = relative.substr(slash + 1);
    if (!IsPlainName(folder) || !IsPlainName(entry) || !listed_) return EAnswer::kUnknown;
    if (const EAnswer kind = resources_.Has(folder); kind != EAnswer::kPresent) return kind;
    const auto found = typeFolders_.find(folder);
    // A folder name that is present but has no listing belongs to something other than a
    // directory, which can hold no entry.
    return found == typeFolders_.end() ? EAnswer::kAbsent : found->second.Has(entry);
}

EAnswer ZCResExistenceCache::InResourcesFolder(std::string_view name) {
    if (!IsPlainName(name) || !listed_) return EAnswer::kUnknown;
    return resources_.Has(name);
}

EAnswer ZCResExistenceCache::InParentFolder(std::string_view name) {
    if (!IsPlainName(name) || !listed_) return EAnswer::kUnknown;
    return parent_.Has(name);
}

bool ZCResExistenceCache::Refresh() {
    if (untrusted_) return false;
    if (listed_) {
        // A reported change has also dropped this cache's watches, so the folders must be watched
        // anew along with the next listing.
        if (!watcher_.HasChanged(this)) return true;
        listed_ = false;
    }
    // With a threshold of 8, calls one to seven return false and the eighth lists the folders. The
    // call that notices a change already counts as the first of the next eight.
    if (++lookupsUnlisted_ < kLookupsBeforeListing) return false;
    lookupsUnlisted_ = 0;
    listed_ = ListAndWatch();
    if (listed_) return true;
    // Links or no watch possible: the file system answers from now on.
    untrusted_ = true;
    // Drops the watches that were set before the attempt failed.
    watcher_.Forget(this);
    return false;
}

bool ZCResExistenceCache::ListAndWatch() {
    parent_ = {};
    resources_ = {};
    typeFolders_.clear();
    // Watches come before the listings, so a change made while listing is seen next time.
    if (!watcher_.Watch(this, parentFolder_) || !ListFolder(parentFolder_, parent_)) return false;
    // The last path component, as the parent's listing names it: "/b/R" gives "R".
    const std::string leaf = resourcesFolder_.substr(resourcesFolder_.rfind('/') + 1);
    // A resources folder that is a link could be pointed elsewhere unseen.
    if (const EAnswer resources = parent_.Has(leaf); resources != EAnswer::kPresent)
        return resources == EAnswer::kAbsent;
    if (!watcher_.Watch(this, resourcesFolder_) || !ListFolder(resourcesFolder_, resources_)) return false;
    for (const std::string& folder : resources_.folders) {
        const std::string path = resourcesFolder_ + "/" + folder;
        if (!watcher_.Watch(this, path) || !ListFolder(path, typeFolders_[folder])) return false;
    }
    return true;
}

bool ZCResExistenceCache::ListFolder(const std::string& folder, Listing& listing) {
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr) return false;
    while (const dirent* entry = readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (!IsPlainName(name)) continue;
        // Some file systems do not report an entry's type. Such an entry might be a link, so it is
        // treated as one.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            listing.links.emplace(name);
            continue;
        }
        listing.entries.emplace(name);
        if (entry->d_type == DT_DIR) listing.folders.emplace(name);
    }
    closedir(directory);
    return true;
}

} // namespace qrQuarviV12_6_0_140
