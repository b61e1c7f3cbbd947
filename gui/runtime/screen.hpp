#pragma once
// The visible side of a running program as the runtime drives it: the view of the current state,
// fed with input, laid out, painted and rendered into a frame. The real one builds the widget tree and
// renders it; the runtime's own tests use a scripted one.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/geometry.hpp"
#include "render/pixels.hpp"
#include "runtime/platform.hpp"

namespace gui {

struct Surface;

// What widgets may ask of the window system while they handle an event.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual std::optional<std::string> read() = 0;
  virtual void write(const std::string& text) = 0;
};

// A frame rendered anew: its pixels for the platform to present, or none when the renderer
// presented it itself.
struct NewFrame {
  const Surface* pixels = nullptr;
};

template <class Msg>
class Screen {
 public:
  virtual ~Screen() = default;
  // Hands one input event, seen at `now`, to the view; appends the messages its widgets published.
  virtual void handle(const platform::Event& event, Clock::time_point now, Clipboard& clipboard,
                      std::vector<Msg>& published) = 0;
  // Builds the view of the current state anew (after every message, and once at start).
  virtual void rebuild() = 0;
  virtual void rescale(float scale) = 0;
  // A new frame when anything changed since the last call, else none.
  virtual std::optional<NewFrame> frame(Clock::time_point now) = 0;
  // Where the last frame given differs from the one before (device px); empty: everywhere.
  virtual std::span<const IRect> damage() const = 0;
  virtual platform::CursorIcon cursor() const = 0;
  // The caret of the focused text input, if any (logical px).
  virtual std::optional<Rect> caret() const = 0;
  // When the view needs a redraw without any input (a blinking caret).
  virtual std::optional<Clock::time_point> redraw_at() const = 0;
};

}  // namespace gui
