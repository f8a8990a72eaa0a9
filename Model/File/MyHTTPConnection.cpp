/*
 * Serves a folder tree as web pages and takes uploads, searches and deletions from posted
 * multipart forms. A request first passes refusalForRequest; its body then runs through
 * prepareForBodyWithSize and processBodyData into the parser, which calls back partBegan, partData
 * and partEnded. Plain fields collect in fields_, while file parts stream to a temporary file
 * through beginUpload, writeUpload and endUpload. httpResponseForMethod applies the collected
 * fields and answers with a file or a fresh listing. The token field must precede the file parts,
 * because beginUpload tests tokenValid_ when a file starts.
 */
#include "Model/File/MyHTTPConnection.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <unistd.h>

#include "Model/File/FileManager.h"
#include "Model/File/WifiAccessGate.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "platform/Bundle.h"
#include "platform/FileSystem.h"
#include "platform/HttpResponse.h"
#include "platform/Localize.h"
#include "platform/Md5.h"
#include "platform/NotificationCenter.h"
#include "platform/WebText.h"

namespace tonaro {
namespace stdfs = std::filesystem;

namespace {

// Compared exactly, so entries must stay lower case and without the dot.
constexpr const char* kListedExtensions[] = {"tqp", "tqt",  "mid", "midi", "wav", "m4a",       "mp3",
                                             "ogg", "flac", "zip", "tqi",  "ini", "kmxpreset", "tqpreset"};
// Holds no slash, backslash or non-ASCII character. A name that passes is therefore plain ASCII,
// and its 255 UTF-16 units are also 255 bytes.
constexpr std::string_view kValidFilenameCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-,_() .";
constexpr size_t kMaxFilenameUnits = 255;
constexpr size_t kMaxSearchUnits = 255;
/** Plain form fields are short; longer values are cut. */
constexpr size_t kMaxFieldBytes = 4096;
constexpr const char* kDirectoryIcon = "web_icon_dir.gif";
// A posted search equal to this text counts as no search.
constexpr const char* kSearchPlaceholder = "enter substring";
constexpr std::string_view kTokenPlaceholder = "{{token}}";
/** Bytes of an upload between two looks at the free space. */
constexpr uint64_t kSpaceCheckBytes = 4 * 1024 * 1024;
// Binary megabytes, 1024 * 1024, to compare byte counts with the free space in MB.
constexpr double kBytesPerMb = 1048576.0;
constexpr int kInsufficientStorage = 507;
// The empty href resolves to the page's own address, so the link requests the same path again.
constexpr const char* kUploadFailedPage =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Tonaro</title></head><body>\n"
    "<p>The upload was not stored: there is not enough free space on the device, or the file could not "
    "be written. Nothing of it was kept.</p>\n<p><a href=\"\">Back</a></p>\n</body></html>\n";

// The attribute lets the compiler check the arguments against the pattern.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
// Formats in two passes: the first only measures, the second writes into a string of that size.
// Each pass consumes its argument list, hence the copy. The extra byte in the second call is the
// terminating zero, which lands on the string's own terminator. A failed measurement counts as
// length 0.
std::string format(const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, pattern, copy);
    va_end(copy);
    std::string out(size_t(std::max(length, 0)), '\0');
    std::vsnprintf(out.data(), out.size() + 1, pattern, args);
    va_end(args);
    return out;
}

// Folds ASCII letters only, whatever the locale. Bytes of multi-byte UTF-8 characters lie outside
// A to Z and stay intact, so accented letters keep their case in sorting and searching.
std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

/** UTF-16 units of UTF-8 text: four-byte sequences take two. */
size_t utf16Units(std::string_view text) {
    // Counts lead bytes and skips continuation bytes (10xxxxxx). A two-byte "é" gives 1; a
    // four-byte emoji matches both tests and gives 2, its surrogate pair.
    size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++units;
        if ((c & 0xF8) == 0xF0) ++units;
    }
    return units;
}

/** The text cut to at most `maxUnits` UTF-16 units at a character boundary. */
std::string truncatedToUnits(const std::string& text, size_t maxUnits) {
    size_t units = 0, end = 0;
    while (end < text.size()) {
        size_t next = end + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        const size_t add = (static_cast<unsigned char>(text[end]) & 0xF8) == 0xF0 ? 2 : 1;
        // A character that doesn't fit whole is left out. With a limit of 255 and 254 units taken,
        // a four-byte character would make 256, so the result ends at 254.
        if (units + add > maxUnits) break;
        units += add;
        end = next;
    }
    return text.substr(0, end);
}

