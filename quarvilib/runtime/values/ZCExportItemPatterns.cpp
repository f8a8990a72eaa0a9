/*
 * Answers keys that carry their own arguments by parsing the key again on each request. A regular
 * expression splits the key into groups, short terminated copies of them become numbers or names,
 * and the algorithm or one of its GUIs supplies the value. No result is kept between calls, so
 * type, size and bytes for one key are worked out separately and have to agree.
 */
#include "quarvilib/runtime/values/ZCExportItemPatterns.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/runtime/values/ZCPluginValueGUI.h"

namespace qrQuarviV12_6_0_140 {

namespace {

// Used only for the description in pattern_regex. The reads are dispatched by the comparisons in
// to_fixed_string, so a new property has to be added in both places.
constexpr std::array kParamProperties = {"realworld",  "name",      "state",        "reset-state",
                                         "initial-state", "scale-type", "param-type", "num-states",
                                         "value-string",  "label-string", "unit-string"};

/** The group's first `count` characters. */
template <std::size_t N> ZCFixedString<N> GroupText(const std::csub_match& group) {
    ZCFixedString<N> text;
    for (const char* c = group.first; c != group.second; ++c) text << *c;
    return text;
}

/** A decimal index; false when it does not fit in 64 bits. */
bool ParseIndex(const char* digits, unsigned long long& index) {
    // On overflow strtoull returns the largest value, which is also a valid result, so errno tells
    // the two apart. Success leaves errno unchanged, hence the reset beforehand.
    errno = 0;
    index = std::strtoull(digits, nullptr, 10);
    return errno != ERANGE;
}

bool Is(const char* text, const char* name) {
    return std::strcmp(text, name) == 0;
}

// The group is a range inside the key without a terminator of its own, so it is copied before
// strtoll reads it. The cast keeps 16 bits: 300 stays 300, while 40000 becomes -25536.
int16_t Coordinate(const std::csub_match& group) {
    return int16_t(std::strtoll(GroupText<31>(group).c_str(), nullptr, 10));
}

void WriteBool(bool value, void* destination) {
    *static_cast<uint8_t*>(destination) = value ? 1 : 0;
}

} // namespace

// Parameters.

ZCExportItem_Params::ZCExportItem_Params(cALGORITHM& algorithm)
    : ZCExportItemPattern("param:(\\d+):(.+)"), fAlgorithm(algorithm) {}

void ZCExportItem_Params::to_fixed_string(const char* key, ZCFixedStringBase& text) const {
    std::cmatch groups;
    if (!Search(key, groups)) return;
    const ZCFixedString<31> digits = GroupText<31>(groups[1]);
    // The longest known property, "initial-state", has 13 characters, so a longer text cut at 15
    // cannot turn into a known name by accident.
    const ZCFixedString<15> property = GroupText<15>(groups[2]);
    unsigned long long index = 0;
    const unsigned long count = fAlgorithm.GetNumParams();
    // The index has to pass this check before GetParam uses it. With 12 parameters,
    // "param:12:name" appends "param 12 out of range [0, 12)"; the digits are printed as text, so
    // a number too big for 64 bits can be reported too.
    if (!ParseIndex(digits.c_str(), index) || index >= count) {
        text << "param " << digits << " out of range [0, " << count << ")";
        return;
    }
    const sCONTROL_PARAM& param = fAlgorithm.GetParam(index);
    const char* name = property.c_str();
    // A property that equals none of these names appends nothing.
    if (Is(name, "realworld")) text << fAlgorithm.GetParamRealWorld(index);
    else if (Is(name, "state")) text << fAlgorithm.GetParamState(index);
    else if (Is(name, "reset-state")) text << param.dResetState;
    else if (Is(name, "initial-state")) text << param.dInitialState;
    else if (Is(name, "name")) text << param.m_sName;
    else if (Is(name, "scale-type")) text << param.m_scale_type;
    else if (Is(name, "param-type")) text << param.ParamType;
    else if (Is(name, "num-states")) text << fAlgorithm.GetParamNumStates(index);
    else if (Is(name, "value-string")) text << param.mValueString;
    else if (Is(name, "label-string")) param.GetLabelString(text);
    else if (Is(name, "unit-string")) param.GetUnitsString(text);
}

// Only the form of the key is looked at, not the index, so the type is given without asking the
// algorithm.
const char* ZCExportItem_Params::type_name(const char* key) const {
    std::cmatch groups;
    if (!Search(key, groups)) return nullptr;
    return GroupText<15>(groups[2]) == "realworld" ? "d" : nullptr;
}

void ZCExportItem_Params::pattern_regex(ZCFixedStringBase& text) const {
    text << "params:(";
    text.join("|", kParamProperties.begin(), kParamProperties.end());
    text << "):\\d+";
}

// GUI values.

struct ZCExportItem_GetValueFromGui::Request {
    // `groups` and `data` point into the key instead of copying it, so a request can be used only
    // while the key's characters stay in place.
    Command command = Command::other;
    ZCFixedString<127> gui;
    std::cmatch groups;
    const char* data = "";
};

ZCExportItem_GetValueFromGui::ZCExportItem_GetValueFromGui(cALGORITHM& algorithm)
    : ZCExportItemPattern("GUI:get_value:([\\w_]+):([\\w_]+):(.*)"), fAlgorithm(algorithm),
      fPoint("(-?\\d+):(-?\\d+)") {}

// Splits "GUI:get_value:GUI_limit_rect:Main:2" into the command limitRect, the GUI name "Main" and
// the data "2". A well-formed key with an unknown command still returns true, with Command::other,
// and the callers then treat it as having no value.
bool ZCExportItem_GetValueFromGui::parse(const char* key, Request& request) const {
    if (!Search(key, request.groups)) return false;
    const ZCFixedString<127> command = GroupText<127>(request.groups[1]);
    static constexpr std::pair<const char*, Command> kCommands[] = {
        {"GUI_scaling_factor", Command::scalingFactor},
        {"GUI_limit_rect", Command::limitRect},
        {"GUI_is_toolbar_under_point", Command::toolbarUnderPoint},
        {"GUI_inside_which_control", Command::insideWhichControl},
        {"GUI_is_control_selected", Command::controlSelected}};
    request.command = Command::other;
    for (const auto& [name, value] : kCommands)
        if (command == name) request.command = value;
    request.gui = GroupText<127>(request.groups[2]);
    // The data run on to the key's own terminator, which lets the pointer serve as a C string
    // without a copy.
    request.data = request.groups[3].first;
    return true;
}

// `write` is called at most once, and the type it receives depends on the command, so it must be
// generic. The types passed here have to stay in step with type_name and value_size.
template <typename Write> void ZCExportItem_GetValueFromGui::withValue(const Request& request, Write&& write) const {
    std::cmatch point;
    // Evaluated only by the commands that need a point. Data "120:-5" give x = 120 and y = -5;
    // without such a pair nothing is written.
    const auto hasPoint = [&] { return std::regex_search(request.data, point, fPoint); };
    fAlgorithm.UseValueGUI(request.gui.c_str(), [&](ZCPluginValueGUI& gui) {
        switch (request.command) {
            case Command::scalingFactor: write(*gui.GetScalingFactorPtr()); break;
            case Command::limitRect: {
                ZURect<double> rect;
                const ZCFixedString<15> index(request.data);
                // Data that do not start with a number ask for index 0, because atoi gives 0 for
                // them.
                if (gui.GetLimitRect(std::atoi(index.c_str()), rect)) write(rect);
                break;
            }
            case Command::toolbarUnderPoint:
                if (hasPoint()) write(gui.IsToolbarControlUnderPoint(Coordinate(point[1]), Coordinate(point[2])));
                break;
            case Command::insideWhichControl:
                if (hasPoint()) {
                    ZCFixedString<127> name;
                    gui.GetControlNameByLocation(Coordinate(point[1]), Coordinate(point[2]), name);
                    const ZCPluginValueControls* controls = fAlgorithm.GetValueControls();
                    // No control under the point is an answer in itself, written as -1, unlike
                    // data without a point, which write nothing.
                    write(int32_t(name.empty() || controls == nullptr ? -1 : controls->GetControlIndexByName(name.c_str())));
                }
                break;
            case Command::controlSelected: write(gui.IsControlSelected(request.data)); break;
            case Command::other: break;
        }
    });
}

void ZCExportItem_GetValueFromGui::to_fixed_string(const char* key, ZCFixedStringBase& text) const {
    Request request;
    if (!parse(key, request)) return;
    // Without a value not even the key is appended, so an empty addition is the caller's only sign
    // of it; get_value_str reports eNoErr once an item was found.
    withValue(request, [&](const auto& value) { text << key << ":" << value; });
}

void ZCExportItem_GetValueFromGui::copy_value(const char* key, void* destination, std::size_t) const {
    Request request;
    if (!parse(key, request)) return;
    withValue(request, [&](const auto& value) {
        // A bool is written as one byte of 0 or 1, in line with the size of 1 that value_size
        // gives. If there is no value, the destination stays as it was.
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, bool>) WriteBool(value, destination);
        else std::memcpy(destination, &value, sizeof value);
    });
}

