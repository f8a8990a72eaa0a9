#include "quarvilib/foundation/files/ZCStPath.h"

#include <cstring>
#include <string_view>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/FixedText.h"
#include "quarvilib/foundation/files/PathText.h"
#include "quarvilib/foundation/files/PathURLs.h"
#include "quarvilib/foundation/files/ZTPathType.h"

namespace qrQuarviV12_6_0_140::FM {
namespace {

std::string_view textOf(const ZTPathType* ref) {
    return ref ? std::string_view(ref->path.native()) : std::string_view();
}

ZTPathComponent componentOf(const ZTPathType* ref, const char* (*get)(const ZTPathType*, ZTPathComponent&)) {
    ZTPathComponent out;
    get(ref, out);
    return out;
}

} // namespace

ZCStPath::ZCStPath() : ZUValidatable(eFMIllegalPathRef) {}

ZCStPath::ZCStPath(const char* text, bool normalize) : ZUValidatable(eFMIllegalPathRef) {
    if (!text || !*text) return;
    fErrorCode = CreatePathRefFromString(text, fRef, normalize);
    RefreshText();
}

ZCStPath::ZCStPath(const ZCStPath& base, const char* relative) : ZCStPath(base.fRef, relative) {
    if (&base == this || !base.IsValidSelf() || base.fErrorCode != eNoErr) Release();
}

ZCStPath::ZCStPath(const ZTPathType* base, const char* relative) : ZUValidatable(eFMIllegalPathRef) {
    if (!IsValid(base)) return;
    fErrorCode = CreatePathRef(base, relative ? relative : "", fRef);
    RefreshText();
}

ZCStPath::ZCStPath(ZCStPath&& other) noexcept
    : ZUValidatable(other.fErrorCode), fRef(other.fRef), fText(other.fText) {
    other.fRef = nullptr;
    other.fErrorCode = eFMIllegalPathRef;
}

ZCStPath::ZCStPath(ZEFoldersDomain domain, ZESystemFolders folder) : ZUValidatable(eFMIllegalPathRef) {
    fErrorCode = CreateSystemFolderPathRef(domain, folder, fRef);
    RefreshText();
}

ZCStPath::ZCStPath(ZEFoldersDomain domain, ZESystemFolders folder, const char* relative)
    : ZCStPath(domain, folder) {
    Append(relative);
}

ZCStPath::ZCStPath(const DummyCFURLRef* url) : ZUValidatable(eFMIllegalPathRef) {
    fErrorCode = _CreatePathRefFromCFURL(url, fRef);
    RefreshText();
}

ZCStPath::ZCStPath(const DummyFSRef*) : ZUValidatable(eFMIllegalPathRef) {}

ZCStPath::~ZCStPath() {
    DisposePathRef(fRef);
}

ZCStPath& ZCStPath::operator=(const ZCStPath& other) {
    return *this = other.GetPathRef();
}

ZCStPath& ZCStPath::operator=(const ZTPathType* ref) {
    if (IsSamePath(fRef, ref)) return *this;
    Release();
    if (!ref) return *this;
    fErrorCode = CreatePathRef(ref, "", fRef);
    RefreshText();
    return *this;
}

ZCStPath& ZCStPath::operator=(ZCStPath&& other) noexcept {
    if (&other == this) return *this;
    DisposePathRef(fRef);
    fRef = other.fRef;
    fErrorCode = other.fErrorCode;
    fText = other.fText;
    other.fRef = nullptr;
    other.fErrorCode = eFMIllegalPathRef;
    return *this;
}

void ZCStPath::Append(const char* relative) {
    if (!fRef) {
        fErrorCode = eFMIllegalPathRef;
        return;
    }
    fErrorCode = CreatePathRef(fRef, relative ? relative : "", fRef);
    RefreshText();
}

void ZCStPath::Clear() {
    Release();
}

void ZCStPath::TakeOver(ZTPathType* ref) {
    Release();
    fRef = ref;
    if (IsValid(fRef)) {
        fErrorCode = eNoErr;
        RefreshText();
    }
}

void ZCStPath::ExtendLeafName(const char* suffix) {
    ZTPathComponent relative;
    relative << "../" << GetLeaf().c_str() << (suffix ? suffix : "");
    Append(relative.c_str());
}

void ZCStPath::ResolveFileSystemLink() {
    if (!fRef) fErrorCode = eFMIllegalPathRef;
}

bool ZCStPath::IsValidSelf() const {
    if (IsValid(fRef)) return true;
    fErrorCode = eFMIllegalPathRef;
    return false;
}

ZTPathType* ZCStPath::CreatePathRefCopy() const {
    return CopyPathRef(fRef);
}

ZTPathComponent ZCStPath::GetLeaf() const {
    return componentOf(fRef, FM::GetLeaf);
}

ZTPathComponent ZCStPath::GetBase() const {
    return componentOf(fRef, FM::GetBase);
}

ZTPathComponent ZCStPath::GetExtension() const {
    return componentOf(fRef, FM::GetExtension);
}

ZTPathComponent ZCStPath::GetParentDirectory() const {
    return componentOf(fRef, FM::GetParentDirectory);
}

ZCStPath ZCStPath::GetParent() const {
    return ZCStPath(GetParentDirectory().c_str(), true);
}

void ZCStPath::SplitPath(std::vector<ZTPathComponent>& components) const {
    const std::string_view text = textOf(fRef);
    if (text.empty()) return;
    components.emplace_back();
    components.back() << "/";
    std::size_t begin = 1;
    while (begin < text.size()) {
        std::size_t end = text.find('/', begin);
        if (end == std::string_view::npos) end = text.size();
        components.emplace_back();
        AssignFixedText(components.back(), text.substr(begin, end - begin));
        begin = end + 1;
    }
}

ZTPathText ZCStPath::GetStringFromPathToLevel(unsigned count) const {
    std::vector<ZTPathComponent> components;
    SplitPath(components);
    ZTPathText out;
    if (count == 0) return out;
    const std::size_t first = count >= components.size() ? 0 : components.size() - count;
    for (std::size_t i = first; i < components.size(); ++i) {
        if (i > first) out << "_";
        out << components[i].c_str();
    }
    return out;
}

ZTPathText ZCStPath::GetRelativeDifference(const ZCStPath& target) const {
    return GetRelativeDifference(target.fRef);
}

ZTPathText ZCStPath::GetRelativeDifference(const ZTPathType* target) const {
    ZTPathText out;
    FM::GetRelativeDifference(fRef, target, out);
    return out;
}

int32_t ZCStPath::GetCFURL(DummyCFURLRef& url) const {
    return _CreateCFURLFromPathRef(fRef, url);
}

int32_t ZCStPath::GetFSRef(DummyFSRef*) const {
    return eNoErr;
}

bool ZCStPath::IsExist() const {
    return IsValidSelf() && fErrorCode == eNoErr && DoesFileExist(fRef);
}

bool ZCStPath::IsFolder(bool) const {
    return FM::IsFolder(fRef);
}

bool ZCStPath::IsFile(bool) const {
    return FM::IsFile(fRef);
}

bool ZCStPath::IsWritable() const {
    return FM::IsWritable(fRef);
}

uint64_t ZCStPath::GetFileSize() {
    uint64_t size = 0;
    fErrorCode = GetFileSizeFromPathRef(fRef, size);
    return fErrorCode == eNoErr ? size : 0;
}

int64_t ZCStPath::GetFileLastWriteTime() {
    int64_t seconds = 0;
    fErrorCode = GetFileLastWriteTimeFromPathRef(fRef, seconds);
    return fErrorCode == eNoErr ? seconds : 0;
}

int32_t ZCStPath::GetPermissions(int& permissions) const {
    return FM::GetPermissions(fRef, permissions);
}

void ZCStPath::RefreshText() {
    AssignFixedText(fText, textOf(fRef));
}

void ZCStPath::Release() {
    DisposePathRef(fRef);
    fErrorCode = eFMIllegalPathRef;
    fText.clear();
}

bool operator==(const ZTPathType* ref, const ZCStPath& path) {
    return path == ref;
}

bool operator<(const ZCStPath& a, const ZCStPath& b) {
    return a.Text() < b.Text();
}

} // namespace qrQuarviV12_6_0_140::FM