// Loads a bundled text and puts the token in place of each placeholder. An asset that cannot be
// found or read gives an empty string, so the listing still goes out with its rows.
std::string pageAsset(const char* name, const std::string& token) {
    std::string text;
    if (const auto path = platform::Bundle::main().resourcePath(name, "txt"))
        text = platform::fs::readTextFile(*path).value_or(std::string());
    for (size_t at; (at = text.find(kTokenPlaceholder)) != std::string::npos;)
        text.replace(at, kTokenPlaceholder.size(), token);
    return text;
}

/** The path of a URL ("http://host:port/a/b/?q" gives "/a/b/"). */
std::string urlPath(const std::string& url) {
    size_t start = 0;
    if (const size_t scheme = url.find("://"); scheme != std::string::npos) {
        start = url.find('/', scheme + 3);
        if (start == std::string::npos) return "/";
    }
    // Without a query or fragment the search returns npos, and the huge count is clamped to the
    // rest of the string. "/a/b?q" has its "?" at 4 and gives "/a/b".
    return url.substr(start, url.find_first_of("?#", start) - start);
}

} // namespace

MyHTTPConnection::MyHTTPConnection(std::shared_ptr<const WifiAccessGate> gate) : gate_(std::move(gate)) {}

// Covers a connection that ends in the middle of a body: the open file is closed and its partial
// data removed.
MyHTTPConnection::~MyHTTPConnection() {
    endUpload(false);
}

// Hooks

std::unique_ptr<platform::HttpResponse> MyHTTPConnection::refusalForRequest() {
    // The gate decides first; the disk is looked at only for requests it lets through.
    if (std::unique_ptr<platform::HttpResponse> refusal = gate_->refusalFor(request())) return refusal;
    const std::optional<uint64_t> length = request().contentLength;
    // No declared length means nothing to compare here; writeUpload watches the free space while
    // such a body arrives.
    if (!length) return nullptr;
    const float freeMb = FileManager::sharedInstance().availableDiskMb();
    // Negative free space counts as unknown and lets the request pass. If 300 MB remain above the
    // reserve, a body of 314572800 bytes (300 * 1048576) is accepted and one byte more is refused.
    if (freeMb < 0.0f || double(*length) / kBytesPerMb <= double(freeMb - FileManager::kDiskReserveMb))
        return nullptr;
    std::fprintf(stderr, "Wi-Fi upload refused: %s: %" PRIu64 " bytes, but %.0f MB are free\n",
                 request().path.c_str(), *length, double(freeMb));
    return platform::HttpResponse::data(kUploadFailedPage, "text/html; charset=utf-8", kInsufficientStorage);
}

bool MyHTTPConnection::isBrowseable(const std::string& path) {
    (void)path;
    return true;
}

bool MyHTTPConnection::supportsMethod(const std::string& method, const std::string& path) {
    return method == "POST" || HttpConnection::supportsMethod(method, path);
}

