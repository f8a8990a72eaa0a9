// Property lists in both forms, and the settings store and undo tables that keep them.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tonaro;
    if (const auto value = platform::PropertyList::parse(std::span(data, size))) {
        platform::PropertyList::parseXml(value->toXml());
        platform::PropertyList::parseBinary(value->toBinary());
    }
    const auto path = fuzz::writeInput(data, size, "settings.plist");
    platform::UserDefaults settings(path);
    settings.stringForKey("lastProject");
    return 0;
}
