/*
 * Collects folders and path fragments from YAML streams, files or resources, writes them back, and
 * applies the fragments to scan results. Reading adds to the lists already held, so several
 * sources can be merged into one view until it is cleared. Filtering compares normalised text and
 * runs the include pass before the exclude pass. A rejected file stays in the results, stripped of
 * its components and marked with the reason. The folders are held for others to read; the filters
 * do not look at them.
 */
#include "quarvilib/scan/ScanViewLists.h"

#include <sys/stat.h>
#include <yaml-cpp/yaml.h>

#include <cctype>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "platform/FileSystem.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/FileSystemObjects.h"
#include "quarvilib/foundation/files/WholeFiles.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/utils/YamlDocuments.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/scan/ScanMessages.h"
#include "quarvilib/scan/TraceScan.h"
#include "quarvilib/scan/ZCFeatureFlagsScanner.h"
#include "quarvilib/scan/ZCScannedFile.h"

namespace qrQuarviV12_6_0_140::ZSC {

namespace {

constexpr const char* kFoldersKey = "folders";
constexpr const char* kIncludeKey = "include_only";
constexpr const char* kExcludeKey = "exclude";

/** The plain texts of a sequence value; other values give nothing. */
template <typename Add> void ForEachText(const YAML::Node& value, Add add) {
    // A key the document lacks gives an undefined node, and yaml-cpp throws when asked for the
    // type of such a node. The definedness test therefore comes first; the callers run outside the
    // try block.
    if (!value.IsDefined() || !value.IsSequence()) return;
    for (const YAML::Node& item : value)
        if (item.IsScalar()) add(item.Scalar().c_str());
}

// Each call opens a map of its own at the top level, so every list that is not empty becomes a
// separate YAML document. The reader takes the keys from whichever map document holds them, which
// makes the round trip work.
template <typename Texts> void EmitList(YAML::Emitter& out, const char* key, const Texts& texts) {
    if (texts.empty()) return;
    out << YAML::BeginMap << YAML::Key << key << YAML::Value << YAML::BeginSeq;
    for (const auto& text : texts) out << text.c_str();
    out << YAML::EndSeq << YAML::EndMap;
}

template <typename Texts> void PrintList(std::ostream& out, const char* key, const Texts& texts) {
    out << key << ":\n";
    for (const auto& text : texts) out << "    - " << text.c_str() << "\n";
}

bool TraceAt(uint32_t level) {
    return GetTraceScanLevel() >= level;
}

} // namespace

int ZCScanViewSpec::ReadScanViewSpecFromIstream(std::istream& in) {
    std::vector<YAML::Node> documents;
    try {
        // All documents are parsed before the first list changes, so an error in the last one
        // cannot leave a half-read view.
        documents = Utils::LoadYamlDocuments(in);
    } catch (const YAML::Exception& error) {
        EmitMessage("%s\n", error.what());
        return 0;
    }
    for (const YAML::Node& document : documents) {
        if (!document.IsMap()) continue;
        // Repeated folders merge in the set, while repeated include and exclude entries are kept
        // in the order read.
        ForEachText(document[kFoldersKey], [this](const char* text) { fFolders.insert(Folder(text)); });
        ForEachText(document[kIncludeKey], [this](const char* text) { fIncludeOnly.emplace_back(text); });
        ForEachText(document[kExcludeKey], [this](const char* text) { fExclude.emplace_back(text); });
    }
    return 0;
}

int ZCScanViewSpec::ReadScanViewSpecFromFile(const FM::ZCStPath& path) {
    // Remembered before reading, so a view whose file does not exist yet can still be written to
    // this path. A missing file gives no message; one that exists but cannot be read does.
    fFilePath = path;
    const std::optional<std::string> text = platform::fs::readTextFile(path.c_str());
    std::istringstream in(text.value_or(std::string()));
    if (text && path.IsFile()) ReadScanViewSpecFromIstream(in);
    else if (path.IsExist()) EmitMessage("Cannot read the scan view file %s\n", path.c_str());
    AddLabFolderToScan();
    return 0;
}

// The remembered file path and the lab folders are left alone here, unlike when reading from a
// file.
int ZCScanViewSpec::ReadScanViewSpecFromResource(ZTResContainerType* container, const ZCResKey& key) {
    if (!RM::DoesResourceExist(container, key)) return eRMResNotFound;
    Utils::ZCStMemObj data;
    const int result = RM::GetRawResourceData(container, key, data);
    if (result != 0) return result;
    std::istringstream in(std::string(static_cast<const char*>(data.GetPtr()), data.GetPtrSize()));
    return ReadScanViewSpecFromIstream(in);
}

int ZCScanViewSpec::WriteScanViewSpecToFile() const {
    // The text is built in full before the file is touched, so an emitter error leaves the old
    // file in place.
    std::string text;
    try {
        YAML::Emitter out;
        out.SetIndent(2);
        EmitList(out, kFoldersKey, fFolders);
        EmitList(out, kIncludeKey, fIncludeOnly);
        EmitList(out, kExcludeKey, fExclude);
        if (!out.good()) {
            EmitMessage("%s\n", out.GetLastError().c_str());
            return 0;
        }
        text = out.c_str();
    } catch (const YAML::Exception& error) {
        EmitMessage("%s\n", error.what());
        return 0;
    }
    const FM::ZCStPath folder = fFilePath.GetParent();
    if (folder.IsUsable() && !folder.IsExist()) FM::CreateFolder(folder);
    const int result = FM::WriteFileFromZCStMemObj(fFilePath, Utils::ZCStMemObj(text.data(), text.size()));
    // Lets the owner write and everyone read, once the write has succeeded.
    if (result == 0) chmod(fFilePath.c_str(), 0644);
    return result;
}

void ZCScanViewSpec::AddLabFolderToScan() {
    ZCFeatureFlagsScanner flags;
    if (!flags.IsFeatureFlagEnabled("ScanLabFolder", false)) return;
    // Walks a copy, because inserting into the set being walked could bring the new lab folders
    // into the loop too. For "/a/Plugins" the added folder is the "__LAB__" beside it, under "/a".
    const FolderSet folders = fFolders;
    for (const Folder& folder : folders) {
        FM::ZCStPath lab(folder.c_str());
        lab.Append("..");
        lab.Append("__LAB__");
        fFolders.insert(Folder(lab.GetNativePathString().c_str()));
    }
}

void ZCScanViewSpec::clear() {
    fFilePath.Clear();
    fFolders.clear();
    fIncludeOnly.clear();
    fExclude.clear();
}

void ZCScanViewSpec::NormalizeInPlace(ZCFixedStringBase& text) {
    std::string normal = text.c_str();
    // The cast matters for bytes above 127: std::tolower is undefined for negative values other
    // than EOF, and char may be signed.
    for (char& c : normal) c = c == '\\' ? '/' : char(std::tolower(static_cast<unsigned char>(c)));
    text = normal.c_str();
}

// Matches a plain substring, not whole path parts: the entry "Mix\Old" is found in
// "/Lib/mix/older/a.bundle". The first match in list order wins, and `matched` receives the entry
// as it was spelled, not its normalised form.
bool ZCScanViewSpec::FindEntry(const EntryVector& entries, const Folder& path, Entry& matched) {
    const std::string normalPath = NormalizePathString(path).c_str();
    for (const Entry& entry : entries) {
        // An empty text is found in every path, so an empty entry would match every file.
        if (entry.empty()) continue;
        if (normalPath.find(NormalizePathString(entry).c_str()) == std::string::npos) continue;
        matched = entry;
        return true;
    }
    return false;
}

bool ZCScanViewSpec::ShouldPathBeIncluded(const Folder& path, Entry& matched) const {
    // With an empty list `matched` is left as the caller passed it.
    return fIncludeOnly.empty() || FindEntry(fIncludeOnly, path, matched);
}

bool ZCScanViewSpec::ShouldPathBeExcluded(const Folder& path, Entry& matched) const {
    return !fExclude.empty() && FindEntry(fExclude, path, matched);
}

int ZCScanViewSpec::FilterScanResults(ZCPluginDiskScannerResults& results) const {
    const char* viewPath = fFilePath.c_str();
    if (TraceAt(3))
        EmitMessage("Include only filters were %sfound in scanview file/resource %s\n", fIncludeOnly.empty() ? "not " : "",
                    viewPath);
    for (ZCScannedFile& file : results) {
        if (fIncludeOnly.empty() || file.GetNumComponents() == 0) continue;
        const char* path = file.fInfo.pluginFilePath.c_str();
        Entry matched;
        if (!ShouldPathBeIncluded(Folder(path), matched)) {
            file.fComponents.Clear();
            file.fRejectReasons.set(eRejectScanViewInclude);
            if (TraceAt(2)) EmitMessage("Plugin rejected by include only filter: %s\n", path);
        } else if (TraceAt(3)) {
            EmitMessage("Path was accepted by include only filter: \"%s\", file: %s\n", matched.c_str(), path);
        }
    }
    if (TraceAt(3))
        EmitMessage("Exclude filters were %sfound in scanview file/resource %s\n", fExclude.empty() ? "not " : "",
                    viewPath);
    for (ZCScannedFile& file : results) {
        // A file emptied by the include pass has no components left and is skipped here, so it
        // carries the include reason alone.
        if (fExclude.empty() || file.GetNumComponents() == 0) continue;
        const char* path = file.fInfo.pluginFilePath.c_str();
        Entry matched;
        if (ShouldPathBeExcluded(Folder(path), matched)) {
            file.fComponents.Clear();
            file.fRejectReasons.set(eRejectScanViewExclude);
            if (TraceAt(2)) EmitMessage("Plugin rejected by exclude filter: \"%s\", file: %s\n", matched.c_str(), path);
        } else if (TraceAt(3)) {
            EmitMessage("Plugin was not rejected by exclude filter: %s\n", path);
        }
    }
    return 0;
}

// For reading by people: unlike the YAML writer, it prints the key of an empty list too.
std::ostream& operator<<(std::ostream& out, const ZCScanViewSpec& spec) {
    PrintList(out, "folders", spec.GetFolders());
    PrintList(out, "include_only", spec.GetIncludeOnly());
    PrintList(out, "exclude", spec.GetExclude());
    return out;
}

} // namespace qrQuarviV12_6_0_140::ZSC
