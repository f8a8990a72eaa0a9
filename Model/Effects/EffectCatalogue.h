#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <typeinfo>

namespace tonaro {

class SNEffectTemplate;

/** Every effect class of the app: its type id (what getId answers and preset files
    store), the code the project file stores it under, its display name (a key of the
    localised strings, also the name of its preset folder) and how to make one. */
class EffectCatalogue final {
public:
    struct Entry {
        const std::type_info& type;
        const char* className;
        /** 0 for the hosted and inter-app effects, whose id is their node's. */
        uint32_t typeId;
        uint16_t projectCode;
        const char* displayName;
        std::shared_ptr<SNEffectTemplate> (*make)();
    };

    static constexpr uint16_t kInterAppCode = 13;
    static constexpr uint16_t kAudioUnitCode = 28;
    static constexpr uint16_t kLastProjectCode = 31;

    static std::span<const Entry> entries();
    /** The entry of the exact class; nullptr for others (the base included). */
    static const Entry* entryOf(const std::type_info& type);
    static const Entry* entryOf(const SNEffectTemplate& effect);
    static const Entry* entryForClassName(const std::string& className);
    static const Entry* entryForProjectCode(uint16_t code);
    /** A new effect of the stored code with its init defaults; nullptr for unknown codes. */
    static std::shared_ptr<SNEffectTemplate> makeForProjectCode(uint16_t code);
};

} // namespace tonaro
