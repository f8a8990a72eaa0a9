/*
 * Takes a copy's file name apart from the right (extension, redo suffix, bracket, digits, base)
 * and joins the same pieces again, so a name that parse() accepts is rebuilt exactly.
 */
#include "Model/Project/AudioCopyName.h"

#include <charconv>
#include <string_view>

namespace tonaro {

namespace {

constexpr std::string_view kInfix = " Backup (";
constexpr std::string_view kRedoSuffix = "_RE";
constexpr std::string_view kExtension = ".wav";
// Nine digits reach 999999999 at most, which fits uint32_t, so the number cannot overflow.
constexpr size_t kMaxStepDigits = 9;

} // namespace

std::optional<AudioCopyName> AudioCopyName::parse(const std::string& fileName) {
    std::string_view name(fileName);
    if (!name.ends_with(kExtension)) return std::nullopt;
    name.remove_suffix(kExtension.size());
    AudioCopyName copy;
    if (name.ends_with(kRedoSuffix)) {
        copy.redo = true;
        name.remove_suffix(kRedoSuffix.size());
    }
    if (!name.ends_with(')')) return std::nullopt;
    name.remove_suffix(1);
    // The last " Backup (" is the copy's own; a base may hold the words itself.
    const size_t infix = name.rfind(kInfix);
    if (infix == std::string_view::npos || infix == 0) return std::nullopt;
    const std::string_view digits = name.substr(infix + kInfix.size());
    // Refusing a leading zero also keeps out step 0 and a second spelling such as "(02)".
    if (digits.empty() || digits.size() > kMaxStepDigits || digits.front() == '0') return std::nullopt;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), copy.step);
    // from_chars stops at the first character that is no digit: "1x" reads as 1, and only the end
    // check refuses it.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    copy.base = std::string(name.substr(0, infix));
    return copy;
}

std::string AudioCopyName::fileName() const {
    return base + std::string(kInfix) + std::to_string(step) + ")" + (redo ? std::string(kRedoSuffix) : "") +
           std::string(kExtension);
}

} // namespace tonaro
