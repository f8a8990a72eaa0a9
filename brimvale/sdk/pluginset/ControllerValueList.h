#pragma once
// A controller's binding values, sorted by parameter id.

#include <string>
#include <vector>

#include "brimvale/sdk/Kmx.h"

namespace Brimvale::Binding {
class IValue2;
}
namespace Brimvale::Kmx {
class IHostClasses;
class IPlugController;
} // namespace Brimvale::Kmx

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** One value per parameter, made through the host's class factory, each plugged into the
    controller under its id and kept in ascending id order with a title. Controller thread only. */
class ControllerValueList final {
public:
    // Automatable and wrap-around flags of the values.
    static constexpr int32_t kAutomatableFlag = 1;
    static constexpr int32_t kWrapFlag = 16;

    /** Keeps one reference to `hostClasses`; `owner` (not owned) may be set later. */
    ControllerValueList(IHostClasses* hostClasses, IPlugController* owner);
    /** Releases every value, the last first. */
    ~ControllerValueList();
    ControllerValueList(const ControllerValueList&) = delete;
    ControllerValueList& operator=(const ControllerValueList&) = delete;

    void setOwner(IPlugController* owner) { owner_ = owner; }

    /** Takes over the caller's reference; plugs the value into the owner under `id`. */
    bool registerValue(Binding::IValue2* value, int32_t id, const char* title);
    /** An on/off value. Null without a factory or when it refuses. */
    Binding::IValue2* addValue(int32_t id, const char* title, bool on, bool automatable, float defaultValue);
    Binding::IValue2* addIntValue(int32_t id, const char* title, int32_t minimum, int32_t maximum,
                                  int32_t defaultValue, bool automatable, bool wrap);
    Binding::IValue2* addFloatValue(int32_t id, const char* title, int32_t precision, bool automatable, bool wrap,
                                    float minimum, float maximum, float defaultValue);
    /** `texts` is a null-terminated array; an index of -1 shows the first text and sets no default. */
    Binding::IValue2* addStringListValue(int32_t id, const char* title, const char* const* texts, int32_t index,
                                         bool automatable, float defaultValue);
    /** Range, value (silently), precision when not negative, default and flags. */
    static void configureFloatValue(Binding::IValue2* value, int32_t precision, bool automatable, bool wrap,
                                    float minimum, float maximum, float defaultValue);

    /** The value of an id, by an interpolating search that falls back to a full scan. */
    Binding::IValue2* find(int32_t id) const;
    /** Case-sensitive; the first match. */
    Binding::IValue2* findByTitle(const char* title) const;
    Binding::IValue2* at(int32_t index) const;
    const std::string& titleAt(int32_t index) const { return entries_[size_t(index)].title; }
    int32_t count() const { return int32_t(entries_.size()); }

private:
    struct Entry {
        Binding::IValue2* value; // one reference
        std::string title;
        int32_t id; // the value's tag
    };

    Binding::IValue2* make(const FUID& classId) const;
    /** Plugs into the owner and inserts after the last entry with a smaller id. */
    Binding::IValue2* insert(Binding::IValue2* value, int32_t id, const char* title);

    IHostClasses* hostClasses_; // one reference
    IPlugController* owner_;
    std::vector<Entry> entries_;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
