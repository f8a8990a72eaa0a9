// The plug-in specific blocks of a preset: added, found, named, described and read out.
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/params/presets/CPresetInfo.h"
#include "quarvilib/params/presets/PresetByteOrder.h"

namespace qrQuarviV12_6_0_140::Preset {

// Builds the block first and then looks for a clash, so a creation error is reported before a
// duplicate tag. Only tagID must be unique within the setup's data; a repeated tagName is
// accepted. For eXMLObject, ownership of the object passes to the preset on success and stays with
// the caller on an error code.
int CPresetInfo::AddPluginSpecifcData(const void* bytes, uint64_t size, const char* tagName, int32_t tagID,
                                      int32_t dataType, int32_t setup, EEndianityCorrection endianness) {
    sPresetData* data = SetupPresetData(setup);
    // Without data for this setup nothing is built or added, and the caller still gets eNoErr.
    if (data == nullptr) return eNoErr;
    auto block = std::make_unique<sPluginSpecific>(bytes, size, tagName, tagID, dataType, endianness);
    if (block->CreationError() != eNoErr) {
        if (dataType == eXMLObject) block->xmlData = nullptr; // still the caller's
        return block->CreationError();
    }
    for (const auto& existing : data->pluginSpecifics)
        if (existing->tagID == tagID) {
            // Detached for the same reason as above: the block is destroyed on return and must not
            // take the caller's object with it.
            if (dataType == eXMLObject) block->xmlData = nullptr;
            return eDuplicatePluginSpecificTag;
        }
    block->presetFilePath = Path();
    data->pluginSpecifics.push_back(std::move(block));
    return eNoErr;
}

// Sets one bit in the first block with this name and stops there. The result is eNoErr even when
// no block matches, so it does not tell whether a flag was set.
int CPresetInfo::AddPluginSpecifcFlag(const char* tagName, int flag, int32_t setup) {
    // flag is a bit number, not a mask: 3 sets the value 8. Shifting a 32-bit value by a number
    // outside 0 to 31 would be undefined.
    if (flag < 0 || flag > 31) return eNoErr;
    for (const auto& data : presetData) {
        // Data marked eCurrentSetup matches whatever setup is asked for.
        if (data->setup != setup && data->setup != eCurrentSetup) continue;
        for (const auto& block : data->pluginSpecifics)
            if (block->tagName == tagName) {
                block->loadFlags |= 1u << flag;
                return eNoErr;
            }
    }
    return eNoErr;
}

// Destroys the block at this index, so pointers to it from the Find methods become invalid. Later
// blocks move down: after removing index 1 of three, the former index 2 is index 1.
int CPresetInfo::RemovePluginSpecificData(long index, int32_t setup) {
    int result = eNoErr;
    for (const auto& data : presetData) {
        if (data->setup != setup && data->setup != eCurrentSetup) continue;
        sPluginSpecific* block = FindPluginSpecific_Index(index, setup);
        if (block == nullptr) {
            result = eDeletePluginSpecifcFailed;
            continue;
        }
        auto& blocks = data->pluginSpecifics;
        const std::size_t before = blocks.size();
        // Compares addresses, because the lookup goes through SetupPresetData and may return a
        // block held by another entry than the one visited. Such an entry is left alone.
        const auto owns = [block](const auto& owned) { return owned.get() == block; };
        if (std::find_if(blocks.begin(), blocks.end(), owns) == blocks.end()) continue;
        std::erase_if(blocks, owns);
        // Exactly one block must have gone; any other difference is reported as a failure.
        if (blocks.size() + 1 != before) result = eDeletePluginSpecifcFailed;
    }
    return result;
}

// Gives null for a negative index, one past the end, or a setup without data. The preset keeps
// ownership of the block.
sPluginSpecific* CPresetInfo::FindPluginSpecific_Index(long index, int32_t setup) const {
    const sPresetData* data = SetupPresetData(setup);
    if (data == nullptr || index < 0 || std::size_t(index) >= data->pluginSpecifics.size()) return nullptr;
    return data->pluginSpecifics[std::size_t(index)].get();
}

// Runs through the whole list, so the last block with the tag wins. AddPluginSpecifcData refuses a
// second one, but blocks read from XML are appended without that check.
sPluginSpecific* CPresetInfo::FindPluginSpecific_Tag(int32_t tagID, int32_t setup) const {
    const sPresetData* data = SetupPresetData(setup);
    if (data == nullptr) return nullptr;
    sPluginSpecific* found = nullptr;
    for (const auto& block : data->pluginSpecifics)
        if (block->tagID == tagID) found = block.get();
    return found;
}

// Returns the first match, unlike the lookup by number.
sPluginSpecific* CPresetInfo::FindPluginSpecific_Tag(const char* tagName, int32_t setup) const {
    const sPresetData* data = SetupPresetData(setup);
    if (data == nullptr) return nullptr;
    for (const auto& block : data->pluginSpecifics)
        if (block->tagName == tagName) return block.get();
    return nullptr;
}

// Zero can mean either no data for the setup or data without blocks.
std::size_t CPresetInfo::GetNumPluginSpecificData(int32_t setup) const {
    const sPresetData* data = SetupPresetData(setup);
    return data != nullptr ? data->pluginSpecifics.size() : 0;
}

std::map<ZCFixedString<63>, std::size_t> CPresetInfo::GetPluginSpecificIndexMap(int32_t setup) const {
    std::map<ZCFixedString<63>, std::size_t> positions;
    const sPresetData* data = SetupPresetData(setup);
    if (data == nullptr) return positions;
    // A repeated name keeps its last position: the names A, B, A give A at 2 and B at 1. The
    // positions hold until a block is removed.
    for (std::size_t i = 0; i < data->pluginSpecifics.size(); ++i) positions[data->pluginSpecifics[i]->tagName] = i;
    return positions;
}

namespace {

ZCFixedString<255> text255(const char* text) { return ZCFixedString<255>(text); }

// A missing block gives an empty string, so the descriptor getters report no error for it.
ZCFixedString<255> descriptorOf(const sPluginSpecific* block, const char* descriptor) {
    ZCFixedString<255> value;
    if (block != nullptr) block->GetDescriptor(descriptor, value);
    return value;
}

// Lets the three public variants differ only in their lookup, and turns a failed lookup into an
// error code.
int addDescriptor(sPluginSpecific* block, const char* descriptor, const char* value) {
    if (block == nullptr) return ePluginSpecifcNotExisting;
    block->AddDescriptor(descriptor, value);
    return eNoErr;
}

} // namespace

ZCFixedString<255> CPresetInfo::GetPluginSpecificName_Tag(int32_t tagID, int32_t setup) const {
    const sPluginSpecific* block = FindPluginSpecific_Tag(tagID, setup);
    return block != nullptr ? text255(block->tagName.c_str()) : ZCFixedString<255>();
}

ZCFixedString<255> CPresetInfo::GetPluginSpecificName_Index(long index, int32_t setup) const {
    const sPluginSpecific* block = FindPluginSpecific_Index(index, setup);
    return block != nullptr ? text255(block->tagName.c_str()) : ZCFixedString<255>();
}

ZCFixedString<255> CPresetInfo::GetPluginSpecificMenuItemString_Index(long index, int32_t setup) const {
    const sPluginSpecific* block = FindPluginSpecific_Index(index, setup);
    return block != nullptr ? text255(block->menuItemString.c_str()) : ZCFixedString<255>();
}

int CPresetInfo::SetPluginSpecificMenuItemString_Index(long index, const char* text, int32_t setup) {
    sPluginSpecific* block = FindPluginSpecific_Index(index, setup);
    if (block == nullptr) return ePluginSpecifcNotExisting;
    block->SetMenuItemString(text);
    return eNoErr;
}

ZCFixedString<255> CPresetInfo::GetPluginSpecificDescriptor_Tag(const char* descriptor, int32_t tagID,
                                                                int32_t setup) const {
    return descriptorOf(FindPluginSpecific_Tag(tagID, setup), descriptor);
}

ZCFixedString<255> CPresetInfo::GetPluginSpecificDescriptor_Tag(const char* descriptor, const char* tagName,
                                                                int32_t setup) const {
    return descriptorOf(FindPluginSpecific_Tag(tagName, setup), descriptor);
}

ZCFixedString<255> CPresetInfo::GetPluginSpecificDescriptor_Index(const char* descriptor, long index,
                                                                  int32_t setup) const {
    return descriptorOf(FindPluginSpecific_Index(index, setup), descriptor);
}

int CPresetInfo::AddPluginSpecifcDescriptor_Tag(int32_t tagID, const char* descriptor, const char* value,
                                                int32_t setup) {
    return addDescriptor(FindPluginSpecific_Tag(tagID, setup), descriptor, value);
}

int CPresetInfo::AddPluginSpecifcDescriptor_Tag(const char* tagName, const char* descriptor, const char* value,
                                                int32_t setup) {
    return addDescriptor(FindPluginSpecific_Tag(tagName, setup), descriptor, value);
}

int CPresetInfo::AddPluginSpecifcDescriptor_Index(long index, const char* descriptor, const char* value,
                                                  int32_t setup) {
    return addDescriptor(FindPluginSpecific_Index(index, setup), descriptor, value);
}

// Hands out the block's own object, not a copy, so it must not outlive the block. For other data
// types element is left untouched and the result is still eNoErr, so set it to null beforehand to
// tell the cases apart.
int CPresetInfo::GetPluginSpecificData(sPluginSpecific& block, XML::CXMLElement*& element) {
    if (block.dataType != eXMLObject) return eNoErr;
    if (block.xmlData == nullptr) return ePluginSpecifcNotExisting;
    element = block.xmlData;
    return eNoErr;
}

// Text longer than the target's capacity is cut without an error. Empty text gives the same code
// as a missing block.
int CPresetInfo::GetPluginSpecificData(sPluginSpecific& block, ZCFixedStringBase& text) {
    if (block.dataType != eCharacterData && block.dataType != eBufferString) return eDataFormatNotSupported;
    text.clear();
    const Utils::ZCStMemObj& bytes = block.GetData();
    const char* first = static_cast<const char*>(bytes.GetPtr());
    // The size is tested before the byte is read, because the data need not end with a zero.
    for (uint64_t i = 0; i < bytes.GetPtrSize() && first[i] != '\0' && text.size() < text.capacity(); ++i)
        text << first[i];
    return text.empty() ? ePluginSpecifcNotExisting : eNoErr;
}

// The number of bytes delivered is not returned, so the caller has to know the expected size. Byte
// swapping applies to compressed data alone; other types are copied as stored.
int CPresetInfo::GetPluginSpecificData(sPluginSpecific& block, void* buffer, uint64_t length,
                                       EEndianityCorrection endianness) {
    const Utils::ZCStMemObj& bytes = block.GetData();
    if (block.dataType == eCompressedBase64) {
        // uncompress takes the buffer's capacity through size and overwrites it with the number of
        // bytes produced.
        uLongf size = uLongf(length);
        const int z = uncompress(static_cast<Bytef*>(buffer), &size, static_cast<const Bytef*>(bytes.GetPtr()),
                                 uLong(bytes.GetPtrSize()));
        if (z == Z_BUF_ERROR) return eBuffSizeToSmall;
        // Apart from lack of memory, a remaining zlib error means the stored bytes do not
        // decompress, which counts as a file problem.
        if (z != Z_OK) return z == Z_MEM_ERROR ? eMemNewFailed : ePresetFileProblem;
        if (endianness == eEndianitySwap32) {
            auto* words = static_cast<uint32_t*>(buffer);
            // Swaps in place, counting whole words from the buffer length: with a length of 10,
            // two words are swapped and the last two bytes stay as they are.
            qrBO::swap_array_32(words, words + length / 4, words);
        }
        return eNoErr;
    }
    // Checked before copying, so a buffer that is too small is left unchanged.
    if (length < bytes.GetPtrSize()) return eBuffSizeToSmall;
    // Skipped for empty data, since memcpy does not allow a null pointer even for zero bytes.
    if (bytes.GetPtrSize() > 0) std::memcpy(buffer, bytes.GetPtr(), bytes.GetPtrSize());
    return eNoErr;
}

// Serves the types whose stored bytes are the data itself. XML objects and compressed blocks are
// turned down and leave memory unchanged; they have the element and buffer variants above.
int CPresetInfo::GetPluginSpecificData(sPluginSpecific& block, Utils::ZCStMemObj& memory) {
    switch (block.dataType) {
    case eBufferDouble:
    case eBufferFloat:
    case eBufferLong:
    case eBufferString:
    case eCharacterData: memory = block.GetData(); return eNoErr;
    default: return eDataFormatNotSupported;
    }
}

} // namespace qrQuarviV12_6_0_140::Preset
