#pragma once
// The pattern items every algorithm registers: parameter properties, GUI values and the
// real-world-to-state conversion of an automation control.
// Built on the main thread; read from the host's threads.

#include "quarvilib/runtime/values/ZCExportItemPattern.h"

namespace qrQuarviV12_6_0_140 {

class cALGORITHM;
class ZCPluginValueGUI;

/** "param:<index>:<property>": text reads of a parameter's properties; byte size 0. */
class ZCExportItem_Params final : public ZCExportItemPattern {
public:
    explicit ZCExportItem_Params(cALGORITHM& algorithm);

    void to_fixed_string(const char* key, ZCFixedStringBase& text) const override;
    /** "d" for "realworld", null otherwise. */
    const char* type_name(const char* key) const override;
    void copy_value(const char*, void*, std::size_t) const override {}
    std::size_t value_size(const char*) const override { return 0; }
    void pattern_regex(ZCFixedStringBase& text) const override;

private:
    cALGORITHM& fAlgorithm;
};

/** "GUI:get_value:<command>:<GUI name>:<data>": text reads append the key, ":" and the value;
    byte reads write the value alone. */
class ZCExportItem_GetValueFromGui final : public ZCExportItemPattern {
public:
    explicit ZCExportItem_GetValueFromGui(cALGORITHM& algorithm);

    void to_fixed_string(const char* key, ZCFixedStringBase& text) const override;
    const char* type_name(const char* key) const override;
    void copy_value(const char* key, void* destination, std::size_t size) const override;
    std::size_t value_size(const char* key) const override;
    void pattern_regex(ZCFixedStringBase& text) const override;

private:
    enum class Command { scalingFactor, limitRect, toolbarUnderPoint, insideWhichControl, controlSelected, other };
    struct Request;
    /** False when the key does not match. */
    bool parse(const char* key, Request& request) const;
    /** Calls `write` with the value for the request's GUI (held bound meanwhile); nothing
        without that GUI or value. */
    template <typename Write> void withValue(const Request& request, Write&& write) const;

    cALGORITHM& fAlgorithm;
    std::regex fPoint;
};

/** "GUI:control:realworld_to_state:<control>:<value>": the state of the control's lead
    parameter for the real-world value, -1 without such a control. */
class ZCExportItem_ControlRealWorldToState final : public ZCExportItemPattern {
public:
    explicit ZCExportItem_ControlRealWorldToState(cALGORITHM& algorithm);

    void to_fixed_string(const char* key, ZCFixedStringBase& text) const override;
    const char* type_name(const char*) const override { return "d"; }
    void copy_value(const char* key, void* destination, std::size_t size) const override;
    std::size_t value_size(const char*) const override { return sizeof(double); }
    void pattern_regex(ZCFixedStringBase& text) const override;

private:
    /** False when the key does not match. */
    bool state(const char* key, double& result) const;
    cALGORITHM& fAlgorithm;
};

} // namespace qrQuarviV12_6_0_140
