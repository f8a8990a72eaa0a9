#pragma once
// Text templates of the engine area, filled with formatText ("%0" .. "%4").

namespace Sonvar {

/** Undo names of the modulation-matrix row edits; %0 is the name of the matrix's zone. */
inline constexpr const char16_t* kAddModulationText = u"Add Modulation to Zone '%0'";
inline constexpr const char16_t* kReplaceModulationText = u"Replace Modulation of Zone '%0'";
inline constexpr const char16_t* kRemoveModulationText = u"Remove Modulation from Zone '%0'";

} // namespace Sonvar
