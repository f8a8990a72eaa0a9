/*
 * Finds the item that answers a key and passes the request on to it. Value reads and writes look
 * the item up under the lock, then call it through their own shared pointer after the lock is
 * released, so an item removed meanwhile lives until the call ends. Reads can fall back on
 * patterns and then on the generic item, while writes go from the key straight to the generic
 * item.
 */
#include "quarvilib/runtime/values/ZCExportItemsContainer.h"

#include <mutex>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/runtime/values/ZCExportItem.h"
#include "quarvilib/runtime/values/ZCExportItemPattern.h"

namespace qrQuarviV12_6_0_140 {

ZCExportItemsContainer::ZCExportItemsContainer() {
    // Both keys give the same full listing. The items refer back to this container, so they must
    // not be used after it is gone.
    add_item("plugin_value:keys", std::make_shared<ZCExportItem_keys>(*this));
    add_item("plugin_value:patterns", std::make_shared<ZCExportItem_keys>(*this));
}

void ZCExportItemsContainer::add_item(const char* key, Item read, Item write) {
    const Key name(key);
    std::unique_lock lock(fLock);
    // Registering a key again without a write item drops the old one, and writes to it then go to
    // the generic item.
    fWriteItems.erase(name);
    fReadItems[name] = std::move(read);
    if (write) fWriteItems[name] = std::move(write);
}

void ZCExportItemsContainer::add_generic_item(Item read, Item write) {
    const Key name(kGenericKey);
    std::unique_lock lock(fLock);
    fReadItems[name] = std::move(read);
    fWriteItems[name] = std::move(write);
}

void ZCExportItemsContainer::add_item_pattern(const char* name, Pattern pattern) {
    std::unique_lock lock(fLock);
    fPatterns[Key(name)] = std::move(pattern);
}

void ZCExportItemsContainer::remove_item(const char* key) {
    const Key name(key);
    std::unique_lock lock(fLock);
    fReadItems.erase(name);
    fWriteItems.erase(name);
}

void ZCExportItemsContainer::remove_item_pattern(const char* name) {
    std::unique_lock lock(fLock);
    fPatterns.erase(Key(name));
}

bool ZCExportItemsContainer::is_item_supported(const char* key) const {
    const Key name(key);
    std::shared_lock lock(fLock);
    // Patterns are not matched here, so a key that only a pattern or the generic item answers
    // counts as unsupported.
    return fReadItems.count(name) != 0 || fPatterns.count(name) != 0;
}

ZCExportItemsContainer::Item ZCExportItemsContainer::get_item(const char* key) const {
    std::shared_lock lock(fLock);
    const auto own = fReadItems.find(Key(key));
    if (own == fReadItems.end()) {
        // Patterns get the full key, since a Key holds only 63 characters. A key registered with a
        // null read item skips this search and goes to the generic item.
        for (const auto& [name, pattern] : fPatterns)
            if (pattern && pattern->Matches(key)) return pattern;
    } else if (own->second) {
        return own->second;
    }
    const auto generic = fReadItems.find(Key(kGenericKey));
    return generic != fReadItems.end() ? generic->second : nullptr;
}

ZCExportItemsContainer::Item ZCExportItemsContainer::get_set_item(const char* key) const {
    std::shared_lock lock(fLock);
    if (const auto own = fWriteItems.find(Key(key)); own != fWriteItems.end() && own->second) return own->second;
    const auto generic = fWriteItems.find(Key(kGenericKey));
    return generic != fWriteItems.end() ? generic->second : nullptr;
}

int ZCExportItemsContainer::get_value_str(const char* key, ZCFixedStringBase& text) const {
    const Item item = get_item(key);
    if (!item) return eValueNotFound;
    item->to_fixed_string(key, text);
    return eNoErr;
}

int ZCExportItemsContainer::get_value_binary(const char* key, void* destination, std::size_t size) const {
    const Item item = get_item(key);
    if (!item) return eValueNotFound;
    // Items may ignore `size` and write their full value, so only an exact match may reach
    // copy_value.
    if (size != item->value_size(key)) return eValueWrongSize;
    item->copy_value(key, destination, size);
    return eNoErr;
}

int ZCExportItemsContainer::get_value_info(const char* key, ZCFixedStringBase& typeName, std::size_t& size) const {
    const Item item = get_item(key);
    if (!item) return eValueNotFound;
    typeName = item->type_name(key);
    size = item->value_size(key);
    return eNoErr;
}

int ZCExportItemsContainer::set_value_binary(const char* key, const void* data, std::size_t size) {
    const Item item = get_set_item(key);
    if (!item) return eValueNotFound;
    if (size != item->value_size(key)) return eValueWrongSize;
    item->set_to_alg_function(key, data, size);
    // This says that an item was reached, not that it took the value: read-only items ignore
    // writes.
    return eNoErr;
}

int ZCExportItemsContainer::set_value_str(const char* key, const char* text) {
    const Item item = get_set_item(key);
    if (!item) return eValueNotFound;
    item->set_to_alg_function(key, text, ZCExportItemBase::kTerminatedText);
    return eNoErr;
}

void ZCExportItemsContainer::AppendListing(ZCFixedStringBase& text) const {
    std::shared_lock lock(fLock);
    for (const auto& entry : fReadItems) text << entry.first << '\n';
    for (const auto& [name, pattern] : fPatterns) {
        ZCFixedString<511> description;
        // Called with the lock held, so a pattern's description must not call back into the
        // container.
        if (pattern) pattern->pattern_regex(description);
        text << name << ": " << description << '\n';
    }
}

const char* ZCExportItem_keys::type_name(const char*) const {
    return ExportItems::kTypeName<Record>;
}

void ZCExportItem_keys::copy_value(const char*, void* destination, std::size_t) const {
    // The byte form is 24 + 511 + 1 = 536 bytes with a length of 0; the listing itself is
    // available only as text.
    CopyFixedStringBytes(Record(), destination);
}

} // namespace qrQuarviV12_6_0_140
