#pragma once
// A typed block of plug-in data in a preset: numbers, text, compressed bytes or an XML tree,
// kept in the preset's XML, in a data file beside the preset, and optionally in a cache file.
#include <cstdint>
#include <string>
#include <vector>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/strings/ZCFixedStringPair.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"

namespace qrQuarviV12_6_0_140 {
namespace XML {
class CXMLElement;
}
namespace Preset {

enum EPluginSpecificDataTypes : int32_t {
    eNoData = 0,
    eBufferDouble = 1,
    eBufferFloat = 2,
    eBufferLong = 3,
    eBufferString = 4,
    eCompressedBase64 = 5,
    eXMLObject = 6,
    eCharacterData = 7,
};

enum EEndianityCorrection : int32_t { eEndianityNone = 0, eEndianitySwap32 = 1 };

/** The type's name; "Unknown" for any other value. */
const char* SpecificDataTypeToString(int32_t type);
/** The type of a name; eNoData for an unknown one. */
EPluginSpecificDataTypes StringToSpecificDataType(const char* name);
bool IsDataTypeReadableFromTextFile(int32_t type);
bool IsDataTypeSuitableForCaching(int32_t type);

/** A "file" or "cache" tag that may be joined into a file name: 1 to 63 letters, digits, "_"
    and "-" (tags come from downloaded presets and must not name other folders). */
bool IsSafeDataFileTag(const char* tag);
/** out = base + "." + tag + "." + extension, cut to its capacity. */
void CreateFileNameWithTag(const char* base, const char* tag, const char* extension, ZCFixedStringBase& out);
/** The file beside the preset file named by the preset's base name, the tag and the extension;
    ePresetFileProblem (out cleared) for an unsafe tag or a path that leaves the preset's folder. */
int CreatePathToData(const FM::ZCStPath& presetFile, const char* tag, const char* extension, FM::ZCStPath& out);
/** The cache file of a tag: the name as above, mapped into the cache folder; the same refusal. */
int CreatePathToCache(const FM::ZCStPath& presetFile, const char* tag, FM::ZCStPath& out);

/** The zlib compressor of new compressed blocks; tests replace it (null restores compress2). */
using ZlibCompressor = int (*)(unsigned char*, unsigned long*, const unsigned char*, unsigned long, int);
void SetPluginSpecificCompressorForTesting(ZlibCompressor compressor);

struct sPluginSpecific {
    using Descriptor = ZCFixedStringPair<63, 1023>;
    static constexpr uint32_t kLoadWithParams = 1;
    static constexpr uint32_t kStorageCache = 1;
    static constexpr uint32_t kStorageFile = 2;
    static constexpr uint32_t kStorageJit = 4;

    uint32_t loadFlags = 0;
    ZCFixedString<63> tagName;
    ZCFixedString<63> menuItemString;
    int32_t tagID = -1;
    int32_t dataType = eNoData;
    Utils::ZCStMemObj data;
    XML::CXMLElement* xmlData = nullptr; // owned, for eXMLObject
    std::vector<Descriptor> descriptors;
    bool loadData = false;
    uint32_t storageFlags = 0;
    ZCFixedString<63> fileTag;
    ZCFixedString<63> cacheTag;
    FM::ZCStPath presetFilePath;

    sPluginSpecific() = default;
    /** From plug-in data; an eXMLObject block takes `bytes` as its owned CXMLElement*. A
        compression that fails leaves the buffer empty and CreationError() non-zero. */
    sPluginSpecific(const void* bytes, uint64_t length, const char* tag, int32_t id, int32_t type,
                    EEndianityCorrection correction);
    sPluginSpecific(const sPluginSpecific& other);
    sPluginSpecific& operator=(const sPluginSpecific& other);
    virtual ~sPluginSpecific();

    /** Same tag name, tag ID and data type. */
    bool operator==(const sPluginSpecific& other) const;
    static bool IsSameData(const sPluginSpecific& a, const sPluginSpecific& b);

    const ZCFixedString<63>& GetTagName() const { return tagName; }
    void SetTagName(const char* text) { tagName = text; }
    const ZCFixedString<63>& GetMenuItemString() const { return menuItemString; }
    void SetMenuItemString(const char* text) { menuItemString = text; }
    int32_t GetID() const { return tagID; }
    void SetID(int32_t id) { tagID = id; }
    int32_t GetDataType() const { return dataType; }
    uint64_t GetDataSize() const { return data.GetPtrSize(); }
    XML::CXMLElement* GetXMLData() const { return xmlData; }
    /** A jit block reads its data file on the first call. */
    Utils::ZCStMemObj& GetData();
    int CreationError() const { return fCreationError; }

    void AddDescriptor(const char* name, const char* value);
    void AddDescriptor(const ZCFixedStringBase& name, const ZCFixedStringBase& value);
    bool GetDescriptor(const char* name, ZCFixedStringBase& value) const;

    virtual int ReadFromXML(const XML::CXMLElement& element);
    int ReadFromXML_MetaData(const XML::CXMLElement& element);
    int ReadFromXML_Data(const XML::CXMLElement& element);
    int ReadFromXML_One_Data(const XML::CXMLElement* dataElement);
    int ReadDataFromXMLElement(const XML::CXMLElement& dataElement);
    int ReadDataFromTextFile(const FM::ZCStPath& path);
    int ReadDataFromBinaryFile(const FM::ZCStPath& path);
    virtual int WriteToXML(XML::CXMLElement& element) const;
    int WriteToXML_MetaData(XML::CXMLElement& element) const;
    int WriteToXML_Data(XML::CXMLElement& dataElement) const;
    int WriteDataToTextFile(const FM::ZCStPath& path) const;

private:
    void copyFrom(const sPluginSpecific& other);
    int compressFrom(const void* bytes, uint64_t length, EEndianityCorrection correction);
    void setXMLData(XML::CXMLElement* tree);
    int readTreeText(const std::string& text);
    int dataAsText(std::string& text) const;
    int readFromCacheIfFresh(const FM::ZCStPath& cache, const FM::ZCStPath* dataFile);

    int fCreationError = 0;
};

} // namespace Preset
} // namespace qrQuarviV12_6_0_140
