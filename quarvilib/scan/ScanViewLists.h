#pragma once
// A scan view: the folders to scan and the path fragments a scanned plug-in file must contain
// (include-only) or must not contain (exclude), read from and written as YAML.

#include <iosfwd>
#include <set>
#include <vector>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/ResHandles.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140 {
struct ZCResKey;
}

namespace qrQuarviV12_6_0_140::ZSC {

class ZCPluginDiskScannerResults;

class ZCScanViewSpec {
public:
    using Folder = ZCFixedString<1023>;
    using Entry = ZCFixedString<255>;
    using FolderSet = std::set<Folder>;
    using EntryVector = std::vector<Entry>;

    /** Adds every map document's "folders", "include_only" and "exclude"; a YAML error takes
        nothing and is written as one message. Answers 0. */
    int ReadScanViewSpecFromIstream(std::istream& in);
    /** Remembers the path, reads it when it opens, then adds the lab folders. Answers 0. */
    int ReadScanViewSpecFromFile(const FM::ZCStPath& path);
    /** -3000 when the resource does not exist, its load error, or 0. */
    int ReadScanViewSpecFromResource(ZTResContainerType* container, const ZCResKey& key);
    /** Up to three documents, indent 2; the write's result. */
    int WriteScanViewSpecToFile() const;
    /** With "ScanLabFolder" on, each folder's "../__LAB__" is added. */
    void AddLabFolderToScan();
    void clear();

    /** True for an empty list; the first entry found in the path (ignoring case and slash
        direction) is copied to `matched`. */
    bool ShouldPathBeIncluded(const Folder& path, Entry& matched) const;
    bool ShouldPathBeExcluded(const Folder& path, Entry& matched) const;
    /** Empties the components of rejected files (that had any) and sets bit 18 or 19. */
    int FilterScanResults(ZCPluginDiskScannerResults& results) const;

    /** Backslashes to slashes, lower case. */
    template <std::size_t N> static ZCFixedString<N> NormalizePathString(const ZCFixedString<N>& text) {
        ZCFixedString<N> out(text);
        NormalizeInPlace(out);
        return out;
    }

    const FM::ZCStPath& GetFilePath() const { return fFilePath; }
    void SetFilePath(const FM::ZCStPath& path) { fFilePath = path; }
    const FolderSet& GetFolders() const { return fFolders; }
    const EntryVector& GetIncludeOnly() const { return fIncludeOnly; }
    const EntryVector& GetExclude() const { return fExclude; }
    EntryVector& GetIncludeOnly() { return fIncludeOnly; }
    EntryVector& GetExclude() { return fExclude; }
    void AddFolder(const char* folder) { fFolders.insert(Folder(folder)); }

private:
    static void NormalizeInPlace(ZCFixedStringBase& text);
    static bool FindEntry(const EntryVector& entries, const Folder& path, Entry& matched);

    FM::ZCStPath fFilePath;
    FolderSet fFolders;
    EntryVector fIncludeOnly;
    EntryVector fExclude;
};

std::ostream& operator<<(std::ostream& out, const ZCScanViewSpec& spec);

} // namespace qrQuarviV12_6_0_140::ZSC
