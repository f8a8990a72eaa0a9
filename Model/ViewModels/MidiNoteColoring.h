#pragma once

#include <atomic>
#include <cstdint>

namespace tonaro {

/** How the editors colour MIDI notes. Minimal form: the style the settings keep; the
    colours come with the editors. */
class MidiNoteColoring final {
public:
    static MidiNoteColoring& sharedInstance();

    int32_t coloringStyle() const { return coloringStyle_.load(); }
    void setColoringStyle(int32_t style) { coloringStyle_.store(style); }

private:
    std::atomic<int32_t> coloringStyle_{0};
};

} // namespace tonaro
