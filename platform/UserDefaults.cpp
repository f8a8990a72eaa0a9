/*
 * Keeps settings in memory over a property list file. The constructor loads the file or starts
 * empty, getters go through lookup() and convert what they find, and setters go through store(),
 * which marks the store dirty. Nothing reaches the disk until synchronize() is called. mutex_
 * guards the values and the dirty flag, while writeMutex_ puts whole saves in sequence; where both
 * are needed, writeMutex_ is taken first.
 */
#include "platform/UserDefaults.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <system_error>

#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace platform {
namespace {

// Far above what the settings hold; a longer file is no settings file and is not read.
constexpr std::size_t kMaxSettingsBytes = std::size_t(8) << 20;

// "YES", "true", "y"... read as true; other strings by their leading number.
bool boolFromString(const std::string& s) {
    if (s.empty()) return false;
    const char c = s[0];
    if (c == 'Y' || c == 'y' || c == 'T' || c == 't') return true;
    // "NO" has no leading digits and gives 0, so false; "12abc" gives 12, so true.
    return std::strtoll(s.c_str(), nullptr, 10) != 0;
}

int64_t integerFromString(const std::string& s) {
    if (s.empty()) return 0;
    const char c = s[0];
    if (c == 'Y' || c == 'y' || c == 'T' || c == 't') return 1;
    return std::strtoll(s.c_str(), nullptr, 10);
}

// Keeps the fraction that the integer reading drops: "0.5" is 0.5 here but 0 as an integer, and so
// false as a bool.
double doubleFromString(const std::string& s) {
    if (s.empty()) return 0;
    const char c = s[0];
    if (c == 'Y' || c == 'y' || c == 'T' || c == 't') return 1;
    return std::strtod(s.c_str(), nullptr);
}

} // namespace

