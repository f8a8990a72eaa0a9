#pragma once
// The stored frames of the small test GUI, as YAML: its first full frame, and the partial frame
// after its momentary toggle was pressed.

namespace guitest {

inline constexpr const char* kSmallGUIFullFrame = R"(stream:
  owner: 0
  rect: {x: 0, y: 0, w: 240, h: 120}
  StreamSignature: [1, 0, 0, 0]
  contents:
    - resources_base_url: ""
    - ClipRect:
        rect: {x: 0, y: 0, w: 240, h: 120}
    - DataHere:
        type: int16
        purpose: Point2D
        num_elements: 8
        the_data: [0, 0, 240, 0, 240, 120, 0, 120]
    - DrawVertices:
        method: Polygon
        flags: [NoAntialias]
        stroke_width: 1
        stroke_pattern: 65535
        draw_color: {red: 20, green: 24, blue: 32, alpha: 255}
        logical_size: {w: 0, h: 0}
        scale: {h: 1, v: 1, z: 1}
    - DrawPNG:
        ResID: 2000
        draw_rect: {x: 0, y: 0, w: 0, h: 0}
        clip_rect: {x: 0, y: 0, w: 240, h: 120}
    - frame:
        stream_offset: 312
        owner: 0
        rect: {x: 170, y: 10, w: 60, h: 30}
        contents:
          - DrawPNG:
              ResID: 3000
              draw_rect: {x: 0, y: 0, w: 0, h: 0}
              clip_rect: {x: 0, y: 0, w: 0, h: 0})";

inline constexpr const char* kSmallGUIPressedFrame = R"(stream:
  owner: 0
  rect: {x: 0, y: 0, w: 240, h: 120}
  StreamSignature: [1, 0, 0, 0]
  contents:
    - resources_base_url: ""
    - ClipRect:
        rect: {x: 0, y: 0, w: 240, h: 120}
    - DrawPNG:
        ResID: 2000
        draw_rect: {x: 0, y: 0, w: 0, h: 0}
        clip_rect: {x: 170, y: 10, w: 60, h: 30}
    - frame:
        stream_offset: 220
        owner: 0
        rect: {x: 170, y: 10, w: 60, h: 30}
        contents:
          - DrawPNG:
              ResID: 3001
              draw_rect: {x: 0, y: 0, w: 0, h: 0}
              clip_rect: {x: 0, y: 0, w: 0, h: 0})";

} // namespace guitest
