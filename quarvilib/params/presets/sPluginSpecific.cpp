/*
 * Moves a typed data block between memory, the preset's XML, a data file beside the preset and a
 * cache file. Reading starts with the metadata, because it sets the type, tags and storage flags
 * that decide where the content comes from: a fresh cache wins over the data file, which wins over
 * the XML text. A jit block stops after the metadata and loads in GetData. XML trees live in
 * xmlData, the other types in data. File names are built from checked tags and presetFilePath,
 * which a caller must set before a data file or cache is used.
 */
#include "quarvilib/params/presets/sPluginSpecific.h"

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/WholeFiles.h"
#include "quarvilib/foundation/files/ZCStCachePath.h"
#include "quarvilib/foundation/strings/NumberLists.h"
#include "quarvilib/foundation/strings/NumberParsing.h"
#include "quarvilib/foundation/strings/NumberTextConversion.h"
#include "quarvilib/foundation/strings/ZCBase64.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "quarvilib/params/presets/PresetByteOrder.h"
#include "quarvilib/params/presets/PresetFileWriter.h"
#include "quarvilib/params/presets/PresetXMLHelpers.h"

namespace qrQuarviV12_6_0_140::Preset {
namespace {

// The position in this table is the enum value, and the names are what a preset's DataType
// attribute holds, so moving an entry would change the meaning of existing presets.
constexpr const char* kTypeNames[] = {"NoData",           "BufferDouble", "BufferFloat",  "BufferLong",
                                      "BufferString",     "CompressedBase64", "XMLObject", "CharacterData"};
constexpr const char* kDataFileExtension = "data";
constexpr const char* kCacheFileExtension = "cache";

// True for the types whose content sits in data as plain bytes. eXMLObject lies inside the range
// but keeps its content in xmlData.
bool isBufferType(int32_t type) { return type >= eBufferDouble && type <= eCharacterData && type != eXMLObject; }

/** The file's modification time; false when it cannot be read. */
bool modificationTime(const FM::ZCStPath& path, std::filesystem::file_time_type& time) {
    std::error_code error;
    time = std::filesystem::last_write_time(path.c_str(), error);
    return !error;
}

// Only a strictly later time counts, so equal times mean not newer. A candidate whose time cannot
// be read is never newer, while a readable one beats a file whose time cannot be read.
bool isNewer(const FM::ZCStPath& candidate, const FM::ZCStPath& than) {
    std::filesystem::file_time_type a, b;
    if (!modificationTime(candidate, a)) return false;
    if (!modificationTime(than, b)) return true;
    return a > b;
}

template <typename T> int numbersFromPieces(const std::string& text, Utils::ZCStMemObj& out) {
    std::vector<T> values;
    ForEachPiece(text, " ,\t\r\n;", [&values](std::string_view view) {
        // Copied because a string_view need not end in a zero byte, which a parser working from
        // c_str() relies on.
        const std::string piece(view);
        if constexpr (std::is_floating_point_v<T>) {
            values.push_back(T(ZUStod(piece.c_str())));
        } else {
            int value = 0;
            ZUAtoi(piece.c_str(), value);
            values.push_back(T(value));
        }
    });
    return out.Assign(values.data(), values.size() * sizeof(T));
}

template <typename T> int numbersToText(const Utils::ZCStMemObj& data, std::string& text, int perLine) {
    // The division drops a trailing partial element: 20 bytes of doubles give 2 values, and the
    // last 4 bytes are not written.
    const std::size_t count = data.GetPtrSize() / sizeof(T);
    std::vector<T> values(count);
    // Copied instead of cast, so the buffer need not be aligned for T.
    if (count > 0) std::memcpy(values.data(), data.GetPtr(), count * sizeof(T));
    if constexpr (std::is_floating_point_v<T>)
        return FloatArrayToString(values.data(), count, " ", text, perLine);
    else
        return IntArrayToString(values.data(), count, " ", text, perLine);
}

int parseTree(const std::string& text, XML::CXMLElement*& tree) {
    auto* root = new XML::CXMLElement();
    XML::CXMLTreeBuilder builder(*root);
    const int result = builder.BuildFromSingleBuffer(text.data(), text.size());
    // A successful build is not enough: a tree that is not usable is refused too. On success the
    // caller owns the tree; on failure it is deleted here and the caller gets null.
    if (result != eNoErr || !root->IsUsable()) {
        delete root;
        tree = nullptr;
        return result != eNoErr ? result : eXMLTreeNotValid;
    }
    tree = root;
    return eNoErr;
}

std::string treeText(const XML::CXMLElement& tree) {
    std::ostringstream out;
    out << tree;
    return out.str();
}

int decodeBase64(const std::string& text, Utils::ZCStMemObj& out) {
    std::vector<uint8_t> bytes;
    const int result = ZCBase64::Decode(text.data(), text.size(), bytes);
    // Decoding goes into a local vector, so text that fails to decode leaves out untouched.
    return result != eNoErr ? result : out.Assign(bytes.data(), bytes.size());
}

/** The compressor, replaceable by tests. */
int (*gCompress)(Bytef*, uLongf*, const Bytef*, uLong, int) = compress2;

} // namespace

void SetPluginSpecificCompressorForTesting(ZlibCompressor compressor) {
    gCompress = compressor != nullptr ? compressor : compress2;
}

const char* SpecificDataTypeToString(int32_t type) {
    // "Unknown" is not in the table, so an unlisted type does not survive a round trip: 9 is
    // written as "Unknown" and read back as eNoData.
    return type >= 0 && type < int32_t(std::size(kTypeNames)) ? kTypeNames[type] : "Unknown";
}

EPluginSpecificDataTypes StringToSpecificDataType(const char* name) {
    if (name == nullptr) return eNoData;
    for (int32_t i = 0; i < int32_t(std::size(kTypeNames)); ++i)
        if (std::strcmp(name, kTypeNames[i]) == 0) return EPluginSpecificDataTypes(i);
    return eNoData;
}

bool IsDataTypeReadableFromTextFile(int32_t type) { return type >= eBufferDouble && type <= eCharacterData; }
// A cache file stores the raw bytes of data, so a type whose content is a tree has nothing to put
// there.
bool IsDataTypeSuitableForCaching(int32_t type) { return isBufferType(type); }

bool IsSafeDataFileTag(const char* tag) {
    if (tag == nullptr) return false;
    const std::size_t length = std::strlen(tag);
    // 63 is also the capacity of fileTag and cacheTag, so an accepted tag is stored whole.
    if (length == 0 || length > 63) return false;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = tag[i];
        // Dots, slashes, backslashes and colons all fail, so a tag can name neither a parent
        // folder nor another drive.
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                             c == '-';
        if (!allowed) return false;
    }
    return true;
}