std::string MyHTTPConnection::directoryListing(const stdfs::path& folder) {
    // Allows the invalid-name popup again: it shows at most once between two listings.
    invalidFilenamePopupShown_ = false;
    const bool atRoot = isDocumentRoot(folder);
    std::string page = pageAsset("server_top", gate_->formToken());
    int rowClass = 2;
    // Alternates the row style 2, 1, 2, 1 over the rows really written, so skipped entries don't
    // break the striping.
    const auto nextClass = [&rowClass] {
        const int current = rowClass;
        rowClass = 3 - rowClass;
        return current;
    };
    if (!atRoot) {
        page += format("<tr class=\"table_cell%i\">", nextClass());
        page +=
            format("<td align=\"center\"><img src=\"%s\" width=\"20\" height=\"15\"/></td>", kDirectoryIcon);
        page += "<td align=\"left\" width=\"100%\" colspan=\"3\">&nbsp;<a href=\"..\">..</a></td>";
        page += "</tr>";
    }
    const std::string search = lower(searchString_);
    // Numbering must match firstNumber in applyDeletions: entries count from 1 in the root and
    // from 2 in folders, which also have the ".." row.
    int number = atRoot ? 1 : 2;
    for (const Entry& entry : listFolder(folder)) {
        // Taken before the filters, so hidden and unmatched entries use up numbers too. The number
        // thus gives a position in listFolder's result, not among the visible rows.
        const int u = number++;
        if (isHiddenName(entry.name)) continue;
        if (entry.isFolder) {
            // A running search shows matching files only; folders drop out of the page.
            if (!search.empty()) continue;
            const std::string link = platform::percentEncode(entry.name) + "/";
            page += format("<tr class=\"table_cell%i\">", nextClass());
            page += format("<td align=\"center\"><img src=\"%s\" width=\"20\" height=\"15\"/>&nbsp;</td>",
                           kDirectoryIcon);
            page += format("<td align=\"left\" width=\"100\" colspan=\"3\">&nbsp;<a href=\"%s\">%s</a></td>",
                           link.c_str(), platform::htmlEscape(entry.name + "/").c_str());
            page += "</tr>\n";
            continue;
        }
        if (!search.empty() && lower(entry.name).find(search) == std::string::npos) continue;
        if (!isListedFileName(entry.name)) continue;
        std::error_code ec;
        const uintmax_t bytes = stdfs::file_size(folder / entry.name, ec);
        page += format("<tr class=\"table_cell%i\">", nextClass());
        // The checkbox carries the number and the digest of the name. applyDeletions compares
        // both, so a box ticked on an outdated page doesn't hit another file that has moved to the
        // same number.
        page += format("<td align=\"center\"><input type=\"Checkbox\" name=\"f_%i\" value=\"%s\"></td>", u,
                       createMD5fromString(entry.name).c_str());
        // The link is percent-encoded for the URL and the label escaped for HTML. A size that
        // cannot be read prints as 0.0, since file_size returns the largest integer on failure.
        page += format("<td align=\"left\" width=\"100\" colspan=\"2\">&nbsp;<a href=\"%s\">%s</a></td>"
                       "<td align=\"right\" width=\"60\">%8.1f Kb</td>",
                       platform::percentEncode(entry.name).c_str(), platform::htmlEscape(entry.name).c_str(),
                       ec ? 0.0 : double(bytes) / 1024.0);
        page += "</tr>\n";
    }
    page += pageAsset("server_bottom", gate_->formToken());
    return page;
}

// Clears what the previous body left on this connection: an unfinished upload, the fields, the
// token's result and the flags. searchString_ is kept, so a search goes on filtering later pages.
// Without a multipart boundary in Content-Type there is no parser, and processBodyData drops the
// bytes.
void MyHTTPConnection::prepareForBodyWithSize(std::optional<uint64_t> size) {
    (void)size;
    endUpload(false);
    uploadFailed_ = false;
    bodyReceived_ = true;
    fields_.clear();
    tokenValid_ = false;
    filesUploaded_ = false;
    parser_.reset();
    if (const auto type = request().header("Content-Type"))
        if (auto boundary = platform::MultipartParser::boundaryOf(*type))
            parser_ = std::make_unique<platform::MultipartParser>(
                std::move(*boundary), static_cast<platform::MultipartParser::Handler&>(*this));
}

void MyHTTPConnection::processBodyData(std::span<const uint8_t> chunk) {
    if (parser_) parser_->feed(chunk);
}

std::unique_ptr<platform::HttpResponse> MyHTTPConnection::httpResponseForMethod(const std::string& method,
                                                                                const std::string& path) {
    (void)method;
    // True only for the first answer after a body, so a form isn't applied again by a later
    // request without one.
    if (bodyReceived_) {
        // Fields of a form cut off before its closing boundary are not applied. Files already
        // completed from it stay stored and are still announced below.
        if (parser_ && parser_->finished()) applyFormFields();
        endUpload(false);
        if (filesUploaded_) platform::postLater("serverChangedFiles", platform::QueuePriority::Default);
        bodyReceived_ = false;
        parser_.reset();
        fields_.clear();
    }
    const std::optional<stdfs::path> entry = filePathForURI(path);
    if (!entry) return nullptr;
    std::error_code ec;
    if (stdfs::is_regular_file(*entry, ec)) return platform::HttpResponse::file(*entry);
    // The rows name the icon relative to their own folder, so the browser asks for it inside
    // whichever folder is shown. A real file of that name was already answered above.
    if (entry->filename() == kDirectoryIcon)
        if (const auto icon = platform::Bundle::main().resourcePath(kDirectoryIcon, {}))
            return platform::HttpResponse::file(*icon);
    if (!stdfs::is_directory(*entry, ec)) return nullptr;
    // Built after the form was applied, so newly stored files and a new search show in the answer
    // to the POST itself.
    return platform::HttpResponse::data(directoryListing(*entry));
}

