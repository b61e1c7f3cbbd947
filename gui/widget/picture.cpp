/*
 * Sizes and places raster images and SVG drawings. Layout gives each picture a box from its
 * lengths, the limits and its natural size. Painting centres the fitted picture in that box and
 * records a draw command, skipping boxes outside the clip. An SVG's natural size is read once, in
 * the constructor, by a plain text scan of the width, height or viewBox attributes of the
 * document's root tag. Both widgets report themselves to the probe with their kind and bounds
 * only.
 */
#include "widget/picture.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "widget/paint.hpp"

namespace gui {
namespace {

Size fit_into(Size natural, Size box, ContentFit fit) {
  // Stretch, and a natural size with no area, take the whole box.
  if (fit == ContentFit::Stretch || natural.width <= 0 || natural.height <= 0) return box;
  // Contain scales by the smaller ratio: natural 200 x 100 in a 50 x 50 box gives k = 0.25 and a
  // size of 50 x 25.
  const float k = std::min(box.width / natural.width, box.height / natural.height);
  return {natural.width * k, natural.height * k};
}

// The value of attribute `name` in the root <svg ...> tag.
std::optional<std::string_view> root_attribute(std::string_view doc, std::string_view name) {
  const auto start = doc.find("<svg");
  if (start == std::string_view::npos) return std::nullopt;
  const auto end = doc.find('>', start);
  // With no closing '>' the tag runs to the end of the document.
  const std::string_view tag = doc.substr(start, end == std::string_view::npos ? doc.size() - start : end - start);
  for (std::size_t pos = tag.find(name); pos != std::string_view::npos; pos = tag.find(name, pos + 1)) {
    // A match must follow a space, newline or tab, so the tail of "stroke-width" is not taken for
    // "width".
    const bool word_start = pos > 0 && (tag[pos - 1] == ' ' || tag[pos - 1] == '\n' || tag[pos - 1] == '\t');
    std::size_t i = pos + name.size();
    while (i < tag.size() && tag[i] == ' ') ++i;
    if (!word_start || i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && tag[i] == ' ') ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
    const char quote = tag[i];
    const auto close = tag.find(quote, i + 1);
    // An unclosed quote ends the search with no value.
    if (close == std::string_view::npos) return std::nullopt;
    return tag.substr(i + 1, close - i - 1);
  }
  return std::nullopt;
}

// Leading number of a length such as "24", "24px" or "12.5"; none for percentages.
std::optional<float> parse_length(std::string_view v) {
  if (v.empty() || v.back() == '%') return std::nullopt;
  std::string s(v);
  char* end = nullptr;
  const float f = std::strtof(s.c_str(), &end);
  // Text with no leading number and zero or negative lengths give none; "24px" stops at "px" and
  // gives 24.
  if (end == s.c_str() || f <= 0) return std::nullopt;
  return f;
}

}  // namespace

Size picture_layout_size(const Limits& limits, Length w, Length h, Size natural, ContentFit fit) {
  const Limits l = limits.width(w).height(h);
  const Size raw = l.resolve(w, h, natural);
  const Size full = fit_into(natural, raw, fit);
  // A Shrink axis takes the smaller of the resolved and fitted sizes, so the box hugs the
  // picture's proportions; other lengths keep the resolved size.
  return {w.kind == Length::Kind::Shrink ? std::min(raw.width, full.width) : raw.width,
          h.kind == Length::Kind::Shrink ? std::min(raw.height, full.height) : raw.height};
}

Rect fitted_picture_rect(Rect box, Size natural, ContentFit fit) {
  const Size s = fit_into(natural, box.size(), fit);
  // Centres the fitted size: a 50 x 25 picture in a 50 x 50 box at (0, 0) lands at (0, 12.5).
  return {box.x + (box.width - s.width) / 2, box.y + (box.height - s.height) / 2, s.width, s.height};
}

Size Image::natural() const {
  if (!handle_.valid()) return {};
  return {static_cast<float>(handle_.width()), static_cast<float>(handle_.height())};
}

LayoutNode Image::layout(Tree&, const LayoutContext&, const Limits& limits) {
  return LayoutNode(picture_layout_size(limits, width_, height_, natural(), fit_));
}

void Image::paint(const Tree&, PaintContext& ctx, const LayoutNode& node, Cursor) const {
  // Nothing is drawn for an invalid handle or a box outside the clip.
  if (!handle_.valid() || node.bounds.intersect(ctx.clip).empty()) return;
  ctx.list.commands.emplace_back(DrawImage{handle_, fitted_picture_rect(node.bounds, natural(), fit_), opacity_, filter_});
}

void Image::probe(const Tree&, const LayoutNode& node, Cursor, Probe& probe) const {
  probe.add({.kind = WidgetKind::Image, .bounds = node.bounds});
}

Size svg_natural_size(const std::string& document) {
  const auto wa = root_attribute(document, "width");
  const auto ha = root_attribute(document, "height");
  const auto w = wa ? parse_length(*wa) : std::nullopt;
  const auto h = ha ? parse_length(*ha) : std::nullopt;
  // Both width and height must parse; otherwise the viewBox's third and fourth numbers are used.
  if (w && h) return {*w, *h};
  if (const auto vb = root_attribute(document, "viewBox")) {
    float v[4] = {};
    std::string s(*vb);
    // Commas become spaces, so "0,0,24,24" and "0 0 24 24" parse alike.
    for (char& c : s)
      if (c == ',') c = ' ';
    const char* p = s.c_str();
    int n = 0;
    for (; n < 4; ++n) {
      char* end = nullptr;
      v[n] = std::strtof(p, &end);
      // Stops at the first token that is not a number, leaving n below 4.
      if (end == p) break;
      p = end;
    }
    // All four numbers must parse and both extents be positive, else the 24 x 24 fallback applies.
    if (n == 4 && v[2] > 0 && v[3] > 0) return {v[2], v[3]};
  }
  return {24, 24};
}

Svg::Svg(SvgHandle handle)
    : LeafWidget(Fill, Shrink), handle_(std::move(handle)), natural_(svg_natural_size(handle_.document())) {}

LayoutNode Svg::layout(Tree&, const LayoutContext&, const Limits& limits) {
  return LayoutNode(picture_layout_size(limits, width_, height_, natural_, fit_));
}

void Svg::paint(const Tree&, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const {
  if (node.bounds.intersect(ctx.clip).empty()) return;
  // Only hover selects the status; the style never sees a pressed status.
  const SvgStatus status = cursor.is_over(node.bounds) ? SvgStatus::Hovered : SvgStatus::Idle;
  // The inherited text colour overrides any style; otherwise a set style function wins over the
  // theme's default.
  const std::optional<Color> tint =
      text_tint_ ? ctx.text_color : (style_ ? style_(ctx.theme, status) : defaults::svg(ctx.theme, status)).color;
  ctx.list.commands.emplace_back(DrawSvg{handle_, fitted_picture_rect(node.bounds, natural_, fit_), tint, opacity_});
}

void Svg::probe(const Tree&, const LayoutNode& node, Cursor, Probe& probe) const {
  probe.add({.kind = WidgetKind::Svg, .bounds = node.bounds});
}

}  // namespace gui