void CreateFileNameWithTag(const char* base, const char* tag, const char* extension, ZCFixedStringBase& out) {
    out.clear();
    // "Lead", "wave" and "data" give "Lead.wave.data".
    out << base << "." << tag << "." << extension;
}

int CreatePathToData(const FM::ZCStPath& presetFile, const char* tag, const char* extension, FM::ZCStPath& out) {
    // Cleared first so that each refusal below leaves an empty path; out must therefore not be the
    // same object as presetFile.
    out.Clear();
    if (!IsSafeDataFileTag(tag) || !presetFile.IsValidSelf()) return ePresetFileProblem;
    ZCFixedString<255> name;
    CreateFileNameWithTag(presetFile.GetBase().c_str(), tag, extension, name);
    const FM::ZCStPath folder = presetFile.GetParent();
    FM::ZCStPath joined(folder, name.c_str());
    // The tag was checked but the base name was not, so the joined path is tested once more: its
    // parent must still be the preset's own folder.
    if (!joined.IsValidSelf() || !(joined.GetParent() == folder)) return ePresetFileProblem;
    out = joined;
    return eNoErr;
}

int CreatePathToCache(const FM::ZCStPath& presetFile, const char* tag, FM::ZCStPath& out) {
    FM::ZCStPath beside;
    const int result = CreatePathToData(presetFile, tag, kCacheFileExtension, beside);
    if (result != eNoErr) return result;
    FM::ZCStCachePath cache(beside);
    // The preset's folder is mapped in the same way as the file, which gives the folder that the
    // mapped file must lie in directly.
    const FM::ZCStCachePath cacheFolder(presetFile.GetParent());
    if (cache.GetErrorCode() != eNoErr || !cache.IsValidSelf() || !(cache.GetParent() == cacheFolder)) {
        out.Clear();
        return ePresetFileProblem;
    }
    out = cache;
    return eNoErr;
}