// Helpers

std::string MyHTTPConnection::createMD5fromString(const std::string& text) {
    return platform::Md5::hexDigest(text);
}

bool MyHTTPConnection::isFilenameValid(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (utf16Units(name) > kMaxFilenameUnits) return false;
    return name.find_first_not_of(kValidFilenameCharacters) == std::string::npos;
}

bool MyHTTPConnection::isHiddenName(const std::string& name) {
    return name.starts_with(".");
}

bool MyHTTPConnection::isListedFileName(const std::string& name) {
    const size_t dot = name.rfind('.');
    // Only the text after the last dot counts: "a.b.mid" gives "mid", while "README" and "song."
    // are not listed.
    if (dot == std::string::npos) return false;
    const std::string extension = name.substr(dot + 1);
    return std::any_of(std::begin(kListedExtensions), std::end(kListedExtensions),
                       [&](const char* listed) { return extension == listed; });
}

// Both the page and applyDeletions number entries by this order, so it must come out the same for
// the same folder contents. An unreadable folder gives an empty list, and an error on the way ends
// the list there.
std::vector<MyHTTPConnection::Entry> MyHTTPConnection::listFolder(const stdfs::path& folder) {
    std::vector<Entry> entries;
    std::error_code ec;
    for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        entries.push_back({it->path().filename().string(), it->is_directory(typeError)});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const std::string la = lower(a.name), lb = lower(b.name);
        // Names that differ only in case are ordered by their exact bytes; otherwise their order,
        // and with it their numbers, could vary between calls.
        return la != lb ? la < lb : a.name < b.name;
    });
    // Folders to the front by exchanges, which leaves the files after them out of order.
    size_t moved = 0;
    // Sorted "a.mid", "b.mid", "C" with C a folder: at j = 2 it changes places with entry 0,
    // giving "C", "b.mid", "a.mid".
    for (size_t j = 0; j < entries.size(); ++j) {
        if (!entries[j].isFolder) continue;
        if (moved < j) std::swap(entries[moved], entries[j]);
        ++moved;
    }
    return entries;
}

// Posted bodies

void MyHTTPConnection::partBegan(const platform::MultipartParser::Part& part) {
    partName_ = part.name;
    partValue_.clear();
    partIsFile_ = part.filename.has_value();
    if (partIsFile_) beginUpload(*part.filename);
}

void MyHTTPConnection::partData(std::span<const uint8_t> bytes) {
    // upload_ is set only while a file part is being stored. Bytes of a refused or failed file
    // reach neither branch and are dropped.
    if (upload_) {
        writeUpload(bytes);
        return;
    }
    // Takes only what still fits: with 4000 bytes held, a chunk of 200 adds 96.
    if (!partIsFile_ && partValue_.size() < kMaxFieldBytes)
        partValue_.append(reinterpret_cast<const char*>(bytes.data()),
                          std::min(bytes.size(), kMaxFieldBytes - partValue_.size()));
}

void MyHTTPConnection::partEnded() {
    if (partIsFile_) {
        // Does nothing for a file that was refused or has failed, as upload_ is already null then.
        endUpload(true);
        return;
    }
    // Checked as soon as the field ends, so that file parts after it can be accepted.
    if (partName_ == WifiAccessGate::kTokenField) tokenValid_ = gate_->isFormTokenValid(partValue_);
    fields_.emplace_back(partName_, partValue_);
}

