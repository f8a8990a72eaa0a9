/*
 * Opens an atlas file, fills a table of named image rectangles and later uploads the picture they
 * lie in. Creation ends in initWithFilepath, which notes the form of the file by its extension and
 * reads the table at once through loadTextureInfo; the packed reader and the property-list reader
 * fill the same textureInfo_ vector. The accessors look into that vector, so names, positions and
 * sizes can be asked for before any upload. load() opens the file anew for the pixels and is left
 * to the caller.
 */
#include "Pixwell/Texturing/PWAtlas.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/Bundle.h"
#include "platform/PropertyList.h"

namespace tonaro {

namespace {

constexpr const char* kAtlasId = "AT2";
constexpr const char* kShortAtlasId = "ATL";
constexpr uint32_t kAtlasCountBytes = 2;

// Empty parts are kept and there is at least one part: "" gives one empty string and "a,,b" gives
// three, so callers check the count before indexing.
std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

std::string withoutBraces(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '{' && c != '}') out += c;
    return out;
}

// "{a,b}" as two numbers; false unless there are two parts.
bool readPair(const std::string& text, float& a, float& b) {
    // Both outputs stay untouched on failure, so a caller's preset values survive. strtof skips
    // leading blanks, so "{32, 48}" reads as 32 and 48, and it turns text that is no number into
    // 0.
    const std::vector<std::string> parts = splitAtCommas(withoutBraces(text));
    if (parts.size() < 2) return false;
    a = std::strtof(parts[0].c_str(), nullptr);
    b = std::strtof(parts[1].c_str(), nullptr);
    return true;
}

// At most the stored length, always terminated.
void copyEntryName(PWAtlasEntry& entry, const std::string& name) {
    // strncpy writes no terminator for a name of 46 or more characters; clearing all 48 bytes
    // first leaves the zeros that end it.
    std::memset(entry.name, 0, sizeof entry.name);
    std::strncpy(entry.name, name.c_str(), PWAtlasEntry::kMaxNameLength);
}

void terminateName(PWAtlasEntry& entry) {
    entry.name[PWAtlasEntry::kNameBytes - 1] = '\0';
}

} // namespace

PWAtlas::PWAtlas(PWThread* thread) : PWTextureTemplate(thread) {}

PWAtlas::~PWAtlas() = default;

std::shared_ptr<PWAtlas> PWAtlas::initWithFilename(const std::string& name, PWThread* thread) {
    if (name.empty()) return nullptr;
    const platform::Bundle& bundle = platform::Bundle::main();
    auto path = bundle.resourcePath(name, "pwt");
    if (!path) path = bundle.resourcePath(name, "plist");
    if (!path) return nullptr;
    return initWithFilepath(path->string(), thread);
}

std::shared_ptr<PWAtlas> PWAtlas::initWithFilepath(const std::string& path, PWThread* thread) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return nullptr;
    auto atlas = std::make_shared<PWAtlas>(thread);
    atlas->filepath_ = path;
    atlas->isPwt_ = pathHasExtension(path, "pwt");
    // The outcome of reading the table is not passed on: a non-null atlas tells that the file
    // exists, not that it gave any entries.
    atlas->loadTextureInfo();
    return atlas;
}

// Entries

std::string PWAtlas::getNameOfTexture(uint16_t index) const {
    if (index >= textureInfo_.size()) return {};
    return std::string(textureInfo_[index].name, strnlen(textureInfo_[index].name, PWAtlasEntry::kNameBytes));
}

CGPoint PWAtlas::getPosOfTexture(uint16_t index) const {
    return index < textureInfo_.size() ? PWCGPointToCGPoint(textureInfo_[index].position) : CGPoint{};
}

CGSize PWAtlas::getSizeOfTexture(uint16_t index) const {
    return index < textureInfo_.size() ? PWCGSizeToCGSize(textureInfo_[index].size) : CGSize{};
}

CGPoint PWAtlas::getTrimOffsetOfTexture(uint16_t index) const {
    return index < textureInfo_.size() ? PWCGPointToCGPoint(textureInfo_[index].trimOffset) : CGPoint{};
}

CGSize PWAtlas::getTrimSizeOfTexture(uint16_t index) const {
    return index < textureInfo_.size() ? PWCGSizeToCGSize(textureInfo_[index].trimSize) : CGSize{};
}

bool PWAtlas::isTextureRotated(uint16_t index) const {
    return index < textureInfo_.size() && textureInfo_[index].rotated != 0;
}

// Linear prefix search with at most 46 bytes of the name, the length copyEntryName keeps, so a
// longer name can still match its shortened entry. The first hit wins: "ship" finds "ship_big" if
// that entry comes earlier, and an empty name matches entry 0 of a filled table.
int PWAtlas::findEntry(const std::string& name) const {
    const std::string key = name.substr(0, PWAtlasEntry::kMaxNameLength);
    const size_t n = key.size();
    for (size_t i = 0; i < textureInfo_.size(); ++i)
        if (std::strncmp(textureInfo_[i].name, key.c_str(), n) == 0) return int(i);
    return -1;
}

uint16_t PWAtlas::getIndexOfTextureNamed(const std::string& name) const {
    const int index = findEntry(name);
    // 0 is also the index of the first entry; containsTextureNamed tells a miss from a hit there.
    return index < 0 ? 0 : uint16_t(index);
}