sPluginSpecific::sPluginSpecific(const void* bytes, uint64_t length, const char* tag, int32_t id, int32_t type,
                                 EEndianityCorrection correction)
    : tagName(tag), menuItemString(tag), tagID(id), dataType(type) {
    if (type == eXMLObject) {
        // The destructor deletes this tree, so bytes must come from a CXMLElement* created with
        // new. length and correction play no part here.
        xmlData = static_cast<XML::CXMLElement*>(const_cast<void*>(bytes));
        return;
    }
    // Null bytes make a block without content and without a creation error.
    if (bytes == nullptr) return;
    if (type == eCompressedBase64)
        fCreationError = compressFrom(bytes, length, correction);
    else
        fCreationError = data.Assign(bytes, length);
}

// Assigns data only after the compression has succeeded, so a failure leaves it as it was.
// Afterwards data holds the zlib stream: GetDataSize gives the compressed size, and the original
// length is not kept.
int sPluginSpecific::compressFrom(const void* bytes, uint64_t length, EEndianityCorrection correction) {
    std::vector<uint8_t> swapped;
    const Bytef* source = static_cast<const Bytef*>(bytes);
    if (correction == eEndianitySwap32) {
        // The caller's bytes are const, so the swap works on a copy. Only whole 32-bit words are
        // swapped: of 10 bytes the first 8 are, and the last 2 stay as they are.
        swapped.assign(source, source + length);
        auto* words = reinterpret_cast<uint32_t*>(swapped.data());
        qrBO::swap_array_32(words, words + length / 4, words);
        source = swapped.data();
    }
    // compressBound gives the worst case, so the output fits even when the data does not shrink;
    // compress2 then sets size to the length really used.
    uLongf size = compressBound(uLong(length));
    Utils::ZCStMemObj packed;
    if (packed.ResizePtr(size) != eNoErr) return eMemNewFailed;
    const int z = gCompress(static_cast<Bytef*>(packed.GetPtr()), &size, source, uLong(length), 9);
    if (z != Z_OK) return z == Z_MEM_ERROR ? eMemNewFailed : eGenericErr;
    packed.ResizePtr(size);
    data = packed;
    return eNoErr;
}

// The member initialisers set xmlData to null before the body runs, so copyFrom finds no stray
// pointer to delete.
sPluginSpecific::sPluginSpecific(const sPluginSpecific& other) { copyFrom(other); }

sPluginSpecific& sPluginSpecific::operator=(const sPluginSpecific& other) {
    if (this != &other) copyFrom(other);
    return *this;
}

sPluginSpecific::~sPluginSpecific() { delete xmlData; }

// Each member is copied by hand, so a new one has to be added here or copies lose it. The tree is
// cloned, since two blocks sharing one would both delete it.
void sPluginSpecific::copyFrom(const sPluginSpecific& other) {
    loadFlags = other.loadFlags;
    tagName = other.tagName;
    menuItemString = other.menuItemString;
    tagID = other.tagID;
    dataType = other.dataType;
    data = other.data;
    setXMLData(other.xmlData != nullptr ? new XML::CXMLElement(*other.xmlData) : nullptr);
    descriptors = other.descriptors;
    loadData = other.loadData;
    storageFlags = other.storageFlags;
    fileTag = other.fileTag;
    cacheTag = other.cacheTag;
    presetFilePath = other.presetFilePath;
    fCreationError = other.fCreationError;
}

