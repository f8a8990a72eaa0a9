#pragma once
// The parameters of a document's module controller as the document exposes them: reads go to
// the controller, writes become undoable edits where the document reaches an undo context.

#include <cstdint>

#include "brimvale/base/String.h"
#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Brimvale {
class IBStream;
}

namespace Sonvar {

class ModuleController;
class SelectiveExecuterStack;
class UDataValueBase;
struct ParameterDef;

/** The document that owns a proxy's edits, as far as the proxy needs it.
    Smallest form so far: the undo context its object context reaches (null: the direct road)
    and its name; the document base provides it with the documents. */
class IParameterEditOwner {
public:
    virtual SelectiveExecuterStack* undoContext() = 0;
    virtual Brimvale::String documentName() = 0;

protected:
    ~IParameterEditOwner() = default;
};

class ParameterProxyImp {
public:
    // Write flags (also read from the definitions).
    static constexpr int32_t kReadOnly = 0x2;
    static constexpr int32_t kNoText = 0x400000;
    static constexpr int32_t kNeverRecorded = 0x800000;
    static constexpr int32_t kForcedUnrecorded = 0x1000000;

    /** Takes one reference of `controller` (may be null). */
    explicit ParameterProxyImp(ModuleController* controller);
    ~ParameterProxyImp();
    ParameterProxyImp(const ParameterProxyImp&) = delete;
    ParameterProxyImp& operator=(const ParameterProxyImp&) = delete;

    ModuleController* getModuleController() const { return controller_; }
    /** Retains the new controller; the old one loses its owner and is released. */
    void setModuleController(ModuleController* controller);
    int32_t parameterCount() const;
    int32_t getParameterIndex(int32_t id) const;
    const ParameterDef* findParameterDef(int32_t id) const;
    const ParameterDef* getParameterDef(int32_t index) const;
    /** Without a controller: -1. */
    int32_t describeParameter(int32_t index, Brimvale::Kmx::ParameterInfo& info) const;
    /** The controller's text of `value` (at most 127 units), or -1 without a controller. */
    int32_t valueToText(int32_t id, Brimvale::String& out, double value) const;
    int32_t textToValue(int32_t id, const char16_t* text, double& value) const;
    double toPlainValue(int32_t id, double value) const;
    double toNormalizedValue(int32_t id, double plain) const;
    double normalizedValue(int32_t id) const;
    /** A live value refreshed from connected processor `peer` first. */
    double normalizedValueAt(int32_t id, int32_t peer) const;
    double getParamPlain(int32_t id) const;
    int32_t getParamData(int32_t id, Brimvale::IBStream* stream) const;
    int32_t getParamDataAt(int32_t id, Brimvale::IBStream* stream, int32_t peer) const;
    /** The data as zero-terminated UTF-16 text: 0, else -1. */
    int32_t getParamString(int32_t id, Brimvale::String& out) const;
    /** A data parameter's text is its value object's text (filled from processor 0 for a live
        one); without a value object, its string. Other parameters: the controller's text. */
    int32_t getParamText(int32_t id, Brimvale::String& out) const;

    // Writes: -1 for an unknown id or a read-only parameter; through `proxy`'s undo context
    // unless the flags keep the write unrecorded.
    int32_t setNormalizedValue(IParameterEditOwner* proxy, int32_t id, int32_t flags, double value);
    int32_t setParamPlain(IParameterEditOwner* proxy, int32_t id, int32_t flags, double plain);
    int32_t setParamData(IParameterEditOwner* proxy, int32_t id, Brimvale::IBStream* stream, int32_t flags);
    int32_t setParamString(IParameterEditOwner* proxy, int32_t id, const Brimvale::String& text, int32_t flags);
    /** A data parameter's value object parses the text and is written back as data (0 whatever
        that write answers); without a value object the text is set as its string. */
    int32_t setParamText(IParameterEditOwner* proxy, int32_t id, const Brimvale::String& text);

    /** The definition whose key equals `key` ignoring case, searched from the end. */
    const ParameterDef* findParameterDefByKey(const char* key) const;

private:
    /** The definition check: the table index, -1 when refused; `flags` gains the definition's. */
    int32_t writableIndex(int32_t id, int32_t& flags) const;
    SelectiveExecuterStack* recordingContext(IParameterEditOwner* proxy, int32_t flags) const;
    Brimvale::String editTitle(IParameterEditOwner* proxy, int32_t index) const;
    int32_t textIndex(int32_t id) const;
    /** The value object takes the parameter's current data as the controller answers it for
        processor `peer`, and announces the change. */
    void fillValueObject(UDataValueBase& value, int32_t id, int32_t peer) const;

    ModuleController* controller_;
};

/** Copies the selected parameters of `source` into `target` as one undo step. Each list is
    -1-terminated or null; a parameter is skipped when excluded by group or id, else copied when
    no include list is given or when included by group or id. True when every write succeeded. */
bool copyParameters(ParameterProxyImp& source, ParameterProxyImp& target, IParameterEditOwner* targetOwner,
                    SelectiveExecuterStack* undo, const int32_t* excludedGroups, const int32_t* excludedIds,
                    const int32_t* includedGroups, const int32_t* includedIds);

} // namespace Sonvar
