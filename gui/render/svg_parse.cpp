// SVG elements to flat shapes: cascade of presentation attributes and `style`, transforms,
// basic shapes as paths, paints resolved to colours or gradients.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

#include "render/svg.hpp"
#include "render/svg_xml.hpp"

namespace gui {

namespace {

// Whitespace is whatever std::isspace accepts for each byte.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A number at the start of `s`, which is advanced past it.
bool take_number(std::string_view& s, float& out) {
  while (!s.empty() && (std::isspace(static_cast<unsigned char>(s.front())) || s.front() == ',')) s.remove_prefix(1);
  // std::from_chars rejects a leading '+', so it is stripped here. Separators are consumed even if
  // no number follows, and an infinite or NaN result counts as failure.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  if (r.ec != std::errc{}) return false;
  s.remove_prefix(static_cast<std::size_t>(r.ptr - s.data()));
  return std::isfinite(out);
}

// Reading stops at the first token that is not a number, so "1,2 x 3" gives {1, 2}.
std::vector<float> number_list(std::string_view s) {
  std::vector<float> out;
  float v;
  while (take_number(s, v)) out.push_back(v);
  return out;
}

// A length; percentages are of `reference`. Units other than px are converted at 96 dpi.
std::optional<float> length(std::string_view s, float reference = 0) {
  // Space may separate the number from its unit. Units must match exactly in lower case, and
  // anything else makes the length invalid. Example: "10mm" gives 10·96/25.4 ≈ 37.8.
  s = trim(s);
  float v;
  if (!take_number(s, v)) return std::nullopt;
  s = trim(s);
  if (s.empty() || s == "px") return v;
  if (s == "%") return v * reference / 100.f;
  if (s == "pt") return v * 96.f / 72.f;
  if (s == "pc") return v * 16.f;
  if (s == "in") return v * 96.f;
  if (s == "cm") return v * 96.f / 2.54f;
  if (s == "mm") return v * 96.f / 25.4f;
  if (s == "em") return v * 16.f;
  return std::nullopt;
}

struct NamedColor {
  std::string_view name;
  std::uint32_t rgb;
};
// Only these names are known. The lookup lowercases the input first, so "Red" matches.
constexpr NamedColor named_colors[] = {
    {"black", 0x000000},  {"white", 0xFFFFFF}, {"red", 0xFF0000},    {"green", 0x008000},  {"blue", 0x0000FF},
    {"yellow", 0xFFFF00}, {"gray", 0x808080},  {"grey", 0x808080},   {"silver", 0xC0C0C0}, {"maroon", 0x800000},
    {"purple", 0x800080}, {"fuchsia", 0xFF00FF}, {"magenta", 0xFF00FF}, {"lime", 0x00FF00}, {"olive", 0x808000},
    {"navy", 0x000080},   {"teal", 0x008080},  {"aqua", 0x00FFFF},   {"cyan", 0x00FFFF},   {"orange", 0xFFA500},
    {"darkgray", 0xA9A9A9}, {"lightgray", 0xD3D3D3}, {"gold", 0xFFD700}, {"pink", 0xFFC0CB},
};

// A hex colour must be consumed whole. Three and four digit forms scale each nibble by 17: "#f80"
// gives 255, 136, 0. The four and eight digit forms carry alpha last.
std::optional<Color> parse_color(std::string_view s) {
  s = trim(s);
  if (s.empty()) return std::nullopt;
  if (s.front() == '#') {
    s.remove_prefix(1);
    unsigned v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (r.ec != std::errc{} || r.ptr != s.data() + s.size()) return std::nullopt;
    const auto nib = [](unsigned n) { return static_cast<float>(n * 17) / 255.f; };
    switch (s.size()) {
      case 3: return Color{nib((v >> 8) & 15), nib((v >> 4) & 15), nib(v & 15), 1};
      case 4: return Color{nib((v >> 12) & 15), nib((v >> 8) & 15), nib((v >> 4) & 15), nib(v & 15)};
      case 6: return Color::rgb8((v >> 16) & 255, (v >> 8) & 255, v & 255);
      case 8: return Color::rgb8((v >> 24) & 255, (v >> 16) & 255, (v >> 8) & 255).with_alpha(static_cast<float>(v & 255) / 255.f);
      default: return std::nullopt;
    }
  }
  // Channels may be separated by commas, spaces or '/', and text after ')' is ignored. Colour
  // channels are 0–255 or percentages, alpha is 0–1 or a percentage, and a missing alpha means
  // opaque. Fewer than three channels fail.
  if (s.starts_with("rgb(") || s.starts_with("rgba(")) {
    const std::size_t open = s.find('('), close = s.find(')');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view args = s.substr(open + 1, close - open - 1);
    float ch[4] = {0, 0, 0, 1};
    for (int k = 0; k < 4; ++k) {
      while (!args.empty() && (std::isspace(static_cast<unsigned char>(args.front())) || args.front() == ',' || args.front() == '/'))
        args.remove_prefix(1);
      if (args.empty()) {
        if (k < 3) return std::nullopt;
        break;
      }
      float v;
      if (!take_number(args, v)) return std::nullopt;
      const bool pct = !args.empty() && args.front() == '%';
      if (pct) args.remove_prefix(1);
      ch[k] = k < 3 ? (pct ? v / 100.f : v / 255.f) : (pct ? v / 100.f : v);
    }
    return Color{std::clamp(ch[0], 0.f, 1.f), std::clamp(ch[1], 0.f, 1.f), std::clamp(ch[2], 0.f, 1.f), std::clamp(ch[3], 0.f, 1.f)};
  }
  std::string lower(s);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "transparent") return Color::transparent();
  for (const NamedColor& n : named_colors)
    if (n.name == lower) return Color::rgb8((n.rgb >> 16) & 255, (n.rgb >> 8) & 255, n.rgb & 255);
  return std::nullopt;
}

// Functions are composed in the order written, the same way rotate's centre form below is
// assembled. An unknown name or a wrong argument count invalidates the whole attribute.
std::optional<Transform> parse_transform(std::string_view s) {
  Transform t;
  s = trim(s);
  while (!s.empty()) {
    while (!s.empty() && (std::isspace(static_cast<unsigned char>(s.front())) || s.front() == ',')) s.remove_prefix(1);
    if (s.empty()) break;
    const std::size_t open = s.find('('), close = s.find(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
    const std::string_view fn = trim(s.substr(0, open));
    const std::vector<float> a = number_list(s.substr(open + 1, close - open - 1));
    s.remove_prefix(close + 1);
    Transform m;
    const float deg = std::numbers::pi_v<float> / 180.f;
    if (fn == "matrix" && a.size() == 6) m = {a[0], a[1], a[2], a[3], a[4], a[5]};
    else if (fn == "translate" && (a.size() == 1 || a.size() == 2)) m = Transform::translate(a[0], a.size() == 2 ? a[1] : 0);
    else if (fn == "scale" && (a.size() == 1 || a.size() == 2)) m = Transform::scale(a[0], a.size() == 2 ? a[1] : a[0]);
    else if (fn == "rotate" && a.size() == 1) m = Transform::rotate(a[0]);
    else if (fn == "rotate" && a.size() == 3)
      m = Transform::translate(a[1], a[2]).then_after(Transform::rotate(a[0])).then_after(Transform::translate(-a[1], -a[2]));
    else if (fn == "skewX" && a.size() == 1) m = {1, 0, std::tan(a[0] * deg), 1, 0, 0};
    else if (fn == "skewY" && a.size() == 1) m = {1, std::tan(a[0] * deg), 0, 1, 0, 0};
    else return std::nullopt;
    t = t.then_after(m);
  }
  return t;
}

struct PaintSpec {
  enum class Kind { None, Solid, Current, Url } kind = Kind::None;
  Color color;
  std::string id;
  Kind fallback = Kind::None;  // for Url: None, Solid (color) or Current
};

// "none" and "currentColor" must match exactly. A url() must name a local "#id", optionally
// quoted. Text after ')' is a fallback, and one that is not a colour leaves the fallback None.
// Returning nothing makes apply_property keep the inherited paint.
std::optional<PaintSpec> parse_paint(std::string_view s) {
  s = trim(s);
  PaintSpec p;
  if (s == "none") return p;
  if (s == "currentColor") {
    p.kind = PaintSpec::Kind::Current;
    return p;
  }
  if (s.starts_with("url(")) {
    const std::size_t close = s.find(')');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view ref = trim(s.substr(4, close - 4));
    if (ref.size() >= 2 && (ref.front() == '\'' || ref.front() == '"')) ref = ref.substr(1, ref.size() - 2);
    if (!ref.starts_with("#")) return std::nullopt;
    p.kind = PaintSpec::Kind::Url;
    p.id = std::string(ref.substr(1));
    const std::string_view rest = trim(s.substr(close + 1));
    if (rest == "currentColor") p.fallback = PaintSpec::Kind::Current;
    else if (auto c = parse_color(rest)) {
      p.fallback = PaintSpec::Kind::Solid;
      p.color = *c;
    }
    return p;
  }
  if (auto c = parse_color(s)) {
    p.kind = PaintSpec::Kind::Solid;
    p.color = *c;
    return p;
  }
  return std::nullopt;
}

// The inherited properties. Initially fill is opaque black and stroke is none.
struct Style {
  PaintSpec fill{PaintSpec::Kind::Solid, Color{0, 0, 0, 1}, {}, PaintSpec::Kind::None};
  PaintSpec stroke;
  float fill_opacity = 1, stroke_opacity = 1;
  FillRule fill_rule = FillRule::NonZero;
  StrokeStyle stroke_style;
  Color color{0, 0, 0, 1};
};

// Properties that are not inherited.
struct Local {
  float opacity = 1;
  bool hidden = false;
};

// A plain number or a percentage, clamped to 0..1: "50%" gives 0.5. Anything unparsable keeps
// `fallback`. Stop offsets reuse this function.
float opacity_value(std::string_view v, float fallback) {
  v = trim(v);
  float x;
  std::string_view rest = v;
  if (!take_number(rest, x)) return fallback;
  if (trim(rest) == "%") x /= 100.f;
  return std::clamp(x, 0.f, 1.f);
}

// st starts as a copy of the parent's style, so "inherit" and every unparsable value simply keep
// the inherited value. diag is the reference for percentages in stroke widths, dashes and offsets.
// A miter limit below 1 is ignored.
void apply_property(Style& st, Local& loc, std::string_view name, std::string_view value, float diag) {
  value = trim(value);
  if (value == "inherit") return;
  if (name == "fill") {
    if (auto p = parse_paint(value)) st.fill = *p;
  } else if (name == "stroke") {
    if (auto p = parse_paint(value)) st.stroke = *p;
  } else if (name == "color") {
    if (auto c = parse_color(value)) st.color = *c;
  } else if (name == "fill-opacity") {
    st.fill_opacity = opacity_value(value, st.fill_opacity);
  } else if (name == "stroke-opacity") {
    st.stroke_opacity = opacity_value(value, st.stroke_opacity);
  } else if (name == "opacity") {
    // An invalid opacity resets to 1, not to the parent's, because opacity is per element.
    loc.opacity = opacity_value(value, 1);
  } else if (name == "fill-rule") {
    if (value == "evenodd") st.fill_rule = FillRule::EvenOdd;
    else if (value == "nonzero") st.fill_rule = FillRule::NonZero;
  } else if (name == "stroke-width") {
    if (auto w = length(value, diag); w && *w >= 0) st.stroke_style.width = *w;
  } else if (name == "stroke-linecap") {
    if (value == "butt") st.stroke_style.cap = LineCap::Butt;
    else if (value == "round") st.stroke_style.cap = LineCap::Round;
    else if (value == "square") st.stroke_style.cap = LineCap::Square;
  } else if (name == "stroke-linejoin") {
    if (value == "miter" || value == "miter-clip" || value == "arcs") st.stroke_style.join = LineJoin::Miter;
    else if (value == "round") st.stroke_style.join = LineJoin::Round;
    else if (value == "bevel") st.stroke_style.join = LineJoin::Bevel;
  } else if (name == "stroke-miterlimit") {
    if (auto m = length(value); m && *m >= 1) st.stroke_style.miter_limit = *m;
  } else if (name == "stroke-dasharray") {
    if (value == "none") {
      st.stroke_style.dashes.clear();
    } else {
      std::vector<float> d;
      std::string_view rest = value;
      float v;
      while (take_number(rest, v)) {
        if (!rest.empty() && rest.front() == '%') {
          v = v * diag / 100.f;
          rest.remove_prefix(1);
        } else if (rest.starts_with("px")) {
          rest.remove_prefix(2);
        }
        d.push_back(v);
      }
      // An empty list or any negative entry makes the stroke solid.
      const bool valid = !d.empty() && std::none_of(d.begin(), d.end(), [](float x) { return x < 0; });
      st.stroke_style.dashes = valid ? d : std::vector<float>{};
    }
  } else if (name == "stroke-dashoffset") {
    if (auto o = length(value, diag)) st.stroke_style.dash_offset = *o;
  } else if (name == "display") {
    if (value == "none") loc.hidden = true;
  } else if (name == "visibility") {
    if (value == "hidden" || value == "collapse") loc.hidden = true;
  }
}

// Declarations are split at ';' and then at their first ':'. A declaration without a colon is
// skipped. Called after the attributes, so `style` wins over presentation attributes.
void apply_style_attribute(Style& st, Local& loc, std::string_view css, float diag) {
  while (!css.empty()) {
    const std::size_t semi = css.find(';');
    const std::string_view decl = css.substr(0, semi);
    const std::size_t colon = decl.find(':');
    if (colon != std::string_view::npos) apply_property(st, loc, trim(decl.substr(0, colon)), trim(decl.substr(colon + 1)), diag);
    if (semi == std::string_view::npos) break;
    css.remove_prefix(semi + 1);
  }
}

// Used in two passes. index records elements by id, and element walks the tree emitting shapes.
// ids_ points into the XML tree, which must outlive the builder.
class Builder {
 public:
  explicit Builder(SvgDocument& doc) : doc_(doc) {}

  void index(const XmlElement& e) {
    // emplace keeps the first element with a given id in pre-order.
    if (const std::string* id = e.attribute("id")) ids_.emplace(*id, &e);
    for (const XmlElement& c : e.children) index(c);
  }

  // A hidden element drops its whole subtree. A container with opacity below 1 brackets its
  // children in BeginGroup and EndGroup, so they are composited as one layer.
  void element(const XmlElement& e, const Style& parent, const Transform& ctm, bool root) {
    const std::string_view n = e.name;
    const bool container = n == "svg" || n == "g" || n == "a" || n == "switch";
    const bool shape = n == "path" || n == "rect" || n == "circle" || n == "ellipse" || n == "line" ||
                       n == "polyline" || n == "polygon";
    if (!container && !shape) return;  // defs, gradients, text, metadata...
    Style st = parent;
    Local loc;
    for (const auto& [k, v] : e.attributes) apply_property(st, loc, k, v, diag());
    if (const std::string* css = e.attribute("style")) apply_style_attribute(st, loc, *css, diag());
    if (loc.hidden) return;
    Transform t = ctm;
    if (const std::string* tr = e.attribute("transform")) {
      const auto m = parse_transform(*tr);
      if (!m) return;  // an invalid transform disables the element
      t = ctm.then_after(*m);
    }
    if (container) {
      // Only the root svg is entered. An inner svg element is skipped with its children.
      if (n == "svg" && !root) return;  // nested viewports are not supported
      const bool group = loc.opacity < 1;
      if (group) doc_.items.push_back({SvgItem::Kind::BeginGroup, 0, loc.opacity});
      for (const XmlElement& c : e.children) element(c, st, t, false);
      if (group) doc_.items.push_back({SvgItem::Kind::EndGroup, 0, loc.opacity});
      return;
    }
    SvgShape s;
    if (!geometry(e, s.path) || s.path.empty()) return;
    s.transform = t;
    s.fill = resolve(st.fill, st.color);
    s.stroke = resolve(st.stroke, st.color);
    s.fill_opacity = st.fill_opacity;
    s.stroke_opacity = st.stroke_opacity;
    s.fill_rule = st.fill_rule;
    s.stroke_style = st.stroke_style;
    // A zero stroke width turns the stroke paint off.
    if (s.stroke_style.width <= 0) s.stroke.kind = SvgPaint::Kind::None;
    if (s.fill.kind == SvgPaint::Kind::None && s.stroke.kind == SvgPaint::Kind::None) return;
    const bool both = s.fill.kind != SvgPaint::Kind::None && s.stroke.kind != SvgPaint::Kind::None;
    // With only one paint, the element's opacity is folded into that paint's opacity, e.g. opacity
    // 0.5 with fill only gives fill_opacity 0.5. With both, a layer is needed so the fill does not
    // show through a translucent stroke.
    const bool group = loc.opacity < 1 && both;
    if (!group) {
      s.fill_opacity *= loc.opacity;
      s.stroke_opacity *= loc.opacity;
    }
    if (group) doc_.items.push_back({SvgItem::Kind::BeginGroup, 0, loc.opacity});
    doc_.items.push_back({SvgItem::Kind::Shape, doc_.shapes.size(), 1});
    doc_.shapes.push_back(std::move(s));
    if (group) doc_.items.push_back({SvgItem::Kind::EndGroup, 0, loc.opacity});
  }

 private:
  float vw() const { return doc_.view_box.width; }
  float vh() const { return doc_.view_box.height; }
  // The reference for percentages not tied to one axis. Example: a 30×40 view box gives √((900 +
  // 1600)/2) ≈ 35.36.
  float diag() const { return std::sqrt((vw() * vw() + vh() * vh()) / 2); }

  // A missing or unparsable attribute yields `fallback`.
  float len(const XmlElement& e, std::string_view name, float reference, float fallback = 0) const {
    const std::string* v = e.attribute(name);
    if (!v) return fallback;
    return length(*v, reference).value_or(fallback);
  }

  bool geometry(const XmlElement& e, Path& p) const {
    const std::string_view n = e.name;
    if (n == "path") {
      const std::string* d = e.attribute("d");
      if (!d) return false;
      // Path data is kept up to its first error. A path with no commands is rejected by the
      // caller.
      parse_path_data(*d, p);
      return true;
    }
    if (n == "rect") {
      const float x = len(e, "x", vw()), y = len(e, "y", vh()), w = len(e, "width", vw()), h = len(e, "height", vh());
      if (!(w > 0 && h > 0)) return false;
      const std::string *rxs = e.attribute("rx"), *rys = e.attribute("ry");
      // A missing or invalid radius reads as -1, so it copies the other one. Both are then clamped
      // to half the side, and zero on either axis draws square corners.
      float rx = rxs ? len(e, "rx", vw(), -1) : -1, ry = rys ? len(e, "ry", vh(), -1) : -1;
      if (rx < 0) rx = ry;
      if (ry < 0) ry = rx;
      rx = std::clamp(rx, 0.f, w / 2);
      ry = std::clamp(ry, 0.f, h / 2);
      if (rx > 0 && ry > 0) {
        const Point r[4] = {{rx, ry}, {rx, ry}, {rx, ry}, {rx, ry}};
        p.add_round_rect({x, y, w, h}, r);
      } else {
        p.add_rect({x, y, w, h});
      }
      return true;
    }
    if (n == "circle" || n == "ellipse") {
      const float cx = len(e, "cx", vw()), cy = len(e, "cy", vh());
      float rx, ry;
      if (n == "circle") {
        // A circle's percentage radius is relative to diag().
        rx = ry = len(e, "r", diag());
      } else {
        rx = len(e, "rx", vw(), -1);
        ry = len(e, "ry", vh(), -1);
        if (rx < 0) rx = ry;  // "auto"
        if (ry < 0) ry = rx;
      }
      if (!(rx > 0 && ry > 0)) return false;
      p.add_ellipse({cx, cy}, rx, ry);
      return true;
    }
    if (n == "line") {
      p.move_to({len(e, "x1", vw()), len(e, "y1", vh())});
      p.line_to({len(e, "x2", vw()), len(e, "y2", vh())});
      return true;
    }
    if (n == "polyline" || n == "polygon") {
      const std::string* pts = e.attribute("points");
      if (!pts) return false;
      const std::vector<float> v = number_list(*pts);
      if (v.size() < 2) return false;
      p.move_to({v[0], v[1]});
      // A trailing odd coordinate is ignored.
      for (std::size_t i = 2; i + 1 < v.size(); i += 2) p.line_to({v[i], v[i + 1]});
      if (n == "polygon") p.close();
      return true;
    }
    return false;
  }

  // A url naming a linear gradient with no stops gives no paint, and does not fall back. One stop
  // gives that stop's colour as a solid paint. A missing gradient uses the url's fallback, and
  // currentColor resolves to the inherited `color`.
  SvgPaint resolve(const PaintSpec& spec, const Color& current) {
    SvgPaint p;
    PaintSpec::Kind kind = spec.kind;
    Color color = spec.color;
    if (kind == PaintSpec::Kind::Url) {
      const int g = gradient(spec.id);
      if (g >= 0) {
        const auto& stops = doc_.gradients[static_cast<std::size_t>(g)].stops;
        if (stops.empty()) return p;
        if (stops.size() == 1) {
          p.kind = SvgPaint::Kind::Solid;
          p.color = stops[0].color;
          return p;
        }
        p.kind = SvgPaint::Kind::Gradient;
        p.gradient = g;
        return p;
      }
      kind = spec.fallback;
    }
    if (kind == PaintSpec::Kind::Current) {
      kind = PaintSpec::Kind::Solid;
      color = current;
    }
    if (kind == PaintSpec::Kind::Solid) {
      p.kind = SvgPaint::Kind::Solid;
      p.color = color;
    }
    return p;
  }

  // Index of the gradient with this id, built on first use; -1 when there is none.
  int gradient(const std::string& id) {
    // Every id is looked up once. A failure stays cached as -1.
    if (auto it = gradient_index_.find(id); it != gradient_index_.end()) return it->second;
    gradient_index_[id] = -1;  // guards against href cycles
    const auto found = ids_.find(id);
    if (found == ids_.end() || found->second->name != "linearGradient") return -1;
    // Attributes and stops come from the first element of the href chain that has them.
    std::vector<const XmlElement*> chain{found->second};
    // The chain holds at most nine gradients. It stops at a missing id, at a target that is not a
    // linearGradient, or at an element already in the chain.
    for (int depth = 0; depth < 8; ++depth) {
      const XmlElement* e = chain.back();
      const std::string* href = e->attribute("href");
      if (!href) href = e->attribute("xlink:href");
      if (!href || !href->starts_with("#")) break;
      const auto next = ids_.find(href->substr(1));
      if (next == ids_.end() || next->second->name != "linearGradient" ||
          std::find(chain.begin(), chain.end(), next->second) != chain.end())
        break;
      chain.push_back(next->second);
    }
    const auto attr = [&](std::string_view name) -> const std::string* {
      for (const XmlElement* e : chain)
        if (const std::string* v = e->attribute(name)) return v;
      return nullptr;
    };
    SvgGradient g;
    // gradientUnits is read before the coordinates, because coord below uses it to pick the
    // percentage reference.
    if (const std::string* u = attr("gradientUnits")) g.user_space = trim(*u) == "userSpaceOnUse";
    if (const std::string* t = attr("gradientTransform")) g.transform = parse_transform(*t).value_or(Transform{});
    if (const std::string* s = attr("spreadMethod")) {
      if (trim(*s) == "reflect") g.spread = SvgGradient::Spread::Reflect;
      else if (trim(*s) == "repeat") g.spread = SvgGradient::Spread::Repeat;
    }
    // In bounding-box units, percentages are of 1, so "50%" gives 0.5. In user space they are of
    // the view box side. x2 defaults to 100% of the reference.
    const auto coord = [&](std::string_view name, float fallback, float reference) {
      const std::string* v = attr(name);
      if (!v) return fallback;
      return length(*v, g.user_space ? reference : 1.f).value_or(fallback);
    };
    g.p1 = {coord("x1", 0, vw()), coord("y1", 0, vh())};
    g.p2 = {coord("x2", g.user_space ? vw() : 1.f, vw()), coord("y2", 0, vh())};
    // Stops come from the first gradient in the chain that has any stop children.
    for (const XmlElement* e : chain) {
      for (const XmlElement& stop : e->children) {
        if (stop.name != "stop") continue;
        float offset = 0;
        if (const std::string* o = stop.attribute("offset")) offset = opacity_value(*o, 0);
        float stop_opacity = 1;
        Color stop_color{0, 0, 0, 1};
        const auto take = [&](std::string_view k, std::string_view v) {
          if (k == "stop-color") {
            if (auto c = parse_color(v)) stop_color = *c;
          } else if (k == "stop-opacity") {
            stop_opacity = opacity_value(v, 1);
          }
        };
        for (const auto& [k, v] : stop.attributes) take(k, v);
        if (const std::string* css = stop.attribute("style")) {
          std::string_view rest = *css;
          while (!rest.empty()) {
            const std::size_t semi = rest.find(';');
            const std::string_view decl = rest.substr(0, semi);
            const std::size_t colon = decl.find(':');
            if (colon != std::string_view::npos) take(trim(decl.substr(0, colon)), trim(decl.substr(colon + 1)));
            if (semi == std::string_view::npos) break;
            rest.remove_prefix(semi + 1);
          }
        }
        // Offsets are forced non-decreasing: a stop at 0.6 after one at 0.8 is placed at 0.8.
        if (!g.stops.empty()) offset = std::max(offset, g.stops.back().offset);
        g.stops.push_back({offset, stop_color.with_alpha(stop_color.a * stop_opacity)});
      }
      if (!g.stops.empty()) break;
    }
    doc_.gradients.push_back(std::move(g));
    const int index = static_cast<int>(doc_.gradients.size()) - 1;
    gradient_index_[id] = index;
    return index;
  }

  SvgDocument& doc_;
  std::map<std::string, const XmlElement*, std::less<>> ids_;
  std::map<std::string, int, std::less<>> gradient_index_;
};

}  // namespace

// The root must be an svg element. A viewBox needs exactly four numbers. A missing or percentage
// width or height falls back to the view box's size, or 100 without one, and without a viewBox the
// view box becomes 0 0 width height.
std::optional<SvgDocument> parse_svg(std::string_view text) {
  const std::optional<XmlElement> root = parse_xml(text);
  if (!root || root->name != "svg") return std::nullopt;
  SvgDocument doc;
  const std::string* w = root->attribute("width");
  const std::string* h = root->attribute("height");
  const std::string* vb = root->attribute("viewBox");
  std::vector<float> box;
  if (vb) box = number_list(*vb);
  const bool has_box = box.size() == 4;
  if (has_box) doc.view_box = {box[0], box[1], box[2], box[3]};
  const auto natural = [](const std::string* v) -> std::optional<float> {
    if (!v || trim(*v).ends_with("%")) return std::nullopt;
    return length(*v);
  };
  doc.width = natural(w).value_or(has_box ? box[2] : 100.f);
  doc.height = natural(h).value_or(has_box ? box[3] : 100.f);
  if (!has_box) doc.view_box = {0, 0, doc.width, doc.height};
  // The form expected after "none" or an optional "defer" is like "xMaxYMin slice". The three
  // letters after 'x' and after 'Y' are read, and anything not "Min" or "Max" counts as Mid.
  if (const std::string* par = root->attribute("preserveAspectRatio")) {
    std::string_view v = trim(*par);
    if (v.starts_with("defer")) v = trim(v.substr(5));
    if (v.starts_with("none")) {
      doc.align_x = doc.align_y = SvgDocument::Align::None;
    } else if (v.size() >= 8 && v[0] == 'x') {
      const auto axis = [](std::string_view a) {
        return a == "Min" ? SvgDocument::Align::Min : a == "Max" ? SvgDocument::Align::Max : SvgDocument::Align::Mid;
      };
      doc.align_x = axis(v.substr(1, 3));
      doc.align_y = axis(v.substr(5, 3));
      doc.slice = v.find("slice") != std::string_view::npos;
    }
  }
  Builder b(doc);
  b.index(*root);
  // The root starts from the initial style: black fill, no stroke, identity transform.
  b.element(*root, Style{}, Transform{}, true);
  return doc;
}

Transform svg_view_transform(const SvgDocument& doc, float width, float height) {
  const Rect& vb = doc.view_box;
  // A view box with no area collapses everything to a point.
  if (!(vb.width > 0 && vb.height > 0)) return Transform::scale(0, 0);
  float sx = width / vb.width, sy = height / vb.height;
  float tx = 0, ty = 0;
  if (doc.align_x != SvgDocument::Align::None) {
    // meet takes the smaller scale and slice the larger. Example: view box 100×50 into 200×200
    // meet gives s = 2 and leaves 100 px of vertical room, so Mid puts ty = 50. With Align None
    // the two scales stay independent and there is no offset.
    const float s = doc.slice ? std::max(sx, sy) : std::min(sx, sy);
    sx = sy = s;
    const auto offset = [](SvgDocument::Align a, float room) {
      return a == SvgDocument::Align::Min ? 0.f : a == SvgDocument::Align::Max ? room : room / 2;
    };
    tx = offset(doc.align_x, width - vb.width * s);
    ty = offset(doc.align_y, height - vb.height * s);
  }
  return {sx, 0, 0, sy, tx - vb.x * sx, ty - vb.y * sy};
}

}  // namespace gui
