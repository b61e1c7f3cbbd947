#pragma once
// The Screen of a real program: its view hook's widgets in a UserInterface, painted
// into a display list and rendered by a FrameRenderer.
// After every message the view is built anew and matched to the previous Tree, so focus, caret,
// pressed buttons and scroll offsets survive. Copy and cut go to the clipboard, Ctrl+V comes in as
// typed text, and the caret of a focused input blinks (solid again after every input).
// A frame is rendered only where its display list differs from the last one; the renderer keeps the
// frame's pixels (or presents them itself), the damage tracker the display list.
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "render/damage.hpp"
#include "runtime/frame_renderer.hpp"
#include "runtime/input.hpp"
#include "runtime/screen.hpp"
#include "widget/element.hpp"
#include "widget/theme.hpp"
#include "widget/user_interface.hpp"

namespace gui {

inline constexpr std::chrono::milliseconds kCaretBlink{530};

template <class State, class Msg>
class UiScreen final : public Screen<Msg> {
 public:
  using View = std::function<Element<Msg>(const State&)>;
  using ThemeOf = std::function<Theme(const State&)>;

  // `base` gives the fonts and default text; its scale is replaced by `scale`.
  UiScreen(const State& state, View view, ThemeOf theme, Size logical, float scale, LayoutContext base,
           FrameRenderer& renderer)
      : state_(state),
        view_(std::move(view)),
        theme_of_(std::move(theme)),
        logical_(logical),
        context_(with_scale(std::move(base), scale)),
        renderer_(renderer),
        damage_(*context_.fonts),
        theme_(theme_of_(state)),
        ui_(build({})) {}

  void handle(const platform::Event& event, Clock::time_point now, Clipboard& clipboard,
              std::vector<Msg>& published) override {
    now_ = now;
    if (auto* key = std::get_if<platform::KeyPressed>(&event);
        key && key->modifiers.control && !key->modifiers.alt && key->key == Key::V) {
      if (auto text = clipboard.read()) {
        const std::string line = pasted_line(*text);
        if (!line.empty()) dispatch(TextTyped{line}, clipboard, published);
      }
      return;
    }
    const std::optional<Point> cursor = ui_.cursor().raw_position();
    for (const Event& e : to_widget_events(event, cursor)) dispatch(e, clipboard, published);
  }

  void rebuild() override {
    theme_ = theme_of_(state_);
    const Cursor cursor = ui_.cursor();
    ui_ = build(std::move(ui_).into_tree());
    ui_.set_cursor(cursor);
    dirty_ = true;
  }

  void rescale(float scale) override {
    context_.scale = scale;
    const Cursor cursor = ui_.cursor();
    ui_ = build(std::move(ui_).into_tree());
    ui_.set_cursor(cursor);
    dirty_ = true;
  }

  std::optional<NewFrame> frame(Clock::time_point now) override {
    now_ = now;
    const bool caret_on = caret_visible(now);
    const bool whole = renderer_.wants_whole_frame();
    if (!dirty_ && caret_on == painted_caret_ && !whole) return std::nullopt;
    dirty_ = false;
    painted_caret_ = caret_on;
    const int width = static_cast<int>(std::lround(logical_.width * context_.scale));
    const int height = static_cast<int>(std::lround(logical_.height * context_.scale));
    if (width != size_.first || height != size_.second) {
      size_ = {width, height};
      damage_.forget();
    }
    const Color background = theme_.palette().background;
    if (background != background_) {
      background_ = background;
      damage_.forget();
    }
    damaged_ = damage_.update(ui_.paint(theme_, caret_on), context_.scale, {0, 0, width, height});
    if (whole) damaged_.assign(1, IRect{0, 0, width, height});
    if (damaged_.empty()) return std::nullopt;
    return NewFrame{renderer_.render(damage_.current(), width, height, context_.scale, background, damaged_)};
  }

  std::span<const IRect> damage() const override { return damaged_; }

  platform::CursorIcon cursor() const override {
    switch (ui_.interaction()) {
      case Interaction::Text: return platform::CursorIcon::Text;
      case Interaction::Pointer: return platform::CursorIcon::Hand;
      default: return platform::CursorIcon::Arrow;
    }
  }

  std::optional<Rect> caret() const override { return ui_.caret(); }

  std::optional<Clock::time_point> redraw_at() const override {
    if (!caret()) return std::nullopt;
    const auto since = now_ - blink_start_;
    const auto phases = since / kCaretBlink + 1;
    return blink_start_ + phases * kCaretBlink;
  }

  const UserInterface& ui() const { return ui_; }

 private:
  static LayoutContext with_scale(LayoutContext c, float scale) {
    c.scale = scale;
    return c;
  }

  UserInterface build(Tree tree) {
    return UserInterface(view_(state_).release(), logical_, context_, std::move(tree));
  }

  void dispatch(const Event& e, Clipboard& clipboard, std::vector<Msg>& published) {
    EventOutcome out = ui_.dispatch(e);
    for (auto& m : out.messages) published.push_back(std::any_cast<Msg>(std::move(m)));
    if (out.clipboard) clipboard.write(*out.clipboard);
    if (out.redraw || !out.messages.empty()) dirty_ = true;
    // Input shows the caret at once; hover changes need a frame too.
    if (!std::holds_alternative<MouseMoved>(e) && !std::holds_alternative<MouseLeft>(e)) blink_start_ = now_;
  }

  bool caret_visible(Clock::time_point now) const { return ((now - blink_start_) / kCaretBlink) % 2 == 0; }

  const State& state_;
  View view_;
  ThemeOf theme_of_;
  Size logical_;
  LayoutContext context_;
  FrameRenderer& renderer_;
  DamageTracker damage_;
  Theme theme_;
  UserInterface ui_;
  std::pair<int, int> size_;  // of the last frame, device px
  Color background_;
  std::vector<IRect> damaged_;
  bool dirty_ = true;
  bool painted_caret_ = true;
  Clock::time_point now_{};
  Clock::time_point blink_start_{};
};

}  // namespace gui
