#pragma once
// Note names typed for frequency parameters ("a4", "fis3 +20").

#include "brimvale/effects/dsp/Dsp.h"

namespace Brimvale {
class String;
}

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** Answered for a text that does not start with a letter. */
inline constexpr double kNoteTextNotALetter = -1.0;
/** Answered for an unknown note name or a note below note 0. */
inline constexpr double kNoteTextUnknownNote = -2.0;

/** The frequency in hertz of a note name: a letter (a..h, or do re mi fa sol la si), an optional
    accidental ("#", "b", "is", "es", doubled by a third '#' or 'b'), an octave number and optional
    cents after a space. With `octaveOffsetFlag` c3 is note 60, else c4 is. a4 is at `referenceHz`.
    Lower-cases the text in place. */
double noteTextToFrequency(Brimvale::String& text, bool octaveOffsetFlag, double referenceHz);

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
