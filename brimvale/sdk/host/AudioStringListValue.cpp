/*
 * Presents a caller's text array as an integer range and keeps a UTF-16 copy of each text. Texts
 * arriving as UTF-16 are first converted to owned UTF-8 strings and then take the same path
 * through setStrings.
 */
#include "brimvale/sdk/host/AudioStringListValue.h"

#include "brimvale/base/String.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {

constexpr int kUtf8 = 65001;

} // namespace

tresult AudioStringListValue::findInterface(const FUID& iid, void** obj) {
    if (iid == Binding::IStringList::iid) return answerInterface(static_cast<Binding::IStringList*>(this), obj);
    return AudioIntValue::findInterface(iid, obj);
}

void AudioStringListValue::setStrings(const char* const* texts) {
    texts_ = texts;
    wideTexts_.clear();
    int32_t count = 0;
    for (; texts != nullptr && texts[count] != nullptr; ++count) {
        String text(texts[count], kUtf8, -1, true);
        text.toWideString(kUtf8);
        wideTexts_.emplace_back(text.text16());
    }
    minimum_ = 0.0f;
    // Three texts give the range 0..2; the current value is not clamped to it.
    if (count >= 1) maximum_ = float(count - 1);
}

const char* AudioStringListValue::stringAt(int32_t index) {
    if (index < 0 || texts_ == nullptr || index > getMax()) return nullptr;
    return texts_[index];
}

int32_t AudioStringListValue::stringCount() {
    // Follows the maximum rather than the array: a maximum of 2 answers 3.
    return getMax() + 1;
}

void AudioStringListValue::addStrings(const char16_t** texts) {
    ownTexts_.clear();
    ownTextPointers_.clear();
    for (int32_t i = 0; texts != nullptr && texts[i] != nullptr; ++i) {
        String text(texts[i]);
        text.toMultiByte(kUtf8);
        ownTexts_.emplace_back(text.text8());
    }
    // Pointers are collected only once ownTexts_ is complete, since its growth can move the
    // strings and invalidate earlier c_str results.
    for (const std::string& text : ownTexts_)
        ownTextPointers_.push_back(text.c_str());
    // setStrings finds the end of the array by this null.
    ownTextPointers_.push_back(nullptr);
    setStrings(ownTextPointers_.data());
}

const char16_t* AudioStringListValue::getStringAt(int32_t index) {
    if (stringAt(index) == nullptr || size_t(index) >= wideTexts_.size()) return nullptr;
    return wideTexts_[size_t(index)].c_str();
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