void sPluginSpecific::setXMLData(XML::CXMLElement* tree) {
    // Passing the tree already held must do nothing; otherwise it would be deleted and then kept
    // as a dangling pointer.
    if (tree == xmlData) return;
    delete xmlData;
    xmlData = tree;
}

bool sPluginSpecific::operator==(const sPluginSpecific& other) const {
    return tagName == other.tagName && tagID == other.tagID && dataType == other.dataType;
}

// Compares the identity, the descriptors in their order, and the content. Load flags, storage
// flags and file tags are left out, so a block kept in a file can equal one kept in the XML.
bool sPluginSpecific::IsSameData(const sPluginSpecific& a, const sPluginSpecific& b) {
    if (!(a.tagName == b.tagName) || !(a.menuItemString == b.menuItemString) || a.tagID != b.tagID ||
        a.dataType != b.dataType || a.GetDataSize() != b.GetDataSize() || a.descriptors.size() != b.descriptors.size())
        return false;
    for (std::size_t i = 0; i < a.descriptors.size(); ++i)
        if (!(a.descriptors[i].first == b.descriptors[i].first) || !(a.descriptors[i].second == b.descriptors[i].second))
            return false;
    // Bytes are compared, not numbers, so 0.0 and -0.0 differ. An empty buffer skips memcmp, which
    // must not be given a null pointer.
    if (isBufferType(a.dataType))
        return a.GetDataSize() == 0 || std::memcmp(a.data.GetPtr(), b.data.GetPtr(), a.GetDataSize()) == 0;
    if (a.dataType == eXMLObject) {
        // Two missing trees count as equal, a missing and a present one do not.
        if (a.xmlData == nullptr || b.xmlData == nullptr) return a.xmlData == b.xmlData;
        return CompareXMLTrees(*a.xmlData, *b.xmlData);
    }
    return true;
}

Utils::ZCStMemObj& sPluginSpecific::GetData() {
    // The XML element is no longer at hand, so null is passed and the cache or data file has to
    // supply the bytes. GetDataSize and IsSameData look at data directly and do not trigger this
    // load.
    if ((storageFlags & kStorageJit) != 0 && data.Empty()) ReadFromXML_One_Data(nullptr);
    return data;
}

void sPluginSpecific::AddDescriptor(const char* name, const char* value) {
    Descriptor pair;
    pair.first = name;
    pair.second = value;
    descriptors.push_back(pair);
}

void sPluginSpecific::AddDescriptor(const ZCFixedStringBase& name, const ZCFixedStringBase& value) {
    AddDescriptor(name.c_str(), value.c_str());
}

// Names may repeat, as AddDescriptor does not look for an existing one; the first added wins.
// value is left alone when the name is absent.
bool sPluginSpecific::GetDescriptor(const char* name, ZCFixedStringBase& value) const {
    for (const Descriptor& pair : descriptors)
        if (pair.first == name) {
            value = pair.second.c_str();
            return true;
        }
    return false;
}

// loadData must be set before this call: it is false by default, and ReadFromXML_Data then skips
// the content without an error.
int sPluginSpecific::ReadFromXML(const XML::CXMLElement& element) {
    const int result = ReadFromXML_MetaData(element);
    if (result != eNoErr) return result;
    if ((storageFlags & kStorageJit) != 0) return eNoErr;
    return ReadFromXML_Data(element);
}

