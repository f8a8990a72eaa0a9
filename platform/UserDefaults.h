#pragma once
// The app's settings store: registered defaults, typed get and set, kept as an XML
// property list in Library/Preferences and written atomically.

#include <filesystem>
#include <mutex>
#include <string>

#include "platform/PropertyList.h"

namespace platform {

class UserDefaults final {
public:
    /** The app's store, in Library/Preferences of the app's home. */
    static UserDefaults& standard();
    /** A store kept in `file` (tests); reads it when it exists. */
    explicit UserDefaults(std::filesystem::path file);

    /** Defaults answer for keys that were never set. Booleans may be given as "YES"/"NO". */
    void registerDefaults(const PropertyList::Dictionary& defaults);

    /** An absent unregistered key reads NO, 0 or empty. Strings "YES"/"NO" and numbers
        convert to bool and int as the other getters expect. */
    bool boolForKey(const std::string& key) const;
    int64_t integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    float floatForKey(const std::string& key) const;
    std::string stringForKey(const std::string& key) const;
    PropertyList::Dictionary dictionaryForKey(const std::string& key) const;
    /** The stored or registered value; None when neither exists. */
    PropertyList objectForKey(const std::string& key) const;

    void setBool(const std::string& key, bool value);
    void setInteger(const std::string& key, int64_t value);
    void setDouble(const std::string& key, double value);
    void setString(const std::string& key, const std::string& value);
    void setObject(const std::string& key, PropertyList value);
    void removeObject(const std::string& key);

    /** Writes pending changes to disk; answers whether the file is up to date. */
    bool synchronize();

    const std::filesystem::path& file() const { return file_; }
    /** Where a settings file that was refused at creation went (the store then starts with
        the defaults): a copy of a damaged one, or anything but a small regular file (a FIFO,
        a folder, a link, an outsized file) set aside unread; empty when the file was read or
        missing. */
    const std::filesystem::path& damagedCopy() const { return damagedCopy_; }
    /** A settings file lay there at creation and was refused, kept aside or not: the store
        started with the defaults. */
    bool refusedAtCreation() const { return refusedAtCreation_; }

private:
    PropertyList lookup(const std::string& key) const;
    void store(const std::string& key, PropertyList value);

    std::filesystem::path file_;
    std::filesystem::path damagedCopy_;
    bool refusedAtCreation_ = false;
    std::mutex writeMutex_;    // one write of the file at a time, in the order of the calls
    mutable std::mutex mutex_; // guards values_, defaults_, dirty_
    PropertyList::Dictionary values_;
    PropertyList::Dictionary defaults_;
    bool dirty_ = false;
};

} // namespace platform
