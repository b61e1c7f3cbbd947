#pragma once
// Drives a laid-out view the way a user would, without a window: find a widget by its exact text,
// click it, toggle a checkbox, type into a text input, scroll, and read bounds and status. Every
// action goes through UserInterface::dispatch as real pointer and key events, so disabled buttons,
// stacks and clips behave exactly as in the window.
//
//   gui::Simulator<Msg> ui(view(state), {.size = {960, 640}, .fonts = &fonts});
//   auto sent = ui.click("Tiếp tục");   // Found<std::vector<Msg>>
//   ASSERT_TRUE(sent); EXPECT_EQ(*sent, std::vector{Msg::Next});
#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "widget/element.hpp"
#include "widget/theme.hpp"
#include "widget/user_interface.hpp"

namespace gui {

enum class Miss { NotFound, Ambiguous, NotVisible };
const char* to_string(Miss m);

// A value, or why it could not be had.
template <class T>
class Found {
 public:
  Found(T v) : v_(std::move(v)) {}  // NOLINT: implicit like a value
  Found(Miss m) : v_(m) {}          // NOLINT
  explicit operator bool() const { return std::holds_alternative<T>(v_); }
  const T& operator*() const { return std::get<T>(v_); }
  T& operator*() { return std::get<T>(v_); }
  const T* operator->() const { return &std::get<T>(v_); }
  Miss miss() const { return std::get<Miss>(v_); }
  template <class F>
  auto map(F f) const -> Found<std::invoke_result_t<F, const T&>> {
    if (*this) return f(**this);
    return miss();
  }

 private:
  std::variant<T, Miss> v_;
};

struct SimulatorSettings {
  Size size{960, 640};
  float scale = 1;
  const FontBook* fonts = nullptr;
  Theme theme;
  TextStyle default_text;
};

// The message-erased core of Simulator<Msg>.
class SimulatorCore {
 public:
  SimulatorCore(WidgetPtr root, SimulatorSettings settings);

  // The one widget showing exactly `text` (a text, a checkbox label, a text input's value or
  // placeholder). More than one is a miss: a test must not click the wrong one by accident.
  Found<ProbeEntry> find(std::string_view text) const;
  std::vector<ProbeEntry> find_all(const std::function<bool(const ProbeEntry&)>& pred) const;
  // The nearest widget of `kind` around the one showing `text` (the button of a label, say).
  Found<ProbeEntry> enclosing(std::string_view text, WidgetKind kind) const;
  std::vector<ProbeEntry> entries() const { return ui_.probe(); }

  // Pointer and keys; each returns the messages that event produced.
  std::vector<std::any> move_to(Point p);
  std::vector<std::any> press(MouseButton b = MouseButton::Left, int clicks = 1, Modifiers m = {});
  std::vector<std::any> release(MouseButton b = MouseButton::Left);
  std::vector<std::any> scroll(Point at, float lines, bool pages = false);
  std::vector<std::any> key(Key k, Modifiers m = {});
  std::vector<std::any> type(std::string_view text);
  std::vector<std::any> send(const Event& e);
  // The widget that holds the keyboard focus.
  Found<ProbeEntry> focused() const;
  // Move, press and release at the centre of the visible part of `r`.
  Found<std::vector<std::any>> click_rect(const ProbeEntry& e);
  Found<std::vector<std::any>> click(std::string_view text);

  // Replaces the view (after the program handled the messages), keeping widget state.
  void rebuild(WidgetPtr root);
  DisplayList display_list() const { return ui_.paint(settings_.theme); }
  const UserInterface& ui() const { return ui_; }
  const SimulatorSettings& settings() const { return settings_; }
  // A readable listing of every widget, for failure messages.
  std::string dump() const;

 private:
  SimulatorSettings settings_;
  UserInterface ui_;
};

template <class Msg>
class Simulator {
 public:
  Simulator(Element<Msg> root, SimulatorSettings settings) : core_(std::move(root).release(), std::move(settings)) {}

  Found<ProbeEntry> find(std::string_view text) const { return core_.find(text); }
  Found<ProbeEntry> button(std::string_view label) const { return core_.enclosing(label, WidgetKind::Button); }
  Found<std::vector<Msg>> click(std::string_view text) { return typed(core_.click(text)); }
  // Clicks the checkbox whose label is `label`.
  Found<std::vector<Msg>> toggle(std::string_view label) {
    auto e = core_.enclosing(label, WidgetKind::Checkbox);
    if (!e) return e.miss();
    return typed(core_.click_rect(*e));
  }
  // Focuses the input showing `value_or_placeholder` with a click, then types `text` in one go.
  Found<std::vector<Msg>> type_into(std::string_view value_or_placeholder, std::string_view text) {
    auto e = core_.enclosing(value_or_placeholder, WidgetKind::TextInput);
    if (!e) return e.miss();
    auto clicked = core_.click_rect(*e);
    if (!clicked) return clicked.miss();
    auto out = cast(*clicked);
    for (auto& m : cast(core_.type(text))) out.push_back(std::move(m));
    return out;
  }
  std::vector<Msg> type(std::string_view text) { return cast(core_.type(text)); }
  std::vector<Msg> key(Key k, Modifiers m = {}) { return cast(core_.key(k, m)); }
  std::vector<Msg> move_to(Point p) { return cast(core_.move_to(p)); }
  std::vector<Msg> press(int clicks = 1, Modifiers m = {}) { return cast(core_.press(MouseButton::Left, clicks, m)); }
  Found<ProbeEntry> focused() const { return core_.focused(); }
  std::vector<Msg> release() { return cast(core_.release()); }
  std::vector<Msg> scroll(Point at, float lines, bool pages = false) { return cast(core_.scroll(at, lines, pages)); }
  void rebuild(Element<Msg> root) { core_.rebuild(std::move(root).release()); }

  SimulatorCore& core() { return core_; }
  const SimulatorCore& core() const { return core_; }
  std::string dump() const { return core_.dump(); }

 private:
  static std::vector<Msg> cast(std::vector<std::any> in) {
    std::vector<Msg> out;
    for (auto& a : in) out.push_back(std::any_cast<Msg>(std::move(a)));
    return out;
  }
  static Found<std::vector<Msg>> typed(Found<std::vector<std::any>> in) {
    if (!in) return in.miss();
    return cast(std::move(*in));
  }
  SimulatorCore core_;
};

}  // namespace gui
