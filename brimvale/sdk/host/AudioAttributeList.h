#pragma once

#include <map>
#include <string>
#include <vector>

#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/kmx/LightObject.h"
#include "brimvale/sdk/host/IAttributeList.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** The host's light attribute list of a message: values by 8-bit key, each key holding one value.
    Reference counted, not an FObject; one thread fills it before handing it on. */
class AudioAttributeList final : public LightObject<IAttributeList> {
public:
    AudioAttributeList() = default;

    tresult setInt(const char* key, int64_t value) override;
    /** Any stored value answers its eight bytes: the type is not consulted. */
    tresult getInt(const char* key, int64_t& value) override;
    tresult setFloat(const char* key, double value) override;
    tresult getFloat(const char* key, double& value) override;
    tresult setString(const char* key, const char16_t* text) override;
    /** `size` counts units. Copies at most size - 1 units and a terminator, so the text stays
        terminated; 1 unless the key holds a text. */
    tresult getString(const char* key, char16_t* text, uint32_t size) override;
    tresult setBinary(const char* key, const void* data, uint32_t size) override;
    /** Size 0 and 1 unless the key holds a block. */
    tresult getBinary(const char* key, const void*& data, uint32_t& size) override;

private:
    enum class Type : int32_t { Integer = 0, Float = 1, Text = 2, Binary = 3 };
    struct Entry {
        Type type = Type::Integer;
        union {
            int64_t integer = 0;
            double number;
        };
        std::u16string text;
        std::vector<uint8_t> bytes;
    };

    ~AudioAttributeList() override = default;
    Entry& replace(const char* key, Type type);
    const Entry* find(const char* key) const;

    std::map<std::string, Entry> entries_;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
