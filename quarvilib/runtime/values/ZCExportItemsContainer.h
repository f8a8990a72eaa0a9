#pragma once
// The registry of an algorithm's export items: read and write items by key, pattern items by
// name, and the generic pair under "__generic__" that answers every other key. The shell reads
// it from its threads, so the maps are guarded by a reader-writer lock; items are called with
// the lock released (they may read the container themselves).

#include <cstddef>
#include <map>
#include <memory>
#include <shared_mutex>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/runtime/values/ZCExportItemBase.h"

namespace qrQuarviV12_6_0_140 {

class ZCExportItemPattern;

class ZCExportItemsContainer {
public:
    using Key = ZCFixedString<63>;
    using Item = std::shared_ptr<ZCExportItemBase>;
    using Pattern = std::shared_ptr<ZCExportItemPattern>;
    static constexpr const char* kGenericKey = "__generic__";

    /** Registers the listings "plugin_value:keys" and "plugin_value:patterns". */
    ZCExportItemsContainer();

    /** Replaces the key's read item (null included) and, when given, its write item. */
    void add_item(const char* key, Item read, Item write = nullptr);
    /** The same under "__generic__"; both maps get an entry. */
    void add_generic_item(Item read, Item write);
    void add_item_pattern(const char* name, Pattern pattern);
    void remove_item(const char* key);
    void remove_item_pattern(const char* name);

    /** In the read map, or exactly a pattern's name. */
    bool is_item_supported(const char* key) const;
    /** The key's own read item, else the first pattern (by name) found in the key, else the
        generic one; null for none. */
    Item get_item(const char* key) const;
    /** The key's write item, else the generic one; null for none. */
    Item get_set_item(const char* key) const;

    /** Appends the text form; eValueNotFound when no item answers. */
    int get_value_str(const char* key, ZCFixedStringBase& text) const;
    /** eValueWrongSize unless `size` is the item's byte size. */
    int get_value_binary(const char* key, void* destination, std::size_t size) const;
    int get_value_info(const char* key, ZCFixedStringBase& typeName, std::size_t& size) const;
    int set_value_binary(const char* key, const void* data, std::size_t size);
    int set_value_str(const char* key, const char* text);

    /** Every read key in byte order, each with a line feed; then per pattern its name, ": ",
        its description and a line feed. */
    void AppendListing(ZCFixedStringBase& text) const;

private:
    mutable std::shared_mutex fLock;
    std::map<Key, Item> fReadItems;
    std::map<Key, Item> fWriteItems;
    std::map<Key, Pattern> fPatterns;
};

/** The listing of the container's keys and patterns. */
class ZCExportItem_keys final : public ZCExportItemBase {
public:
    using Record = ZCFixedString<511>;
    explicit ZCExportItem_keys(const ZCExportItemsContainer& container) : fContainer(container) {}

    void to_fixed_string(const char*, ZCFixedStringBase& text) const override { fContainer.AppendListing(text); }
    const char* type_name(const char*) const override;
    /** An empty record's byte form. */
    void copy_value(const char*, void* destination, std::size_t) const override;
    std::size_t value_size(const char*) const override { return sizeof(Record); }

private:
    const ZCExportItemsContainer& fContainer;
};

} // namespace qrQuarviV12_6_0_140
