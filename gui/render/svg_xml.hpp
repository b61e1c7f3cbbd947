#pragma once
// A small XML reader for SVG documents: elements and attributes (entities decoded); text,
// comments, processing instructions, CDATA and the doctype are skipped. Not validating.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

struct XmlElement {
  std::string_view name;  // without a namespace prefix
  std::vector<std::pair<std::string_view, std::string>> attributes;
  std::vector<XmlElement> children;

  const std::string* attribute(std::string_view n) const {
    for (const auto& [k, v] : attributes)
      if (k == n) return &v;
    return nullptr;
  }
};

// The root element, or nothing for malformed text or nesting deeper than `max_depth`. Names
// point into `text`, which must outlive the result.
std::optional<XmlElement> parse_xml(std::string_view text, int max_depth = 128);

}  // namespace gui
