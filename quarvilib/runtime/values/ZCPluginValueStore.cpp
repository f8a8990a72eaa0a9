#include "quarvilib/runtime/values/ZCPluginValueStore.h"

#include <nlohmann/json.hpp>

namespace qrQuarviV12_6_0_140 {

void ZCPluginValueStore::SetText(const char* key, const char* text) {
    std::unique_lock lock(fLock);
    fValues[key].SetText(text);
}

void ZCPluginValueStore::Unbind(const char* key) {
    std::unique_lock lock(fLock);
    if (ValueItem* item = fValues.find(key)) item->Reset();
}

const char* ZCPluginValueStore::GetText(const char* key, const char* fallback) {
    ValueItem::Text text;
    if (!read(key, [&](const ValueItem& item) { item.AppendText(text); })) return fallback;
    std::unique_lock lock(fLock);
    ValueItem* item = fValues.find(key);
    return item != nullptr ? item->KeepTextForm(text) : fallback;
}

bool ZCPluginValueStore::Has(const char* key) const {
    std::shared_lock lock(fLock);
    return fValues.find(key) != nullptr;
}

bool ZCPluginValueStore::GetText(const char* key, ZCFixedStringBase& text) const {
    return read(key, [&](const ValueItem& item) { item.AppendText(text); });
}

bool ZCPluginValueStore::GetBinary(const char* key, void* destination, std::size_t size) const {
    bool fits = false;
    read(key, [&](const ValueItem& item) {
        fits = item.ByteSize() <= size;
        if (fits) item.CopyBytes(destination);
    });
    return fits;
}

void ZCPluginValueStore::SetBinary(const char* key, const void* data, std::size_t size) {
    std::unique_lock lock(fLock);
    fValues[key].WriteBytes(data, size);
}

std::string ZCPluginValueStore::DumpJSON() const {
    nlohmann::json dump = nlohmann::json::array();
    std::shared_lock lock(fLock);
    for (const auto& [key, item] : fValues) {
        nlohmann::json entry = {key.c_str(), item.TypeName()};
        if (!item.IsCallable()) {
            ValueItem::Text text;
            item.AppendText(text);
            entry.push_back(text.c_str());
        }
        dump.push_back(std::move(entry));
    }
    return dump.dump(0, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace qrQuarviV12_6_0_140