void MyHTTPConnection::beginUpload(const std::string& filename) {
    // Some browsers send a full Windows path; "C:\songs\a.mid" becomes "a.mid".
    const std::string name =
        filename.substr(filename.rfind('\\') == std::string::npos ? 0 : filename.rfind('\\') + 1);
    if (name.empty() || uploadFailed_) return; // no file chosen, or the form is already refused
    if (!tokenValid_) {
        std::fprintf(stderr, "Wi-Fi upload refused: %s: the form carries no valid token\n", name.c_str());
        return;
    }
    // The file goes into the folder whose page posted the form, not the one in the request's path.
    const std::optional<stdfs::path> folder = formFolder();
    std::optional<stdfs::path> target;
    // A name the pages would hide, or no sort would take, would stay where nobody reaches it.
    if (folder && isFilenameValid(name) && !isHiddenName(name) && isListedFileName(lower(name)))
        target = containedPath(documentRoot(), (*folder / name).lexically_relative(documentRoot()).string());
    if (!target) {
        std::fprintf(stderr, "Wi-Fi upload refused: %s: invalid name or folder\n", name.c_str());
        // Only this file is skipped: uploadFailed_ stays false, so other files of the form can
        // still be stored.
        showInvalidFilenameAlert();
        return;
    }
    // The body goes to a hidden name beside the target (the sorting and the pages skip it)
    // and takes the target's name only once it is complete.
    const stdfs::path temp = platform::fs::createTempFileBeside(*target);
    upload_ = temp.empty() ? nullptr : std::fopen(temp.c_str(), "wb");
    if (!upload_) {
        std::fprintf(stderr, "Wi-Fi upload failed: %s: cannot create a file: %s\n", target->c_str(),
                     std::strerror(errno));
        // Comes after the message, because unlink may overwrite errno.
        if (!temp.empty()) ::unlink(temp.c_str());
        failUpload();
        return;
    }
    uploadTemp_ = temp;
    uploadTarget_ = *target;
    uploadBytesSinceSpaceCheck_ = 0;
}

void MyHTTPConnection::writeUpload(std::span<const uint8_t> bytes) {
    // A short write counts as failure. failUpload then sets upload_ to null, so the rest of this
    // part is ignored.
    if (std::fwrite(bytes.data(), 1, bytes.size(), upload_) != bytes.size()) {
        std::fprintf(stderr, "Wi-Fi upload failed: %s: cannot write: %s\n", uploadTarget_.c_str(),
                     std::strerror(errno));
        failUpload();
        return;
    }
    // A body without a length is measured as it comes: the reserve stays free.
    uploadBytesSinceSpaceCheck_ += bytes.size();
    // Asks for the free space only after 4 MB or more have come in since the last look, not for
    // each chunk.
    if (uploadBytesSinceSpaceCheck_ < kSpaceCheckBytes) return;
    uploadBytesSinceSpaceCheck_ = 0;
    const float freeMb = FileManager::sharedInstance().availableDiskMb();
    if (freeMb >= 0.0f && freeMb < FileManager::kDiskReserveMb) {
        std::fprintf(stderr, "Wi-Fi upload failed: %s: the disk is full (%.0f MB free)\n", uploadTarget_.c_str(),
                     double(freeMb));
        failUpload();
    }
}

// The one place where an upload is closed. Calling it without an open file is harmless, so callers
// need not check first.
void MyHTTPConnection::endUpload(bool complete) {
    if (!upload_) return;
    // The order matters: fflush hands the buffer to the system, fsync brings it to the disk, and
    // only then may the rename show the file under its real name. An abandoned upload skips the
    // fsync.
    bool written = std::fflush(upload_) == 0;
    if (complete && written) written = ::fsync(::fileno(upload_)) == 0;
    // fclose stands first so that the file is closed even after an earlier step failed.
    written = std::fclose(upload_) == 0 && written;
    upload_ = nullptr;
    // The rename is tried only for a complete file whose every write step succeeded; whatever
    // falls through is deleted below.
    if (complete && written && moveUploadIntoPlace()) {
        filesUploaded_ = true;
        return;
    }
    if (complete) uploadFailed_ = true; // received whole, but not stored: the error page answers
    if (::unlink(uploadTemp_.c_str()) == 0)
        std::fprintf(stderr, "Wi-Fi upload %s: %s: the part received was removed\n",
                     complete ? "not stored" : "incomplete", uploadTarget_.c_str());
    else
        std::fprintf(stderr, "Wi-Fi upload %s: %s: %s could not be removed: %s\n",
                     complete ? "not stored" : "incomplete", uploadTarget_.c_str(), uploadTemp_.c_str(),
                     std::strerror(errno));
}

bool MyHTTPConnection::moveUploadIntoPlace() {
    // An empty result means the rename failed; endUpload then removes the temporary file and marks
    // the request as failed.
    const stdfs::path taken = FileManager::renameToFreeName(uploadTemp_, uploadTarget_);
    if (taken.empty()) return false;
    uploadTarget_ = taken;
    return true;
}

void MyHTTPConnection::failUpload() {
    endUpload(false);
    // Makes responseCuttingBody answer with the error page and beginUpload skip further files of
    // this form.
    uploadFailed_ = true;
}

