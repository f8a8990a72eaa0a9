#pragma once
// What the interpreter keeps for each open stream or frame.

#include <cstddef>
#include <cstdint>

#include "quarvilib/controls/gs/GraphicStreamRecords.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140::qrGS {

class ZCStResContainerGraphicStream;

/** One open stream or frame. Its data records are the interpreter's shared list up to the end:
    an item sees those of its parents and what it adds is dropped when it closes. */
struct SGSFrameStackItem {
    SGSFont font{};
    SGSFrame frame{}; // the first 32 bytes of the opening record
    std::int32_t origin_x = 0, origin_y = 0; // absolute origin
    ZCFixedString<63> name;                  // of the enclosing stream
    std::size_t data_begin = 0;              // the shared data list's length when the item opened
    bool is_stream = false;
    // For renderers: clips applied in this item, undone at its end record.
    bool rect_clip_set = false, rects_clip_set = false, vertices_clip_set = false;
    std::int32_t rotation_angle = 0;
    double rotation_x = 0, rotation_y = 0;
    ZCStResContainerGraphicStream* res_container = nullptr; // not owned
};

} // namespace qrQuarviV12_6_0_140::qrGS
