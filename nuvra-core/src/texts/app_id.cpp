/*
 * Maps each AppId to its variant name and its Vietnamese and English names through one constant
 * table. app_name picks the language with pick_view, and app_title prefixes the chosen name with
 * "Nuvra ".
 */
#include "texts/app_id.hpp"

#include "texts/texts.hpp"

namespace nuvra_core {

namespace {
struct AppNames {
  std::string_view variant, vi, en;
};
constexpr std::array<AppNames, 5> kNames{{
    {"VanBan", "Văn bản", "Writer"},
    {"BangTinh", "Bảng tính", "Sheets"},
    {"TrinhChieu", "Trình chiếu", "Slides"},
    {"Pdf", "PDF", "PDF"},
    {"GhiChu", "Ghi chú", "Notebook"},
}};
// The enum value is taken modulo the table size, so a value outside 0..4 wraps around; for
// example, 7 gives entry 2, TrinhChieu.
const AppNames& names(AppId app) { return kNames[static_cast<std::size_t>(app) % kNames.size()]; }
}  // namespace

std::string_view app_variant_name(AppId app) { return names(app).variant; }

std::string_view app_name(AppId app, Lang lang) {
  return pick_view(lang, names(app).vi, names(app).en);
}

std::string app_title(AppId app, Lang lang) {
  std::string title = "Nuvra ";
  title += app_name(app, lang);
  return title;
}

}  // namespace nuvra_core
