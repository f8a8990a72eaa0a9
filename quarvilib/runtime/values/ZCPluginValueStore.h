#pragma once
// An algorithm's plug-in value store: typed values by key, read from the host's threads while
// the creating thread may still add keys, so every access holds the store's reader-writer lock.

#include <cstddef>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "quarvilib/foundation/utils/ZCKeyValue.h"

namespace qrQuarviV12_6_0_140 {

/** Bound variables are read under the lock, so that a variable unbound (Unbind) is never read
    afterwards; callables run on a copy outside it, so that they may use the store themselves. */
class ZCPluginValueStore {
public:
    /** Creates the key when missing; a scalar or a pointer to a variable (not owned). */
    template <typename T> void Set(const char* key, T value) {
        std::unique_lock lock(fLock);
        fValues[key].Set(value);
    }
    template <typename T> void SetCallable(const char* key, std::function<T()> callable) {
        std::unique_lock lock(fLock);
        fValues[key].SetCallable(std::move(callable));
    }
    void SetText(const char* key, const char* text);
    /** The key's item back to no value; a missing key stays missing. */
    void Unbind(const char* key);

    /** `fallback` for a missing key; else the item's value of type T (0 for another kind). */
    template <typename T> T Get(const char* key, T fallback) const {
        T value = fallback;
        read(key, [&](const ValueItem& item) { value = item.Get<T>(); });
        return value;
    }
    /** The item's text form (valid until the next text request on it), or `fallback`. */
    const char* GetText(const char* key, const char* fallback);
    bool Has(const char* key) const;
    /** Replaces `text` by the item's text form; false, `text` untouched, for a missing key. */
    bool GetText(const char* key, ZCFixedStringBase& text) const;
    /** Writes the item's byte form when its size is at most `size`; else false. */
    bool GetBinary(const char* key, void* destination, std::size_t size) const;
    /** The item of the key (created without a value when missing) takes the bytes by its kind. */
    void SetBinary(const char* key, const void* data, std::size_t size);
    /** [[key, type name, text form]...] in key order, callables without a text form (not run);
        pretty-printed with indentation 0. */
    std::string DumpJSON() const;

private:
    /** Calls `apply` with the key's item; false for a missing key. */
    template <typename Apply> bool read(const char* key, Apply&& apply) const {
        std::shared_lock lock(fLock);
        const ValueItem* item = fValues.find(key);
        if (item == nullptr) return false;
        if (!item->IsCallable()) {
            apply(*item);
            return true;
        }
        const ValueItem callable(*item);
        lock.unlock();
        apply(callable);
        return true;
    }

    mutable std::shared_mutex fLock;
    ZCKeyValue fValues;
};

} // namespace qrQuarviV12_6_0_140
