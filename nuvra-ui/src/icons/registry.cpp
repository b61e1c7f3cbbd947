/*
 * Builds the icon map once, on the first call to registry(), by wrapping each table body and each
 * caption glyph in its SVG header and footer. get() looks names up there and falls back to
 * "question". The map is allocated once and never freed, and after call_once it is only read.
 */
#include "icons/registry.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "icons/icon_table.hpp"
#include "log/log.hpp"

namespace nuvra_ui::icons {

namespace {

// Both constant-initialised, so a lookup during static initialisation is safe too.
std::once_flag g_built;
const IconMap* g_icons = nullptr;  // lives until the process ends

const IconMap* build() {
  auto* map = new IconMap();
  map->reserve(ICON_CAPACITY);
  for (const IconEntry& e : ICON_TABLE)
    map->insert_or_assign(std::string(e.name), gui::SvgHandle::from_memory(document(ICON_SVG_HEADER, e.body)));
  for (const IconEntry& e : CAPTION_GLYPHS)
    map->insert_or_assign(std::string(e.name), gui::SvgHandle::from_memory(document(CAPTION_SVG_HEADER, e.body)));
  return map;
}

}  // namespace

std::string document(std::string_view header, std::string_view body) {
  std::string doc;
  doc.reserve(header.size() + body.size() + SVG_FOOTER.size());
  doc += header;
  doc += body;
  doc += SVG_FOOTER;
  return doc;
}

const IconMap& registry() {
  std::call_once(g_built, [] { g_icons = build(); });
  return *g_icons;
}

gui::SvgHandle get(std::string_view name) {
  const IconMap& icons = registry();
  if (auto it = icons.find(name); it != icons.end()) return it->second;

  std::string text = "thiếu biểu tượng `";
  text += name;
  text += '`';
  nuvra_core::log::warn(nuvra_core::log::kIconsTarget, text);

  // If even "question" is missing, there is no handle to return, so the process reports on stderr
  // and aborts.
  if (auto it = icons.find(std::string_view("question")); it != icons.end()) return it->second;
  std::fputs("no entry found for key\n", stderr);
  std::abort();
}

}  // namespace nuvra_ui::icons
