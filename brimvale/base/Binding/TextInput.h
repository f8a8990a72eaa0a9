#pragma once
// The text input rules of the numeric values.

namespace Brimvale::Binding {

/** The value that text input gives, from the current value: the first number of the text (a last
    "," read as "."; 0 when there is none), applied by the text's last character: "*" multiplies,
    "+" adds, "-" subtracts, "/" divides (a zero number leaves the value), anything else sets it.
    With `integer` products and quotients are truncated toward zero and added or subtracted
    numbers truncated first; otherwise a scanned NaN counts as the current value. */
double applyTextInput(const char16_t* text, double current, bool integer);

} // namespace Brimvale::Binding