const char* ZCExportItem_GetValueFromGui::type_name(const char* key) const {
    Request request;
    if (!parse(key, request)) return "undefined";
    switch (request.command) {
        case Command::scalingFactor: return "d";
        case Command::limitRect: return "6ZURectIdE";
        case Command::toolbarUnderPoint:
        case Command::controlSelected: return "b";
        case Command::insideWhichControl: return "i";
        case Command::other: break;
    }
    return "undefined";
}

// get_value_binary compares the caller's size with this before it calls copy_value, which ignores
// its size argument. Each size must therefore equal the bytes written for that command. An unknown
// command gives 0 and writes nothing.
std::size_t ZCExportItem_GetValueFromGui::value_size(const char* key) const {
    Request request;
    if (!parse(key, request)) return 0;
    switch (request.command) {
        case Command::scalingFactor: return sizeof(double);
        case Command::limitRect: return sizeof(ZURect<double>);
        case Command::toolbarUnderPoint:
        case Command::controlSelected: return 1;
        case Command::insideWhichControl: return sizeof(int32_t);
        case Command::other: break;
    }
    return 0;
}

void ZCExportItem_GetValueFromGui::pattern_regex(ZCFixedStringBase& text) const {
    text << "GUI:get_value:specific_command:[GUI_NAME]:[ADDITIONAL_DATA]";
}

