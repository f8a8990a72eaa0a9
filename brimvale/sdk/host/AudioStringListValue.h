#pragma once

#include <string>
#include <vector>

#include "brimvale/base/Binding/IStringList.h"
#include "brimvale/sdk/host/AudioIntValue.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** An integer selection among a list of texts kept by the caller (a null-terminated array of
    8-bit texts, not owned). Through IStringList the texts are read and handed out as UTF-16;
    the list's other IStringList slots do nothing and answer 0. */
class AudioStringListValue final : public AudioIntValue, public Binding::IStringList {
    BRIMVALE_CLASS(AudioStringListValue, AudioIntValue)
public:
    static constexpr FUID kClassId{0x8D677DAE, 0x0D250921, 0x2F35AB32, 0x79E6CD77};

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(AudioIntValue)

    /** Keeps the array; range 0..count - 1 (with no texts the maximum stays). */
    void setStrings(const char* const* texts);
    /** Null for a negative index, without texts or beyond the maximum. */
    const char* stringAt(int32_t index);
    /** The maximum + 1. */
    int32_t stringCount();

    // IStringList
    void addString(const char16_t*) override {}
    /** As setStrings, with the UTF-16 texts converted to UTF-8 copies that the value keeps. */
    void addStrings(const char16_t** texts) override;
    bool setStringAt(int32_t, const char16_t*) override { return false; }
    const char16_t* getStringAt(int32_t index) override;
    void removeAll() override {}
    bool removeAt(int32_t) override { return false; }
    int32_t getCount() override { return stringCount(); }
    bool contains(const char16_t*) override { return false; }

private:
    const char* const* texts_ = nullptr;
    std::vector<std::string> ownTexts_;         // texts given as UTF-16
    std::vector<const char*> ownTextPointers_;  // into ownTexts_, null-terminated
    std::vector<std::u16string> wideTexts_;     // texts_ widened, for getStringAt
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
