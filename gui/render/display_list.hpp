#pragma once
// What widgets paint, recorded as plain commands in logical px and replayed by a renderer at
// the device scale. Comparing two lists tells whether a frame changed.
//
// The toolkit's words for the steps of a frame, each meaning one thing:
// - paint: widgets turn the element tree into a display list (Widget::paint, PaintContext);
// - render: turn a display list into pixels (SoftwareRenderer, gpu::GpuRenderer, FrameRenderer),
//   or an SVG document (render_svg);
// - draw_*: the rasterising primitives a renderer runs per command (render/draw.hpp);
// - present: the window shows rendered pixels (Platform::present, DibPresenter);
// - redraw: a request for a new frame (paint, then render).
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/color.hpp"
#include "base/geometry.hpp"
#include "render/font.hpp"
#include "render/resources.hpp"

namespace gui {

enum class TextAlign { Left, Center, Right };

// Rounded rectangle with fill and border; radii top-left, top-right, bottom-right, bottom-left.
struct FillQuad {
  Rect bounds;
  std::array<float, 4> radii{};
  Color fill = Color::transparent();
  float border_width = 0;
  Color border_color = Color::transparent();
  bool operator==(const FillQuad&) const = default;
};

// Text laid out inside `bounds` exactly as FontBook::layout would with `max_width`: the first
// line's top at bounds.y, one line height per line, each line placed across bounds.width by
// `align`. Nothing clips the text to `bounds`; a PushClip does that where wanted.
struct DrawTextRun {
  std::string text;
  TextStyle style;
  Rect bounds;
  float max_width = std::numeric_limits<float>::infinity();  // the wrapping width used for measuring
  Color color;
  TextAlign align = TextAlign::Left;
  bool operator==(const DrawTextRun&) const = default;
};

enum class ImageFilter { Linear, Nearest };

struct DrawImage {
  ImageHandle image;
  Rect bounds;  // the picture is stretched to fill it
  float opacity = 1;
  ImageFilter filter = ImageFilter::Linear;
  bool operator==(const DrawImage&) const = default;
};

struct DrawSvg {
  SvgHandle svg;
  Rect bounds;
  std::optional<Color> tint;  // replaces every colour, keeping alpha
  float opacity = 1;
  bool operator==(const DrawSvg&) const = default;
};

struct PushClip {
  Rect bounds;
  bool operator==(const PushClip&) const = default;
};
struct PopClip {
  bool operator==(const PopClip&) const = default;
};

// Everything until the matching PopLayer is composited at this opacity.
struct PushLayer {
  float opacity = 1;
  bool operator==(const PushLayer&) const = default;
};
struct PopLayer {
  bool operator==(const PopLayer&) const = default;
};

using DrawCommand = std::variant<FillQuad, DrawTextRun, DrawImage, DrawSvg, PushClip, PopClip, PushLayer, PopLayer>;

struct DisplayList {
  std::vector<DrawCommand> commands;
  bool operator==(const DisplayList&) const = default;
};

}  // namespace gui
