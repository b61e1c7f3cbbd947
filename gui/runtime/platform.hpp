#pragma once
// The window system as the runtime sees it. gui/win32 implements it for a real window; tests
// implement it with a scripted fake. Everything here is called on the main thread only, except
// the waker, which any thread may call at any time (also after the window is gone).
//
// Coordinates in events are logical px (device px divided by the scale): the platform converts
// at its edge, so nothing above it knows about device pixels.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "base/event.hpp"
#include "base/geometry.hpp"
#include "render/pixels.hpp"
#include "runtime/timers.hpp"

namespace gui {

struct Surface;

namespace platform {

// Buttons, keys and modifiers are the widget events' own (base/event.hpp).
using Button = MouseButton;
struct CursorMoved { Point position; };
struct CursorLeft {};
struct ButtonPressed {
  Button button;
  Point position;
  int clicks = 1;  // 2 and 3 for double and triple clicks
  Modifiers modifiers;
};
struct ButtonReleased { Button button; Point position; };
// Positive y: away from the user. In screens instead of lines when `pages` is set.
struct WheelScrolled {
  float lines_x = 0, lines_y = 0;
  bool pages = false;
};
struct KeyPressed { Key key; Modifiers modifiers; };
struct KeyReleased { Key key; Modifiers modifiers; };
// One or more characters, UTF-8, no control characters: typed, or committed by an input method.
struct TextTyped { std::string text; };
struct FocusLost {};
struct ScaleChanged { float scale; };
struct CloseRequested {};
// The window became the active one again: the user may have changed things elsewhere meanwhile.
struct Activated {};

using Event = std::variant<CursorMoved, CursorLeft, ButtonPressed, ButtonReleased, WheelScrolled, KeyPressed,
                           KeyReleased, TextTyped, FocusLost, ScaleChanged, CloseRequested, Activated>;

enum class CursorIcon { Arrow, Text, Hand };

}  // namespace platform

class Platform {
 public:
  virtual ~Platform() = default;

  virtual Clock::time_point now() const = 0;
  // Device px per logical px.
  virtual float scale() const = 0;

  // Blocks until there are events, the waker rang, or `deadline` passed (never, when empty);
  // returns the events seen, oldest first (may be none).
  virtual std::vector<platform::Event> wait(std::optional<Clock::time_point> deadline) = 0;
  // A thread-safe doorbell that makes `wait` return.
  virtual std::function<void()> waker() = 0;
  // Called by the platform while the window system runs a modal loop of its own (a window
  // move-drag), whenever events, a wake-up or the last returned deadline come: it gets the events
  // gathered so far, so timers and task results keep coming in during the drag.
  struct PumpResult {
    std::optional<Clock::time_point> deadline;  // when to call again without news
    bool quit = false;                          // the run ended: leave the modal loop
  };
  using ModalPump = std::function<PumpResult(std::vector<platform::Event>)>;
  virtual void set_modal_pump(ModalPump pump) = 0;

  // Shows `frame` (device px, the window's client size) until the next present. Only the
  // `damage` rectangles changed since the frame presented before; empty: all of it.
  virtual void present(const Surface& frame, std::span<const IRect> damage) = 0;
  // The renderer presented a new frame itself (a swap chain of its own), in place of present.
  virtual void presented_by_renderer() = 0;
  virtual void set_title(const std::string& text) = 0;
  virtual void set_dark(bool dark) = 0;
  virtual void set_cursor(platform::CursorIcon icon) = 0;
  // Where the text caret is, for the input method's windows; none turns the input method off.
  virtual void set_ime_area(std::optional<Rect> caret) = 0;
  // While a reason is set, the window system's requests to close the window or end the session
  // are refused, and the reason is what the system shows for the refusal; none allows them again.
  virtual void set_close_veto(const std::optional<std::string>& reason) = 0;
  // The window follows the held left button; does nothing when the button is no longer down.
  virtual void begin_move_drag() = 0;
  virtual std::optional<std::string> read_clipboard() = 0;
  virtual void write_clipboard(const std::string& text) = 0;
};

}  // namespace gui
