/*
 * Stores typed values under string keys for a message. Setters go through replace, which wipes
 * whatever the key held, and getters go through find, which treats a null key as absent. Integers
 * and floats share one eight-byte slot, while texts and blocks have their own containers, so
 * getString and getBinary check the type first.
 */
#include "brimvale/sdk/host/AudioAttributeList.h"

#include <algorithm>
#include <cstring>

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

AudioAttributeList::Entry& AudioAttributeList::replace(const char* key, Type type) {
    // A missing key is created here; assigning a fresh Entry then drops an old text or block and
    // zeroes the number slot.
    Entry& entry = entries_[key];
    entry = Entry{};
    entry.type = type;
    return entry;
}

const AudioAttributeList::Entry* AudioAttributeList::find(const char* key) const {
    if (key == nullptr) return nullptr;
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

tresult AudioAttributeList::setInt(const char* key, int64_t value) {
    if (key == nullptr) return kInvalidArgument;
    replace(key, Type::Integer).integer = value;
    return kResultOk;
}

tresult AudioAttributeList::getInt(const char* key, int64_t& value) {
    const Entry* entry = find(key);
    if (entry == nullptr) return kResultFalse;
    // A text or binary key answers 0, because its setter leaves the zeroed slot alone.
    value = entry->integer;
    return kResultOk;
}

tresult AudioAttributeList::setFloat(const char* key, double value) {
    if (key == nullptr) return kInvalidArgument;
    replace(key, Type::Float).number = value;
    return kResultOk;
}

tresult AudioAttributeList::getFloat(const char* key, double& value) {
    const Entry* entry = find(key);
    if (entry == nullptr) return kResultFalse;
    // Copies the bits without conversion: a key set with setInt to 1 does not answer 1.0.
    std::memcpy(&value, &entry->integer, sizeof value);
    return kResultOk;
}

tresult AudioAttributeList::setString(const char* key, const char16_t* text) {
    if (key == nullptr) return kInvalidArgument;
    Entry& entry = replace(key, Type::Text);
    if (text != nullptr) entry.text = text;
    return kResultOk;
}

tresult AudioAttributeList::getString(const char* key, char16_t* text, uint32_t size) {
    const Entry* entry = find(key);
    if (entry == nullptr || entry->type != Type::Text) return kResultFalse;
    // Without a destination the call just tests whether the key holds a text.
    if (text == nullptr || size == 0) return kResultOk;
    // With size 4, "Phaser" comes back as "Pha" and a terminator, still with kResultOk.
    const size_t n = std::min<size_t>(size - 1, entry->text.size());
    std::copy_n(entry->text.data(), n, text);
    text[n] = 0;
    return kResultOk;
}

tresult AudioAttributeList::setBinary(const char* key, const void* data, uint32_t size) {
    if (key == nullptr) return kInvalidArgument;
    Entry& entry = replace(key, Type::Binary);
    if (data != nullptr) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        entry.bytes.assign(bytes, bytes + size);
    }
    return kResultOk;
}

tresult AudioAttributeList::getBinary(const char* key, const void*& data, uint32_t& size) {
    const Entry* entry = find(key);
    if (entry == nullptr || entry->type != Type::Binary) {
        size = 0;
        return kResultFalse;
    }
    // Points into the entry: setting the same key again or destroying the list invalidates it.
    data = entry->bytes.data();
    size = uint32_t(entry->bytes.size());
    return kResultOk;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