std::unique_ptr<platform::HttpResponse> MyHTTPConnection::responseCuttingBody() {
    if (!uploadFailed_) return nullptr;
    // Cleared on use, so one failure gives one error page.
    uploadFailed_ = false;
    return platform::HttpResponse::data(kUploadFailedPage, "text/html; charset=utf-8", kInsufficientStorage);
}

// Without a Referer the form belongs to the document root. One that cannot be decoded, or names no
// existing folder, gives none: uploads are then refused and deletions skipped.
std::optional<stdfs::path> MyHTTPConnection::formFolder() const {
    const std::optional<std::string> referer = request().header("Referer");
    if (!referer) return documentRoot();
    // The query is cut off before decoding, so a "%3F" in a folder name isn't mistaken for its
    // start.
    const std::optional<std::string> decoded = platform::percentDecode(urlPath(*referer));
    if (!decoded) return std::nullopt;
    std::optional<stdfs::path> folder = containedPath(documentRoot(), *decoded);
    std::error_code ec;
    if (!folder || !stdfs::is_directory(*folder, ec)) return std::nullopt;
    return folder;
}

bool MyHTTPConnection::isDocumentRoot(const stdfs::path& folder) const {
    std::error_code ec;
    // Compares the file system objects rather than the text, so another spelling of the same
    // folder also matches. On an error the answer is false.
    return stdfs::equivalent(folder, documentRoot(), ec);
}

std::string MyHTTPConnection::fieldValue(const std::string& name) const {
    // The first field of that name wins; a missing field looks the same as an empty one.
    for (const auto& [field, value] : fields_)
        if (field == name) return value;
    return {};
}

void MyHTTPConnection::applyFormFields() {
    if (!tokenValid_) {
        if (!fields_.empty()) std::fprintf(stderr, "Wi-Fi form ignored: no valid token\n");
        return;
    }
    const std::string mode = fieldValue("mode");
    // The two modes exclude each other; a form with another mode, or none, changes nothing here.
    if (mode == "search") applySearch(fieldValue("search"));
    if (mode == "delete") {
        applyDeletions();
        // Queued after the single deletion notices, once for the whole form.
        platform::postLater("serverChangedFiles", platform::QueuePriority::Default);
    }
}

void MyHTTPConnection::applySearch(const std::string& value) {
    searchString_ = value == kSearchPlaceholder ? std::string() : truncatedToUnits(value, kMaxSearchUnits);
}

void MyHTTPConnection::applyDeletions() {
    const std::optional<stdfs::path> folder = formFolder();
    if (!folder) return;
    const std::vector<Entry> entries = listFolder(*folder);
    const int64_t firstNumber = isDocumentRoot(*folder) ? 1 : 2;
    // Each ticked box arrives as its own field, so one form can name several files.
    for (const auto& [field, value] : fields_) {
        if (!field.starts_with("f_")) continue;
        char* end = nullptr;
        const long long number = std::strtoll(field.c_str() + 2, &end, 10);
        // The rest of the name must be a whole number: "f_12" gives 12, while "f_" and "f_3x" are
        // skipped.
        if (end == field.c_str() + 2 || *end != '\0') continue;
        // Turns the page's number back into an index: "f_5" is index 4 in the root and 3 in a
        // folder below it.
        const int64_t index = int64_t(number) - firstNumber;
        if (index < 0 || index >= int64_t(entries.size())) continue;
        const stdfs::path path = *folder / entries[size_t(index)].name;
        std::error_code ec;
        if (!stdfs::exists(path, ec) || value != createMD5fromString(entries[size_t(index)].name)) continue;
        // Removes nothing itself; it announces the path and leaves the deletion to whoever
        // observes the notice.
        platform::post("serverDeletedFile", platform::UserInfo{{"filePath", path.string()}});
    }
}

void MyHTTPConnection::showInvalidFilenameAlert() {
    // A form with several bad names raises a single popup, until directoryListing resets the flag.
    if (invalidFilenamePopupShown_) return;
    invalidFilenamePopupShown_ = true;
    PopupContent content;
    content.title = platform::L("Uploading aborted");
    content.text = platform::L("The filename of an uploaded file must not contain special characters.");
    content.hasOkBtn = true;
    content.okButtonText = platform::L("OK");
    PopupPresenter::shared().showMessage(content, true);
}

} // namespace tonaro
