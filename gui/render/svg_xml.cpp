/*
 * Parses XML text into a tree of XmlElement by recursive descent. The Reader keeps one cursor into
 * the text. It skips prologue material, then element() reads a start tag and its attributes, then
 * its children until a closing tag. Element and attribute names are views into the input, while
 * attribute values are decoded copies. Malformed input, or nesting past the depth limit, makes the
 * whole parse return nothing.
 */
#include "render/svg_xml.hpp"

#include <cctype>
#include <charconv>

#include "unicode/utf.hpp"

namespace gui {

namespace {

bool is_name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ':' || c == '.' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Unknown references are copied unchanged, so "&nbsp;" stays "&nbsp;". An '&' with no ';' within
// ten characters is copied as a lone character.
std::string decode_entities(std::string_view v) {
  std::string out;
  out.reserve(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '&') {
      out += v[i];
      continue;
    }
    const std::size_t semi = v.find(';', i);
    if (semi == std::string_view::npos || semi - i > 10) {
      out += v[i];
      continue;
    }
    const std::string_view ent = v.substr(i + 1, semi - i - 1);
    if (ent == "amp") out += '&';
    else if (ent == "lt") out += '<';
    else if (ent == "gt") out += '>';
    else if (ent == "quot") out += '"';
    else if (ent == "apos") out += '\'';
    else if (ent.size() > 1 && ent[0] == '#') {
      unsigned cp = 0;
      const bool hex = ent[1] == 'x' || ent[1] == 'X';
      // "#x41" gives digits "41" read in base 16, and "#65" gives "65" read in base 10; an empty
      // digit run fails and becomes the replacement character.
      const std::string_view digits = ent.substr(hex ? 2 : 1);
      const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
      // A surrogate or a value beyond U+10FFFF is appended as U+FFFD, as is the NUL XML forbids.
      unicode::append_utf8(out, r.ec != std::errc{} || cp == 0 ? unicode::kReplacement : char32_t(cp));
    } else {
      out.append(v.substr(i, semi - i + 1));
    }
    // The loop's increment then moves past the semicolon.
    i = semi;
  }
  return out;
}

std::string_view local_name(std::string_view n) {
  const std::size_t colon = n.find(':');
  // Attributes keep their prefix ("xlink:href"); element names drop it ("svg:path").
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

class Reader {
 public:
  Reader(std::string_view s, int max_depth) : s_(s), max_depth_(max_depth) {}

  std::optional<XmlElement> document() {
    if (!skip_misc()) return std::nullopt;
    // The root must be a tag starting with a name character, so "</a>" or "<!x" after the prologue
    // is rejected.
    if (!starts("<") || i_ + 1 >= s_.size() || !is_name_char(s_[i_ + 1])) return std::nullopt;
    XmlElement root;
    if (!element(root, 0)) return std::nullopt;
    return root;
  }

 private:
  // substr clamps at the end of the text, so near the end this compares a shorter view and fails.
  bool starts(std::string_view p) const { return s_.substr(i_, p.size()) == p; }
  void skip_space() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  bool skip_past(std::string_view end) {
    const std::size_t at = s_.find(end, i_);
    if (at == std::string_view::npos) return false;
    i_ = at + end.size();
    return true;
  }
  // Comments, processing instructions, doctype and text outside elements.
  bool skip_misc() {
    for (;;) {
      while (i_ < s_.size() && s_[i_] != '<') ++i_;
      if (i_ >= s_.size()) return true;
      if (starts("<!--")) {
        if (!skip_past("-->")) return false;
      } else if (starts("<?")) {
        if (!skip_past("?>")) return false;
      } else if (starts("<!DOCTYPE") || starts("<!doctype")) {
        // Brackets of an internal subset are counted so a '>' inside them does not end the
        // doctype.
        int depth = 0;
        for (; i_ < s_.size(); ++i_) {
          if (s_[i_] == '[') ++depth;
          else if (s_[i_] == ']') --depth;
          else if (s_[i_] == '>' && depth <= 0) break;
        }
        if (i_ >= s_.size()) return false;
        ++i_;
      } else {
        return true;
      }
    }
  }
  std::string_view name() {
    const std::size_t b = i_;
    while (i_ < s_.size() && is_name_char(s_[i_])) ++i_;
    return s_.substr(b, i_ - b);
  }

  // Expects i_ on '<'. depth is 0 at the root, and descending past max_depth_ fails, which bounds
  // recursion.
  bool element(XmlElement& e, int depth) {
    if (depth > max_depth_) return false;
    ++i_;  // '<'
    e.name = local_name(name());
    if (e.name.empty()) return false;
    for (;;) {
      skip_space();
      if (i_ >= s_.size()) return false;
      if (starts("/>")) {
        i_ += 2;
        return true;
      }
      if (s_[i_] == '>') {
        ++i_;
        break;
      }
      const std::string_view key = name();
      if (key.empty()) return false;
      skip_space();
      if (i_ >= s_.size() || s_[i_] != '=') return false;
      ++i_;
      skip_space();
      if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\'')) return false;
      const char q = s_[i_++];
      // The value runs to the next matching quote, so it can hold that quote character only as an
      // entity.
      const std::size_t end = s_.find(q, i_);
      if (end == std::string_view::npos) return false;
      // Attributes keep document order and duplicates; XmlElement::attribute returns the first
      // match.
      e.attributes.emplace_back(key, decode_entities(s_.substr(i_, end - i_)));
      i_ = end + 1;
    }
    for (;;) {
      while (i_ < s_.size() && s_[i_] != '<') ++i_;
      if (i_ >= s_.size()) return false;
      if (starts("</")) {
        i_ += 2;
        // The closing name is skipped over; after it only whitespace may come before '>'.
        name();
        skip_space();
        if (i_ >= s_.size() || s_[i_] != '>') return false;
        ++i_;
        return true;
      }
      if (starts("<!--")) {
        if (!skip_past("-->")) return false;
      } else if (starts("<![CDATA[")) {
        if (!skip_past("]]>")) return false;
      } else if (starts("<?")) {
        if (!skip_past("?>")) return false;
      } else {
        e.children.emplace_back();
        if (!element(e.children.back(), depth + 1)) return false;
      }
    }
  }

  std::string_view s_;
  std::size_t i_ = 0;
  int max_depth_;
};

}  // namespace

std::optional<XmlElement> parse_xml(std::string_view text, int max_depth) {
  return Reader(text, max_depth).document();
}

}  // namespace gui