int sPluginSpecific::ReadFromXML_MetaData(const XML::CXMLElement& element) {
    element.GetAttrib("TagName", tagName);
    if (!element.GetAttrib("MenuItemString", menuItemString)) menuItemString = tagName;
    element.GetAttrib("TagID", tagID);
    ZCFixedString<63> typeName;
    // The type has to be known before the children are visited, since the Data branch looks for a
    // cache tag only on buffer types.
    if (element.GetAttrib("DataType", typeName)) dataType = StringToSpecificDataType(typeName.c_str());
    int result = eNoErr;
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        const auto& name = child->GetName();
        if (name == "Flags") {
            // Any child of Flags sets the bit, whatever its name.
            if (!child->GetSubElements().empty()) loadFlags |= kLoadWithParams;
        } else if (name == "Descriptors" || name == "Ds") {
            descriptors.clear();
            for (const XML::CXMLElement* item : child->GetSubElements()) {
                ZCFixedString<63> itemName;
                if (!(item->GetName() == "Descriptor") || !item->GetAttrib("Name", itemName)) continue;
                std::string value = item->GetText().substr(0, 1023);
                CommaToPointInNumber(value);
                AddDescriptor(itemName.c_str(), value.c_str());
            }
        } else if (name == "Data") {
            std::string tag;
            const bool file = child->GetAttrib("file", tag);
            // The bit is cleared as well as set, so reading into a used block does not keep its
            // earlier file storage.
            storageFlags = file ? (storageFlags | kStorageFile) : (storageFlags & ~kStorageFile);
            if (file && !IsSafeDataFileTag(tag.c_str())) result = ePresetFileProblem;
            if (file) fileTag = tag.c_str();
            if (isBufferType(dataType)) {
                const bool cache = child->GetAttrib("cache", tag);
                storageFlags = cache ? (storageFlags | kStorageCache) : (storageFlags & ~kStorageCache);
                if (cache && !IsSafeDataFileTag(tag.c_str())) result = ePresetFileProblem;
                if (cache) cacheTag = tag.c_str();
            }
            if (file) {
                // jit is considered only together with a data file, because a deferred read has no
                // XML element to return to.
                storageFlags = child->AttribExists("jit") ? (storageFlags | kStorageJit) : (storageFlags & ~kStorageJit);
            }
        }
    }
    if (result != eNoErr) storageFlags = 0; // a refused block names no file
    return result;
}

int sPluginSpecific::ReadFromXML_Data(const XML::CXMLElement& element) {
    if (!loadData || dataType < eBufferDouble || dataType > eCharacterData) return eNoErr;
    const XML::CXMLElement* dataElement = element.SubElement("Data");
    // A block without a Data element is valid and simply has no content to read.
    if (dataElement == nullptr) return eNoErr;
    return ReadFromXML_One_Data(dataElement);
}

// Returns -1 merely to say that the cache cannot be used; the caller then reads the source. The
// cache has to be newer than the preset and, where there is one, the data file, so a change to
// either makes it stale.
int sPluginSpecific::readFromCacheIfFresh(const FM::ZCStPath& cache, const FM::ZCStPath* dataFile) {
    if (!cache.IsExist() || !isNewer(cache, presetFilePath)) return -1;
    if (dataFile != nullptr && !isNewer(cache, *dataFile)) return -1;
    // Read into a local object first, so a failed read does not disturb data.
    Utils::ZCStMemObj cached;
    if (FM::ReadFileToZCStMemObj(cache, cached) != eNoErr) return -1;
    data = cached;
    return eNoErr;
}

int sPluginSpecific::ReadFromXML_One_Data(const XML::CXMLElement* dataElement) {
    const bool file = (storageFlags & kStorageFile) != 0;
    const bool cached = (storageFlags & kStorageCache) != 0;
    FM::ZCStPath dataFile;
    FM::ZCStPath cacheFile;
    if (file) {
        const int result = CreatePathToData(presetFilePath, fileTag.c_str(), kDataFileExtension, dataFile);
        if (result != eNoErr) return result;
    }
    if (cached) {
        const int result = CreatePathToCache(presetFilePath, cacheTag.c_str(), cacheFile);
        if (result != eNoErr) return result;
        if (readFromCacheIfFresh(cacheFile, file ? &dataFile : nullptr) == eNoErr) return eNoErr;
    }
    int result;
    if (file)
        result = ReadDataFromTextFile(dataFile);
    else if (dataElement != nullptr)
        result = ReadDataFromXMLElement(*dataElement);
    else
        return eMemNullPointer;
    if (result != eNoErr) return result;
    // Reached only after the source was read, so this fills a missing or stale cache. It stores
    // the converted bytes: three floats take 12, however long their text is.
    if (cached && isBufferType(dataType))
        return WritePresetFileReplacing(cacheFile, std::string_view(static_cast<const char*>(data.GetPtr()), data.GetPtrSize()));
    return eNoErr;
}