// Real-world values of automation controls.

ZCExportItem_ControlRealWorldToState::ZCExportItem_ControlRealWorldToState(cALGORITHM& algorithm)
    : ZCExportItemPattern("GUI:control:realworld_to_state:(\\d+):([+-]?\\d+(\\.\\d*)?)"), fAlgorithm(algorithm) {}

// Goes from control to lead parameter to state: for "GUI:control:realworld_to_state:17:3.97" it
// looks up the lead parameter of control 17 and converts 3.97 with it. The return value tells only
// whether the key matched; a control that cannot be resolved gives true with -1.
bool ZCExportItem_ControlRealWorldToState::state(const char* key, double& result) const {
    result = -1.0;
    std::cmatch groups;
    if (!Search(key, groups)) return false;
    unsigned long long control = 0;
    unsigned long param = 0;
    const ZCPluginValueControls* controls = fAlgorithm.GetValueControls();
    // The order matters: `param` is meaningful only after GetControlLeadParam has succeeded, and
    // it must be in range before the conversion uses it.
    if (ParseIndex(GroupText<31>(groups[1]).c_str(), control) && controls != nullptr &&
        controls->GetControlLeadParam(control, param) && param < fAlgorithm.GetNumParams())
        result = fAlgorithm.RealWorldToState(param, std::strtod(GroupText<31>(groups[2]).c_str(), nullptr));
    return true;
}

void ZCExportItem_ControlRealWorldToState::to_fixed_string(const char* key, ZCFixedStringBase& text) const {
    double result = -1.0;
    // The return value is not needed, since `result` is -1 on a mismatch as well; copy_value
    // differs and leaves its destination alone then.
    state(key, result);
    text << result;
}

void ZCExportItem_ControlRealWorldToState::copy_value(const char* key, void* destination, std::size_t) const {
    double result = -1.0;
    if (state(key, result)) std::memcpy(destination, &result, sizeof result);
}

void ZCExportItem_ControlRealWorldToState::pattern_regex(ZCFixedStringBase& text) const {
    text << "GUI:control:realworld:to:state::17:3.97";
}

} // namespace qrQuarviV12_6_0_140
