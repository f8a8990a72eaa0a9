#pragma once
// The undoable change of one value of a document: its bypass mask, a destination, a MIDI source,
// a send, a key or velocity range. Bypass masks and wavetable sets merge later changes.

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "brimvale/base/FUnknown.h"
#include "sonvar/assignments/SelectiveExecutor.h"

namespace Sonvar {

class IBusDoc;
class IMidiModuleDoc;
class IWavetableSetDoc;

/** Holds the document and both values (document values with a reference each). The first do
    step keeps the value in force; do and redo set the new value, undo the kept one. */
template <class T> class ValueExecutor final : public SelectiveExecutor {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<bool(T)>;

    ValueExecutor(Brimvale::FUnknown* doc, Getter get, Setter set, T value, const Brimvale::String& title,
                  int32_t undoContextValue)
        : doc_(doc), get_(std::move(get)), set_(std::move(set)), new_(value) {
        doc_->retain();
        hold(new_);
        contextValue = undoContextValue;
        setTitle(title);
    }
    ~ValueExecutor() override {
        drop(new_);
        if (prepared_) drop(old_);
        doc_->release();
    }
    ValueExecutor(const ValueExecutor&) = delete;
    ValueExecutor& operator=(const ValueExecutor&) = delete;

    bool doStep() override {
        if (!prepared_) {
            old_ = get_();
            hold(old_);
            prepared_ = true;
        }
        return set_(new_);
    }
    bool undoStep() override { return set_(old_); }
    bool redoStep() override { return set_(new_); }

    /** Lets the executor absorb later changes of the same document's value. */
    void setMergeable() { mergeable_ = true; }
    /** A mergeable executor takes the new value of a later, unrecorded one of its own kind and
        document, keeping its own old value: 1; else 0. */
    int32_t merge(Brimvale::IActionTarget* other) override {
        auto* later = dynamic_cast<ValueExecutor*>(other);
        if (!mergeable_ || later == nullptr || later == this || !later->mergeable_ || later->doc_ != doc_ ||
            later->isClosed())
            return 0;
        hold(later->new_);
        drop(new_);
        new_ = later->new_;
        return 1;
    }

private:
    static void hold(T& value) {
        if constexpr (std::is_pointer_v<T>) {
            if (value != nullptr) value->retain();
        }
    }
    static void drop(T& value) {
        if constexpr (std::is_pointer_v<T>) {
            if (value != nullptr) value->release();
        }
    }

    Brimvale::FUnknown* doc_;
    Getter get_;
    Setter set_;
    T new_;
    T old_{};
    bool prepared_ = false;
    bool mergeable_ = false;
};

/** A key or velocity range (low, high). */
using ValueRange = std::pair<int32_t, int32_t>;

template <class T> using set1Executer = ValueExecutor<T>;
using setAudioDestExecuter = ValueExecutor<IBusDoc*>;
/** The getter and setter bind the send index. */
using setAudioDestIdxExecuter = ValueExecutor<IBusDoc*>;
using setMidiSourceExecuter = ValueExecutor<IMidiModuleDoc*>;
using setKeyRangeExecuter = ValueExecutor<ValueRange>;
using setVelRangeExecuter = ValueExecutor<ValueRange>;
using setWavetableSetExecuter = ValueExecutor<IWavetableSetDoc*>;

} // namespace Sonvar