bool PWAtlas::containsTextureNamed(const std::string& name) const {
    return findEntry(name) >= 0;
}

// Loading

void PWAtlas::loadTextureInfo() {
    if (isPwt_) {
        File file = openPwtFile();
        if (file && readPwtHeader(file.get())) readPwtAtlas(file.get());
        return;
    }
    readPlistAtlas(pathWithExtension(filepath_, "plist"));
}

bool PWAtlas::readPlistAtlas(const std::string& path) {
    const std::optional<platform::PropertyList> plist = platform::PropertyList::readFile(path);
    if (!plist) return false;
    const platform::PropertyList* metadata = plist->find("metadata");
    const platform::PropertyList* sizeText = metadata ? metadata->find("size") : nullptr;
    float width = 0, height = 0;
    if (!sizeText || !readPair(sizeText->asString(), width, height)) return false;
    size_ = {width, height};
    if (width > kMaxTextureSide || height > kMaxTextureSide) return false;
    const platform::PropertyList* frames = plist->find("frames");
    if (!frames || frames->type() != platform::PropertyList::Type::Dictionary ||
        frames->asDictionary().empty())
        return false;
    const auto& dictionary = frames->asDictionary();
    // One slot per frame is made up front. A frame without a usable rectangle takes none, so the
    // filled slots stay together at the front, in the dictionary's iteration order.
    textureInfo_.assign(dictionary.size(), PWAtlasEntry{});
    size_t slot = 0;
    for (const auto& [key, frame] : dictionary) {
        const platform::PropertyList* rect = frame.find("frame");
        if (!rect) continue;
        // Dropping the braces flattens the nested pairs: "{{2,2},{30,40}}" becomes "2,2,30,40",
        // read as x, y, width and height.
        const std::vector<std::string> parts = splitAtCommas(withoutBraces(rect->asString()));
        if (parts.size() < 4) continue;
        PWAtlasEntry& entry = textureInfo_[slot++];
        copyEntryName(entry, std::filesystem::path(key).replace_extension().string());
        entry.position = {std::strtof(parts[0].c_str(), nullptr), std::strtof(parts[1].c_str(), nullptr)};
        entry.size = {std::strtof(parts[2].c_str(), nullptr), std::strtof(parts[3].c_str(), nullptr)};
        // The rectangle holds the stored size. With a source size present, that moves to trimSize
        // and size takes the full one: a 30 × 40 frame with source "{32,48}" ends with trimSize 30
        // × 40 and size 32 × 48. Without it trimSize stays 0 × 0, the mark of an untrimmed image.
        if (const platform::PropertyList* source = frame.find("sourceSize")) {
            entry.trimSize = entry.size;
            readPair(source->asString(), entry.size.width, entry.size.height);
        }
        if (const platform::PropertyList* offset = frame.find("offset"))
            readPair(offset->asString(), entry.trimOffset.x, entry.trimOffset.y);
        if (const platform::PropertyList* rotated = frame.find("rotated"))
            entry.rotated = rotated->asBool() ? 1 : 0;
    }
    return true;
}

bool PWAtlas::readPwtAtlas(std::FILE* file) {
    uint32_t entrySize = sizeof(PWAtlasEntry);
    // The long form is tried first. For the short form only the first 64 bytes of each entry are
    // read, so trimming and rotation keep the zeros set by assign.
    if (!forwardPwt(file, kAtlasId)) {
        if (!forwardPwt(file, kShortAtlasId)) return false;
        entrySize = kPWAtlasShortEntrySize;
    }
    uint32_t length = 0;
    if (!readPwtUInt32(file, length) || length < kAtlasCountBytes) return false;
    textureInfo_.clear();
    uint16_t count = 0;
    if (!readPwtUInt16(file, count)) return false;
    // The chunk has to hold the count and all entries: three long ones need 3 × 84 + 2 = 254
    // bytes.
    if (count == 0 || length < count * entrySize + kAtlasCountBytes) return false;
    // The count comes from the file: a table longer than the rest of it is not read at all.
    if (uint64_t(count) * entrySize > pwtBytesLeft(file)) return false;
    textureInfo_.assign(count, PWAtlasEntry{});
    for (PWAtlasEntry& entry : textureInfo_) {
        if (std::fread(&entry, 1, entrySize, file) != entrySize) {
            // A cut-off entry is blanked so that no half-read values remain; the entries before it
            // are kept.
            entry = PWAtlasEntry{};
            return false;
        }
        terminateName(entry);
    }
    return true;
}

uint32_t PWAtlas::load() {
    std::vector<uint8_t> pixels;
    if (isPwt_) {
        File file = openPwtFile();
        if (!file) return 0;
        std::optional<std::vector<uint8_t>> data = readPwtPixels(file.get());
        if (!data) return 0;
        pixels = std::move(*data);
    } else {
        const std::string png = pathWithExtension(filepath_, "png");
        std::error_code error;
        if (!std::filesystem::is_regular_file(png, error) || !convertImageToRaw(pixels)) return 0;
    }
    loadData(pixels.data());
    return getByteSize();
}

} // namespace tonaro
