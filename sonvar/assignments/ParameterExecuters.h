#pragma once
// The undoable parameter writes of the parameter proxy: normalised values, data values and
// strings. Successive changes of one parameter merge into one step that undoes to the value
// from before the first.

#include <cstdint>

#include "sonvar/assignments/SelectiveExecutor.h"

namespace Brimvale {
class IBStream;
}

namespace Sonvar {

class FFBufferStream;
class ModuleController;

/** Holds a reference to the controller it writes; undo context 2. The old value is read by the
    first do step. */
class ParameterExecuter : public SelectiveExecutor {
public:
    static constexpr int32_t kUndoContext = 2;

    ParameterExecuter(ModuleController* controller, int32_t id, const Brimvale::String& title);
    ~ParameterExecuter() override;
    ParameterExecuter(const ParameterExecuter&) = delete;
    ParameterExecuter& operator=(const ParameterExecuter&) = delete;

    bool doStep() override { return storeOldValue() && applyValue(true); }
    bool undoStep() override { return applyValue(false); }
    bool redoStep() override { return applyValue(true); }
    /** No title (0) when the parameter has no definition. */
    int32_t getName(Brimvale::String& out) override;

    /** `other` is not recorded yet and edits the same parameter. */
    bool canMerge(const ParameterExecuter& other) const;
    int32_t parameterId() const { return id_; }

protected:
    virtual bool storeOldValue() = 0;
    /** Writes the new value (`redo`) or the kept old one. */
    virtual bool applyValue(bool redo) = 0;
    /** `other` as this executer's own class when it may be merged, else null. */
    template <class Kind> Kind* mergeable(Brimvale::IActionTarget* other) const {
        auto* kind = dynamic_cast<Kind*>(other);
        return kind != nullptr && kind->controller_ == controller_ && canMerge(*kind) ? kind : nullptr;
    }

    ModuleController* controller_;
    int32_t id_;
};

class ValueParameterExecuter final : public ParameterExecuter {
public:
    ValueParameterExecuter(ModuleController* controller, int32_t id, double value, const Brimvale::String& title);
    /** Takes the later executer's new value. */
    int32_t merge(Brimvale::IActionTarget* other) override;
    double newValue() const { return value_; }

private:
    bool storeOldValue() override;
    bool applyValue(bool redo) override;

    double value_;
    double old_ = 0.0;
};

/** The new bytes are owned for the executer's whole life, so redo does not depend on the
    caller's stream. */
class DataParameterExecuter : public ParameterExecuter {
public:
    /** A copy of `stream` from its start: in one read when the stream tells its size, else in
        blocks of kBlockSize until it delivers nothing. Null (no edit) when the size cannot be
        read or a read fails or comes short. */
    static DataParameterExecuter* fromStream(ModuleController* controller, int32_t id, Brimvale::IBStream* stream,
                                             const Brimvale::String& title);
    static constexpr int32_t kBlockSize = 1024;

    /** Takes over the caller's reference to `value`. */
    DataParameterExecuter(ModuleController* controller, int32_t id, FFBufferStream* value, const Brimvale::String& title);
    ~DataParameterExecuter() override;
    /** Shares the later executer's new bytes. */
    int32_t merge(Brimvale::IActionTarget* other) override;
    const FFBufferStream& newValue() const { return *value_; }

private:
    bool storeOldValue() override;
    bool applyValue(bool redo) override;

    FFBufferStream* value_;
    FFBufferStream* old_ = nullptr;
};

/** A string value: UTF-16 with its terminating zero (2 × length + 2 bytes). */
class StringParameterExecuter final : public DataParameterExecuter {
public:
    StringParameterExecuter(ModuleController* controller, int32_t id, const Brimvale::String& text,
                            const Brimvale::String& title);
    /** The stream of the text's UTF-16 units and a zero unit (the caller's reference). */
    static FFBufferStream* textStream(const Brimvale::String& text);
};

} // namespace Sonvar
