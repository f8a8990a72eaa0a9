#pragma once
// Property-list values (dictionary, array, string, integer, real, bool, date, data) with
// their XML and binary forms.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

class PropertyList {
public:
    enum class Type { None, Dictionary, Array, String, Integer, Real, Bool, Date, Data };
    enum class Format { Xml, Binary };
    using Dictionary = std::map<std::string, PropertyList>;
    using Array = std::vector<PropertyList>;
    using Data = std::vector<uint8_t>;
    /** Seconds since 2001-01-01 00:00:00 UTC. */
    struct Date {
        double seconds = 0;
        bool operator==(const Date&) const = default;
    };

    PropertyList() = default;
    PropertyList(Dictionary v) : value_(std::move(v)) {}
    PropertyList(Array v) : value_(std::move(v)) {}
    PropertyList(std::string v) : value_(std::move(v)) {}
    PropertyList(const char* v) : value_(std::string(v)) {}
    PropertyList(int64_t v) : value_(v) {}
    PropertyList(int v) : value_(int64_t(v)) {}
    PropertyList(double v) : value_(v) {}
    PropertyList(bool v) : value_(v) {}
    PropertyList(Date v) : value_(v) {}
    PropertyList(Data v) : value_(std::move(v)) {}

    Type type() const;
    bool isNone() const { return type() == Type::None; }

    /** Typed reads; a value of another type gives the fallback. Integer and real convert
        to each other; a bool reads as 0 or 1. */
    bool asBool(bool fallback = false) const;
    int64_t asInteger(int64_t fallback = 0) const;
    double asReal(double fallback = 0) const;
    std::string asString(const std::string& fallback = {}) const;
    const Dictionary& asDictionary() const;
    const Array& asArray() const;
    const Data& asData() const;
    Date asDate() const;

    /** Dictionary access. `find` answers nullptr when absent or not a dictionary;
        `operator[]` turns a None value into a dictionary. */
    const PropertyList* find(const std::string& key) const;
    PropertyList& operator[](const std::string& key);

    bool operator==(const PropertyList& other) const = default;

    static std::optional<PropertyList> parseXml(std::string_view xml);
    static std::optional<PropertyList> parseBinary(std::span<const uint8_t> bytes);
    /** Either form, told apart by the binary signature. */
    static std::optional<PropertyList> parse(std::span<const uint8_t> bytes);
    static std::optional<PropertyList> readFile(const std::filesystem::path& path);

    std::string toXml() const;
    std::vector<uint8_t> toBinary() const;
    /** Writes to a temporary file beside `path` and renames it over `path`. */
    bool writeAtomically(const std::filesystem::path& path, Format format = Format::Xml) const;

private:
    std::variant<std::monostate, Dictionary, Array, std::string, int64_t, double, bool, Date, Data> value_;
};

} // namespace platform
