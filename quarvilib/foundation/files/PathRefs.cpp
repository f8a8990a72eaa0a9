/*
 * Creates, joins, copies and compares absolute path references, and asks the disk about the files
 * they name. Creation brings the text into lexical normal form through PathText and refuses what
 * is still relative, so later text operations can compare and split the stored text directly. Work
 * that may throw mostly runs inside CatchFileErrors, which yields a result code, or inside
 * answerSafely, which yields false. Text getters write into a buffer of the caller and return that
 * buffer's text.
 */
#include "quarvilib/foundation/files/PathRefs.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "quarvilib/foundation/errors/ConvertErrorPOSIX.h"
#include "quarvilib/foundation/files/FileErrors.h"
#include "quarvilib/foundation/files/FixedText.h"
#include "quarvilib/foundation/files/PathText.h"
#include "quarvilib/foundation/files/ZTPathType.h"

namespace qrQuarviV12_6_0_140::FM {
namespace {

namespace bfs = boost::filesystem;

// The same number as the capacity of ZTPathText, so a cut text fits that buffer.
constexpr std::size_t kPathCapacity = 1023;

// The view points into the caller's text and owns nothing; strnlen stops looking for the
// terminator after 1023 characters.
std::string_view cut(const char* text) {
    return std::string_view(text, strnlen(text, kPathCapacity));
}

// Needs a non-null reference, so callers test for null first. The string returned belongs to the
// reference and dies with it.
const std::string& textOf(const ZTPathType* ref) {
    return ref->path.native();
}

/** A path of the library that is not thrown out of a query. */
template <typename Query> bool answerSafely(Query query) noexcept {
    // The error_code forms of the Boost calls can still throw, for instance when memory runs out,
    // and an exception leaving this noexcept function would end the program.
    try {
        return query();
    } catch (...) {
        return false;
    }
}

} // namespace

// Overwrites `out` without releasing what it held, unlike CreatePathRef, so a variable that still
// owns a reference must be disposed first.
int32_t CreatePathRefFromString(const char* text, ZTPathType*& out, bool normalize) {
    out = nullptr;
    return CatchFileErrors([&]() -> int32_t {
        if (!text) return eMemNullPointer;
        // Tested here because the normal form of an empty text is ".", which would be reported as
        // a relative path instead.
        if (!*text) return eFMPathTooShort;
        ZTPathText copy;
        // The flag decides the fate of a trailing separator: "/a/b/" becomes "/a/b" with it, but
        // "/a/b/." without it, as LexicallyNormal reads the last separator as ".".
        if (normalize)
            NormalizePathString(text, copy);
        else
            AssignFixedText(copy, cut(text));
        std::string normal = PathText::LexicallyNormal(std::string_view(copy.c_str(), copy.size()));
        // front() is valid because LexicallyNormal never returns an empty text.
        if (normal.front() != '/') return eFMIncompletePath;
        out = new ZTPathType{bfs::path(std::move(normal))};
        return eNoErr;
    });
}

int32_t CreatePathRef(const ZTPathType* base, const char* relative, ZTPathType*& out) {
    if (!base) return eMemNullPointer;
    // When both name the same object, releasing `out` would also destroy `base`, so the two cases
    // are kept apart below.
    const bool inPlace = out == base;
    const int32_t result = CatchFileErrors([&]() -> int32_t {
        // Joined into a separate string before anything is released or changed, since `base` and
        // `relative` may both point into text that `out` owns. A null `relative` just normalizes
        // `base`.
        std::string joined = PathText::Join(textOf(base), relative ? cut(relative) : std::string_view());
        if (joined.front() != '/') {
            if (inPlace)
                delete out;
            else
                DisposePathRef(out);
            out = nullptr;
            return eFMIncompletePath;
        }
        if (inPlace) {
            out->path = bfs::path(std::move(joined));
        } else {
            // Allocated before the old reference is released: if this throws, `out` still holds
            // what it held.
            auto* made = new ZTPathType{bfs::path(std::move(joined))};
            DisposePathRef(out); // what the variable held is not lost
            out = made;
        }
        return eNoErr;
    });
    return result;
}

int32_t NormalizePathString(const char* text, ZTPathText& out) {
    std::string_view view = text ? cut(text) : std::string_view();
    // The size test keeps the root: "/a//" becomes "/a", and "//" becomes "/". Separators inside
    // the text stay as they are.
    while (view.size() > 1 && view.back() == '/')
        view.remove_suffix(1);
    AssignFixedText(out, view);
    return eNoErr;
}

// Null is also the answer when the copy cannot be allocated, so a null result does not prove that
// `ref` was null.
ZTPathType* CopyPathRef(const ZTPathType* ref) {
    if (!ref) return nullptr;
    try {
        return new ZTPathType{ref->path};
    } catch (...) {
        return nullptr;
    }
}

// Deleting null does nothing, so a second call on the same variable is harmless.
int32_t DisposePathRef(ZTPathType*& ref) {
    delete ref;
    ref = nullptr;
    return eNoErr;
}

bool IsValid(const ZTPathType* ref) {
    return ref && !textOf(ref).empty() && textOf(ref).front() == '/';
}

// Compares text without reading the disk: "/a/b" and "/a/b/." differ, and so do two links to one
// file. IsSameFile answers that other question.
bool IsSamePath(const ZTPathType* a, const ZTPathType* b) {
    return a && b && textOf(a) == textOf(b);
}

bool IsSameFile(const ZTPathType* a, const ZTPathType* b) {
    if (!a || !b) return false;
    boost::system::error_code ec;
    const bool same = bfs::equivalent(a->path, b->path, ec);
    // A failed lookup counts as not the same.
    return !ec && same;
}

const char* GetNativeText(const ZTPathType* ref) {
    return ref ? ref->path.c_str() : "";
}

// The pointer returned comes from `out`, so it is good only while `out` lives and is not changed.
const char* GetPathAsString(const ZTPathType* ref, ZTPathText& out) {
    if (ref) AssignFixedText(out, textOf(ref));
    return out.c_str();
}

const char* GetNativePathAsString(const ZTPathType* ref, ZTPathText& out) {
    AssignFixedText(out, ref ? std::string_view(textOf(ref)) : std::string_view());
    return out.c_str();
}

const char* GetPathAsPosixString(const ZTPathType* ref, ZTPathText& out) {
    return GetNativePathAsString(ref, out);
}

namespace {

// `rule` returns a view into the reference's text; the characters are copied into `out` before the
// view is dropped.
template <typename Rule> const char* componentText(const ZTPathType* ref, ZTPathComponent& out, Rule rule) {
    AssignFixedText(out, ref ? rule(std::string_view(textOf(ref))) : std::string_view());
    return out.c_str();
}

/** The components after the root. */
std::vector<std::string_view> componentsAfterRoot(std::string_view text) {
    std::vector<std::string_view> names;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('/', begin);
        if (end == std::string_view::npos) end = text.size();
        // Empty pieces are skipped, among them the one before the leading "/".
        if (end > begin) names.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return names;
}

} // namespace

const char* GetParentDirectory(const ZTPathType* ref, ZTPathComponent& out) {
    return componentText(ref, out, PathText::Parent);
}
const char* GetLeaf(const ZTPathType* ref, ZTPathComponent& out) {
    return componentText(ref, out, PathText::Leaf);
}
const char* GetBase(const ZTPathType* ref, ZTPathComponent& out) {
    return componentText(ref, out, PathText::Base);
}
const char* GetExtension(const ZTPathType* ref, ZTPathComponent& out) {
    return componentText(ref, out, PathText::Extension);
}

// Works on the text alone. From "/a/b/c" to "/a/d/e" one component is shared, the remaining two
// give "../../", and the result is "../../d/e". Equal paths give an empty text, and going from
// "/a/b" to "/a" gives "../" with its separator.
int32_t GetRelativeDifference(const ZTPathType* from, const ZTPathType* to, ZTPathText& out) {
    out.clear();
    if (!from || !to) return eMemNullPointer;
    return CatchFileErrors([&]() -> int32_t {
        const auto a = componentsAfterRoot(textOf(from));
        const auto b = componentsAfterRoot(textOf(to));
        std::size_t common = 0;
        while (common < a.size() && common < b.size() && a[common] == b[common])
            ++common;
        for (std::size_t i = common; i < a.size(); ++i)
            AppendFixedText(out, "../");
        for (std::size_t i = common; i < b.size(); ++i) {
            // Separators go only between names, because each "../" already ends in one.
            if (i > common) out << '/';
            AppendFixedText(out, b[i]);
        }
        return eNoErr;
    });
}

// A dangling link and a path that cannot be examined both answer false.
bool DoesFileExist(const ZTPathType* ref) {
    if (!ref) return false;
    return answerSafely([&] {
        boost::system::error_code ec;
        const bool exists = bfs::exists(ref->path, ec);
        return !ec && exists;
    });
}

bool IsFolder(const ZTPathType* ref) {
    if (!IsValid(ref)) return false;
    boost::system::error_code ec;
    const bool folder = bfs::is_directory(ref->path, ec);
    return !ec && folder;
}

bool IsFile(const ZTPathType* ref) {
    if (!IsValid(ref)) return false;
    boost::system::error_code ec;
    // One status serves both tests, so they judge the same moment. Devices and pipes count as
    // files here, being no folders.
    const bfs::file_status status = bfs::status(ref->path, ec);
    return !ec && bfs::exists(status) && !bfs::is_directory(status);
}

int32_t GetFileSizeFromPathRef(const ZTPathType* ref, uint64_t& size) {
    size = 0;
    if (!IsFile(ref)) return eFMIsNotAFile;
    return CatchFileErrors([&]() -> int32_t {
        struct stat info {};
        // The file can vanish after the IsFile test; `size` is then still 0.
        if (::stat(textOf(ref).c_str(), &info) != 0) throw ConvertErrorPOSIX(errno);
        size = uint64_t(info.st_size);
        return eNoErr;
    });
}

int32_t GetFileLastWriteTimeFromPathRef(const ZTPathType* ref, int64_t& seconds) {
    seconds = 0;
    if (!ref) return eMemNullPointer;
    const int32_t result = CatchFileErrors([&]() -> int32_t {
        // This form of last_write_time throws on failure, which leaves `seconds` at 0 and lets
        // CatchFileErrors supply the code.
        seconds = int64_t(bfs::last_write_time(ref->path));
        return eNoErr;
    });
    return result;
}

// `permissions` is written only on success; on failure it keeps the caller's value.
int32_t GetPermissions(const ZTPathType* ref, int& permissions) {
    if (!IsValid(ref) || !DoesFileExist(ref)) return eFMFileNotFound;
    const int32_t result = CatchFileErrors([&]() -> int32_t {
        struct stat info {};
        if (::stat(textOf(ref).c_str(), &info) != 0) throw ConvertErrorPOSIX(errno);
        // The mask drops the file type and keeps the set-id and sticky bits: mode 0100644 gives
        // 0644.
        permissions = int(info.st_mode & 07777);
        return eNoErr;
    });
    return result;
}

bool IsWritable(const ZTPathType* ref) {
    if (!IsValid(ref) || !DoesFileExist(ref)) return false;
    // As OpenFile for writing, but without waiting for a reader of a pipe.
    const int fd = ::open(textOf(ref).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

int32_t IsLocked(const ZTPathType*, bool& locked) {
    locked = false;
    return eNoErr;
}

} // namespace qrQuarviV12_6_0_140::FM