int sPluginSpecific::readTreeText(const std::string& text) {
    XML::CXMLElement* tree = nullptr;
    const int result = parseTree(text, tree);
    // The old tree is replaced only once the new text has parsed.
    if (result == eNoErr) setXMLData(tree);
    return result;
}

int sPluginSpecific::ReadDataFromXMLElement(const XML::CXMLElement& dataElement) {
    const std::string& text = dataElement.GetText();
    switch (dataType) {
    case eBufferDouble: return numbersFromPieces<double>(text, data);
    case eBufferFloat: return numbersFromPieces<float>(text, data);
    case eBufferLong: return numbersFromPieces<int32_t>(text, data);
    case eCompressedBase64: return decodeBase64(text, data);
    case eXMLObject: {
        // A tree may be stored as text, the form WriteToXML_Data produces, or as a real
        // sub-element; text takes precedence.
        if (!text.empty()) return readTreeText(text);
        if (dataElement.GetSubElements().empty()) return eNoErr;
        const XML::CXMLElement& first = *dataElement.GetSubElements().front();
        // The sub-element belongs to the document being read, so the block keeps a clone. Children
        // after the first are ignored.
        setXMLData(new XML::CXMLElement(first));
        return first.GetName().empty() ? eXMLElementMissing : eNoErr;
    }
    case eBufferString:
    case eCharacterData: return data.Assign(text.data(), text.size());
    default: return eDataFormatNotSupported;
    }
}

int sPluginSpecific::ReadDataFromTextFile(const FM::ZCStPath& path) {
    Utils::ZCStMemObj bytes;
    const int result = FM::ReadFileToZCStMemObj(path, bytes);
    if (result != eNoErr) return result;
    // The string supplies the closing zero byte for the number converters, which get only a
    // c_str() and no length.
    const std::string text(static_cast<const char*>(bytes.GetPtr()), bytes.GetPtrSize());
    switch (dataType) {
    case eBufferDouble: return ConvertStringWithNumbersToBinaryInMemObj<double>(text.c_str(), data);
    case eBufferFloat: return ConvertStringWithNumbersToBinaryInMemObj<float>(text.c_str(), data);
    case eBufferLong: return ConvertStringWithNumbersToBinaryInMemObj<int>(text.c_str(), data);
    case eCompressedBase64: return decodeBase64(text, data);
    // An empty file is accepted and keeps the current tree. WriteDataToTextFile produces such a
    // file for a block without a tree.
    case eXMLObject: return text.empty() ? eNoErr : readTreeText(text);
    case eBufferString:
    case eCharacterData: return data.Assign(bytes.GetPtr(), bytes.GetPtrSize());
    default: return eNoErr;
    }
}

// Takes the bytes unconverted whatever dataType is, so the file must already hold that type's
// in-memory layout.
int sPluginSpecific::ReadDataFromBinaryFile(const FM::ZCStPath& path) {
    Utils::ZCStMemObj bytes;
    const int result = FM::ReadFileToZCStMemObj(path, bytes);
    if (result == eNoErr) data = bytes;
    return result;
}

// The counterpart of ReadDataFromTextFile, used for data files and for the types that go into the
// XML as CDATA.
int sPluginSpecific::dataAsText(std::string& text) const {
    text.clear();
    switch (dataType) {
    case eBufferDouble: return ConvertBinaryNumbersInMemObjToString<double>(data, text);
    case eBufferFloat: return ConvertBinaryNumbersInMemObjToString<float>(data, text);
    case eBufferLong: return ConvertBinaryNumbersInMemObjToString<int>(data, text);
    case eCompressedBase64: return ZCBase64::Encode(data.GetPtr(), data.GetPtrSize(), text);
    case eXMLObject:
        if (xmlData != nullptr) text = treeText(*xmlData);
        return eNoErr;
    case eBufferString:
    case eCharacterData: text.assign(static_cast<const char*>(data.GetPtr()), data.GetPtrSize()); return eNoErr;
    default: return eNoErr;
    }
}

