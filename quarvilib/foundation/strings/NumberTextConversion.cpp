#include "quarvilib/foundation/strings/NumberTextConversion.h"

#include <cstring>
#include <locale>
#include <sstream>
#include <vector>

#include "quarvilib/foundation/errors/CatchErrorCodes.h"

namespace qrQuarviV12_6_0_140 {

template <typename T>
int ConvertStringWithNumbersToBinaryInMemObj(const char* text, Utils::ZCStMemObj& memory) {
    return CatchErrorCodes([&] {
        std::vector<T> values;
        if (text) {
            std::istringstream numbers{std::string(text)};
            numbers.imbue(std::locale::classic());
            for (T value; numbers >> value;)
                values.push_back(value);
        }
        return memory.Assign(values.data(), values.size() * sizeof(T));
    });
}

template <typename T>
int ConvertBinaryNumbersInMemObjToString(const Utils::ZCStConstMemObj& memory, std::string& text) {
    return CatchErrorCodes([&] {
        std::ostringstream lines;
        lines.imbue(std::locale::classic());
        const auto* bytes = static_cast<const char*>(memory.GetPtr());
        const std::size_t count = memory.Empty() ? 0 : memory.GetPtrSize() / sizeof(T);
        for (std::size_t i = 0; i < count; ++i) {
            T value;
            std::memcpy(&value, bytes + i * sizeof(T), sizeof(T));
            lines << value << '\n';
        }
        text = lines.str(); // assigned whole, so `text` stays as it was when this throws
        return int(eNoErr);
    });
}

template int ConvertStringWithNumbersToBinaryInMemObj<double>(const char*, Utils::ZCStMemObj&);
template int ConvertStringWithNumbersToBinaryInMemObj<float>(const char*, Utils::ZCStMemObj&);
template int ConvertStringWithNumbersToBinaryInMemObj<int>(const char*, Utils::ZCStMemObj&);
template int ConvertBinaryNumbersInMemObjToString<double>(const Utils::ZCStConstMemObj&, std::string&);
template int ConvertBinaryNumbersInMemObjToString<float>(const Utils::ZCStConstMemObj&, std::string&);
template int ConvertBinaryNumbersInMemObjToString<int>(const Utils::ZCStConstMemObj&, std::string&);

} // namespace qrQuarviV12_6_0_140