UserDefaults& UserDefaults::standard() {
    // Allocated once and never deleted, so the store stays usable by code that runs during static
    // destruction. Changes not yet synchronized are not written at exit.
    static UserDefaults* defaults = new UserDefaults(preferencesFolder() / "tonaro.plist");
    return *defaults;
}

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) {
    fs::removeStaleTempFiles(file_);
    const std::optional<std::string> bytes =
        fs::readSmallFileOrSetAside(file_, kMaxSettingsBytes, "settings file", &damagedCopy_);
    if (!bytes) {
        // None at all is a first start; anything that went aside, or stayed, was refused.
        std::error_code ec;
        // symlink_status does not follow a link, so a dangling link still counts as something
        // lying there. The error_code overload keeps a failed query from throwing.
        refusedAtCreation_ =
            !damagedCopy_.empty() || std::filesystem::exists(std::filesystem::symlink_status(file_, ec));
        return;
    }
    // Parsing alone is not enough: a valid list whose root is an array or a string is refused too,
    // since values_ needs keys.
    if (auto stored =
            PropertyList::parse(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
        stored && stored->type() == PropertyList::Type::Dictionary) {
        values_ = stored->asDictionary();
        return;
    }
    refusedAtCreation_ = true;
    damagedCopy_ = fs::keepDamagedCopy(file_);
    std::fprintf(
        stderr, "settings file refused: %s: no property list dictionary; %s, starting with the defaults\n",
        file_.c_str(),
        damagedCopy_.empty() ? "no copy could be kept" : ("kept as " + damagedCopy_.string()).c_str());
}

void UserDefaults::registerDefaults(const PropertyList::Dictionary& defaults) {
    std::lock_guard lock(mutex_);
    // Adds to earlier registrations: a key given again takes the new value and the others stay.
    // Defaults are kept apart from values_, so they are never written to the file.
    for (const auto& [key, value] : defaults)
        defaults_[key] = value;
}

// Returns a copy made under the lock, so callers can convert it without holding mutex_. A stored
// value hides the registered one.
PropertyList UserDefaults::lookup(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (auto it = values_.find(key); it != values_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return {};
}

// A None value removes the key. Removing an absent key or storing an equal value leaves dirty_
// alone, which spares synchronize() a write. The comparison is with stored values only, so setting
// a key to its registered default still stores it.
void UserDefaults::store(const std::string& key, PropertyList value) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (value.isNone()) {
        if (it == values_.end()) return;
        values_.erase(it);
    } else {
        if (it != values_.end() && it->second == value) return;
        values_[key] = std::move(value);
    }
    dirty_ = true;
}

bool UserDefaults::boolForKey(const std::string& key) const {
    const PropertyList v = lookup(key);
    if (v.type() == PropertyList::Type::String) return boolFromString(v.asString());
    return v.asBool(false);
}

int64_t UserDefaults::integerForKey(const std::string& key) const {
    const PropertyList v = lookup(key);
    if (v.type() == PropertyList::Type::String) return integerFromString(v.asString());
    return v.asInteger(0);
}

double UserDefaults::doubleForKey(const std::string& key) const {
    const PropertyList v = lookup(key);
    if (v.type() == PropertyList::Type::String) return doubleFromString(v.asString());
    return v.asReal(0);
}

float UserDefaults::floatForKey(const std::string& key) const {
    // Narrows the double, so digits beyond float precision are lost.
    return float(doubleForKey(key));
}

std::string UserDefaults::stringForKey(const std::string& key) const {
    const PropertyList v = lookup(key);
    switch (v.type()) {
    case PropertyList::Type::String:
        return v.asString();
    case PropertyList::Type::Integer:
        return std::to_string(v.asInteger());
    case PropertyList::Type::Bool:
        return v.asBool() ? "1" : "0";
    case PropertyList::Type::Real: {
        char text[32];
        // 17 significant digits are enough for the text to read back as the same double; 0.1
        // becomes "0.10000000000000001".
        std::snprintf(text, sizeof text, "%.17g", v.asReal());
        return text;
    }
    default:
        return {};
    }
}

PropertyList::Dictionary UserDefaults::dictionaryForKey(const std::string& key) const {
    return lookup(key).asDictionary();
}

PropertyList UserDefaults::objectForKey(const std::string& key) const {
    return lookup(key);
}

void UserDefaults::setBool(const std::string& key, bool value) {
    store(key, PropertyList(value));
}
void UserDefaults::setInteger(const std::string& key, int64_t value) {
    store(key, PropertyList(value));
}
void UserDefaults::setDouble(const std::string& key, double value) {
    store(key, PropertyList(value));
}
void UserDefaults::setString(const std::string& key, const std::string& value) {
    store(key, PropertyList(value));
}
void UserDefaults::setObject(const std::string& key, PropertyList value) {
    store(key, std::move(value));
}
void UserDefaults::removeObject(const std::string& key) {
    // Once the stored value is gone, the registered default answers for the key again.
    store(key, PropertyList());
}

bool UserDefaults::synchronize() {
    // The values are copied under their lock and written after it: a getter on another thread
    // does not wait for the disk.
    std::lock_guard writing(writeMutex_);
    PropertyList::Dictionary values;
    {
        std::lock_guard lock(mutex_);
        // A caller that arrives during another save has waited on writeMutex_, so a clean flag
        // here means that save has finished and not merely begun.
        if (!dirty_) return true;
        values = values_;
        dirty_ = false; // a value set from now on is written by the next call
    }
    fs::createDirectories(file_.parent_path());
    fs::removeStaleTempFiles(file_); // left by a process killed while it saved
    if (PropertyList(std::move(values)).writeAtomically(file_, PropertyList::Format::Xml)) return true;
    std::lock_guard lock(mutex_);
    // The flag was cleared before the write, so a failed save must set it again, or the next call
    // would report success without writing. That next call copies all values afresh, including
    // those set in between.
    dirty_ = true;
    return false;
}

} // namespace platform