int sPluginSpecific::WriteDataToTextFile(const FM::ZCStPath& path) const {
    std::string text;
    // The text is complete before the file is touched, so a failed conversion leaves an existing
    // file alone.
    const int result = dataAsText(text);
    if (result != eNoErr) return result;
    return WritePresetFileReplacing(path, text);
}

int sPluginSpecific::WriteToXML_MetaData(XML::CXMLElement& element) const {
    element.AddAttrib("TagName", tagName.c_str());
    element.AddAttrib("MenuItemString", menuItemString.c_str());
    element.AddAttrib("TagID", int(tagID));
    element.AddAttrib("DataType", SpecificDataTypeToString(dataType));
    if ((loadFlags & kLoadWithParams) != 0) {
        auto* flags = new XML::CXMLElement("Flags", "");
        // The reader only checks that Flags has a child, so this element must not be left out.
        flags->push_back(new XML::CXMLElement("load_with_params", ""));
        element.push_back(flags);
    }
    if (!descriptors.empty()) {
        auto* list = new XML::CXMLElement("Descriptors", "");
        for (const Descriptor& pair : descriptors) {
            auto* item = new XML::CXMLElement("Descriptor", pair.second.c_str());
            item->AddAttrib("Name", pair.first.c_str());
            list->push_back(item);
        }
        element.push_back(list);
    }
    return eNoErr;
}

int sPluginSpecific::WriteToXML_Data(XML::CXMLElement& dataElement) const {
    std::string text;
    int result = eNoErr;
    switch (dataType) {
    case eBufferDouble: result = numbersToText<double>(data, text, 10); break;
    case eBufferFloat: result = numbersToText<float>(data, text, 10); break;
    case eBufferLong: result = numbersToText<int32_t>(data, text, 0); break;
    case eBufferString: text.assign(static_cast<const char*>(data.GetPtr()), data.GetPtrSize()); break;
    case eCompressedBase64:
    case eXMLObject:
    case eCharacterData:
        // Without a tree the element stays empty, which reads back as no tree and no error.
        if (dataType == eXMLObject && xmlData == nullptr) return eNoErr;
        result = dataAsText(text);
        // The text of a tree is itself markup; CDATA keeps it from being parsed as child elements.
        dataElement.SetCDATA(true);
        break;
    default: return eNoErr;
    }
    if (result == eNoErr) dataElement.SetText(std::move(text));
    return result;
}

int sPluginSpecific::WriteToXML(XML::CXMLElement& element) const {
    WriteToXML_MetaData(element);
    const bool file = (storageFlags & kStorageFile) != 0;
    const bool cached = (storageFlags & kStorageCache) != 0;
    // The tags are public members and can be set without passing the check made on reading, so
    // they are tested again before they reach a file name. On refusal the element already holds
    // the metadata but no Data child.
    if ((file && !IsSafeDataFileTag(fileTag.c_str())) || (cached && !IsSafeDataFileTag(cacheTag.c_str())))
        return ePresetFileProblem;
    auto* dataElement = new XML::CXMLElement("Data", "");
    element.push_back(dataElement);
    // With a data file the Data element carries only the tags, and the content goes to the file
    // beside the preset.
    if (file) {
        dataElement->AddAttrib("file", fileTag.c_str());
        if (cached) dataElement->AddAttrib("cache", cacheTag.c_str());
        FM::ZCStPath dataFile;
        const int result = CreatePathToData(presetFilePath, fileTag.c_str(), kDataFileExtension, dataFile);
        return result != eNoErr ? result : WriteDataToTextFile(dataFile);
    }
    // Writing only names the cache; the cache file itself is filled by a later read that finds it
    // missing or stale.
    if (cached) dataElement->AddAttrib("cache", cacheTag.c_str());
    return WriteToXML_Data(*dataElement);
}

} // namespace qrQuarviV12_6_0_140::Preset
