/*
 * Runs the simulator core over one UserInterface built from the stored settings. Lookups scan the
 * flat probe() listing and report a Miss when zero or several entries match. Every action becomes
 * one or more events sent through dispatch, and the messages come back in send order. rebuild
 * swaps in a new view over the old widget tree and cursor, and dump prints the same listing as
 * indented text.
 */
#include "headless/simulator.hpp"

#include <sstream>

namespace gui {
namespace {

// Only fonts, scale and default text go into the layout context; the size is passed to
// UserInterface separately and the theme is used only when painting.
LayoutContext context_of(const SimulatorSettings& s) {
  LayoutContext ctx;
  ctx.fonts = s.fonts;
  ctx.scale = s.scale;
  ctx.default_text = s.default_text;
  return ctx;
}

// Matching is exact equality, never a substring. A text input matches its value, or its
// placeholder only while the value is empty: value "Bob" with placeholder "Name" is found by "Bob"
// but not by "Name". Every other kind never matches.
bool shows(const ProbeEntry& e, std::string_view text) {
  switch (e.kind) {
    case WidgetKind::Text:
    case WidgetKind::Checkbox: return e.text == text;
    case WidgetKind::TextInput: return e.text == text || (e.text.empty() && e.placeholder == text);
    default: return false;
  }
}

// Indexed by the enum's underlying value, so the order here must follow WidgetKind's enumerators.
const char* kind_name(WidgetKind k) {
  static const char* const names[] = {"Text",  "Button", "Checkbox", "TextInput",   "Scrollable", "MouseArea", "Container",
                                      "Row",   "Column", "Stack",    "Space",       "ProgressBar", "Image",    "Svg"};
  return names[static_cast<int>(k)];
}

const char* status_name(WidgetStatus s) {
  static const char* const names[] = {"", "active", "hovered", "pressed", "focused", "dragged", "disabled"};
  return names[static_cast<int>(s)];
}

}  // namespace

const char* to_string(Miss m) {
  switch (m) {
    case Miss::NotFound: return "not found";
    case Miss::Ambiguous: return "more than one match";
    case Miss::NotVisible: return "not visible";
  }
  return "?";
}

// settings_ is declared before ui_, so it is set first and ui_ is built from the moved-in copy
// rather than the moved-from parameter.
SimulatorCore::SimulatorCore(WidgetPtr root, SimulatorSettings settings)
    : settings_(std::move(settings)), ui_(std::move(root), settings_.size, context_of(settings_)) {}

// Two or more matches give Ambiguous, so a test never acts on an arbitrary one.
Found<ProbeEntry> SimulatorCore::find(std::string_view text) const {
  const auto all = find_all([&](const ProbeEntry& e) { return shows(e, text); });
  if (all.empty()) return Miss::NotFound;
  if (all.size() > 1) return Miss::Ambiguous;
  return all.front();
}

std::vector<ProbeEntry> SimulatorCore::find_all(const std::function<bool(const ProbeEntry&)>& pred) const {
  std::vector<ProbeEntry> out;
  for (auto& e : ui_.probe())
    if (pred(e)) out.push_back(e);
  return out;
}

// Treats the listing as depth-first order: the ancestors of an entry are the earlier entries whose
// depth is smaller than every depth seen since.
Found<ProbeEntry> SimulatorCore::enclosing(std::string_view text, WidgetKind kind) const {
  const auto entries = ui_.probe();
  std::optional<std::size_t> hit;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!shows(entries[i], text)) continue;
    // A second text match makes the result Ambiguous before any ancestor is looked at.
    if (hit) return Miss::Ambiguous;
    hit = i;
  }
  if (!hit) return Miss::NotFound;
  if (entries[*hit].kind == kind) return entries[*hit];
  int depth = entries[*hit].depth;
  // Counts down from hit-1 to 0, testing only entries shallower than the last one kept. With
  // depths Button 2, Text 3, Space 3, Text 3 and the match at index 3, indices 2 and 1 are skipped
  // and index 0 is returned.
  for (std::size_t j = *hit; j-- > 0;) {
    if (entries[j].depth >= depth) continue;
    depth = entries[j].depth;
    if (entries[j].kind == kind) return entries[j];
  }
  return Miss::NotFound;
}

std::vector<std::any> SimulatorCore::send(const Event& e) { return std::move(ui_.dispatch(e).messages); }
std::vector<std::any> SimulatorCore::move_to(Point p) { return send(MouseMoved{p}); }
std::vector<std::any> SimulatorCore::press(MouseButton b, int clicks, Modifiers m) {
  return send(MousePressed{b, clicks, m});
}
std::vector<std::any> SimulatorCore::release(MouseButton b) { return send(MouseReleased{b}); }
std::vector<std::any> SimulatorCore::key(Key k, Modifiers m) {
  // A keystroke is a press then a release; their messages are joined in that order.
  auto out = send(KeyPressed{k, m});
  for (auto& a : send(KeyReleased{k, m})) out.push_back(std::move(a));
  return out;
}
std::vector<std::any> SimulatorCore::type(std::string_view text) { return send(TextTyped{std::string(text)}); }

// The wheel event holds no point, so the pointer is moved to `at` first and its messages come
// first.
std::vector<std::any> SimulatorCore::scroll(Point at, float lines, bool pages) {
  auto out = move_to(at);
  for (auto& a : send(WheelScrolled{0, lines, pages})) out.push_back(std::move(a));
  return out;
}

Found<ProbeEntry> SimulatorCore::focused() const {
  const auto all = find_all([](const ProbeEntry& e) { return e.focused; });
  if (all.empty()) return Miss::NotFound;
  if (all.size() > 1) return Miss::Ambiguous;
  return all.front();
}

Found<std::vector<std::any>> SimulatorCore::click_rect(const ProbeEntry& e) {
  // Nothing is sent for an entry whose visible rectangle is empty.
  if (e.visible.empty()) return Miss::NotVisible;
  const Point p = e.visible.center();
  std::vector<std::any> out = move_to(p);
  for (auto& a : press()) out.push_back(std::move(a));
  for (auto& a : release()) out.push_back(std::move(a));
  return out;
}

Found<std::vector<std::any>> SimulatorCore::click(std::string_view text) {
  const auto e = find(text);
  if (!e) return e.miss();
  return click_rect(*e);
}

void SimulatorCore::rebuild(WidgetPtr root) {
  // The cursor is saved before into_tree consumes ui_ and is put back on the new interface; ui_
  // must be reassigned before any other use.
  const Cursor c = ui_.cursor();
  Tree tree = std::move(ui_).into_tree();
  ui_ = UserInterface(std::move(root), settings_.size, context_of(settings_), std::move(tree));
  ui_.set_cursor(c);
}

std::string SimulatorCore::dump() const {
  std::ostringstream o;
  for (const auto& e : ui_.probe()) {
    // Two spaces per depth level, then bounds written as x,y widthxheight.
    o << std::string(static_cast<std::size_t>(e.depth) * 2, ' ') << kind_name(e.kind) << " [" << e.bounds.x << ","
      << e.bounds.y << " " << e.bounds.width << "x" << e.bounds.height << "]";
    if (!e.text.empty()) o << " '" << e.text << "'";
    if (e.status != WidgetStatus::None) o << " " << status_name(e.status);
    if (!e.enabled) o << " (no message)";
    if (e.focused) o << " focus";
    if (e.visible.empty()) o << " hidden";
    o << "\n";
  }
  return o.str();
}

}  // namespace gui
