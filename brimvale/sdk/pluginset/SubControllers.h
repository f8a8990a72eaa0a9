#pragma once
// Named parts of a controller whose editor is split.

#include <string>
#include <utility>
#include <vector>

#include "brimvale/sdk/Kmx.h"

namespace Brimvale::Binding {
class IValue2;
}
namespace Brimvale::Kmx {
class IEditHandler;
}

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

class EditController2;

/** Sub-controllers by name (the first 64 bytes), in the order added; owns one reference each.
    Controller thread only. */
class SubControllers {
public:
    static constexpr size_t kKeyBytes = 64;

    SubControllers() = default;
    ~SubControllers();
    SubControllers(const SubControllers&) = delete;
    SubControllers& operator=(const SubControllers&) = delete;

    /** Takes over the caller's reference; a name already present keeps its first controller (the
        new one is released). Answers true. */
    bool add(const char* name, EditController2* controller);
    /** Null when the name is not listed. */
    EditController2* find(const char* name) const;
    /** Terminates and releases every sub-controller, then empties the list. */
    void terminateAll();
    void setEditHandlerForAll(IEditHandler* handler);
    /** 1 when a sub-controller with a value for the value's tag took the change; else 0. */
    int32_t dispatchValueChange(Binding::IValue2* value);
    int32_t count() const { return int32_t(entries.size()); }

private:
    static std::string keyOf(const char* name);

    std::vector<std::pair<std::string, EditController2*>> entries;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
