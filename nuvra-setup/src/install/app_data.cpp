/*
 * Holds one constant row per app with its program, icon, extension, ProgID and two-language type
 * and description texts, and answers each query by looking up the row for an AppId. Every accessor
 * returns views into these namespace-scope constants, so the returned string_views and spans stay
 * valid for the whole run. The list builders near the end map a span of AppIds element by element,
 * so their output has one entry per input, in the same order and with duplicates kept.
 * reg_supported_types works on any extension list, such as one that extensions returns.
 */
#include "install/app_data.hpp"

#include <array>

#include "texts/texts.hpp"
#include "unicode/utf.hpp"

namespace nuvra_setup {

namespace {

// One app's data, with a Vietnamese and an English text for both the document type name and the
// description.
struct AppRow {
  std::string_view stem, exe, icon, file_icon;
  // Points at one of the extension arrays below; they are constexpr at namespace scope, so the
  // span never dangles.
  std::span<const std::string_view> exts;
  std::string_view prog_id;
  std::string_view type_vi, type_en;
  std::string_view desc_vi, desc_en;
};

constexpr std::array<std::string_view, 1> kDocx{"docx"};
// Two entries, so the spreadsheet app yields both: reg_supported_types turns this into ".xlsx" and
// ".csv".
constexpr std::array<std::string_view, 2> kXlsxCsv{"xlsx", "csv"};
constexpr std::array<std::string_view, 1> kPptx{"pptx"};
constexpr std::array<std::string_view, 1> kPdf{"pdf"};
constexpr std::array<std::string_view, 1> kNbk{"nbk"};

// Catalogue order, as AppId.
constexpr std::array<AppRow, 5> kApps{{
    {"nuvra-vanban", "nuvra-vanban.exe", "nuvra-van-ban.ico", "nuvra-tep-van-ban.ico", kDocx,
     "NuvraOffice.VanBan.Document", "Tài liệu Nuvra Văn bản", "Nuvra Writer document",
     "Soạn công văn, hợp đồng, báo cáo; mở và lưu .docx",
     "Letters, contracts and reports; opens and saves .docx"},
    {"nuvra-bangtinh", "nuvra-bangtinh.exe", "nuvra-bang-tinh.ico", "nuvra-tep-bang-tinh.ico",
     kXlsxCsv, "NuvraOffice.BangTinh.Workbook", "Bảng tính Nuvra", "Nuvra Sheets workbook",
     "Bảng kê, bảng lương, công thức tiếng Việt; mở và lưu .xlsx",
     "Ledgers and payroll with formulas; opens and saves .xlsx"},
    {"nuvra-trinhchieu", "nuvra-trinhchieu.exe", "nuvra-trinh-chieu.ico", "nuvra-tep-trinh-chieu.ico",
     kPptx, "NuvraOffice.TrinhChieu.Presentation", "Bản trình bày Nuvra", "Nuvra Slides presentation",
     "Soạn trang chiếu, trình chiếu toàn màn hình; mở và lưu .pptx",
     "Build slides and present full screen; opens and saves .pptx"},
    {"nuvra-pdf", "nuvra-pdf.exe", "nuvra-pdf.ico", "nuvra-tep-pdf.ico", kPdf, "NuvraOffice.Pdf.Document",
     "Tài liệu PDF", "PDF document", "Xem, tìm trang và phóng to tài liệu PDF",
     "View, navigate and zoom PDF documents"},
    {"nuvra-ghichu", "nuvra-ghichu.exe", "nuvra-ghi-chu.ico", "nuvra-tep-ghi-chu.ico", kNbk,
     "NuvraOffice.GhiChu.Notebook", "Sổ tay Nuvra Ghi chú", "Nuvra Notebook",
     "Sổ tay công việc, ghi chú họp, việc cần làm", "Work notebooks, meeting notes and to-dos"},
}};

// An out-of-range value (only possible through a cast) reads a valid row rather than past the table.
const AppRow& row(AppId app) { return kApps[static_cast<std::size_t>(app) % kApps.size()]; }

}  // namespace

std::string_view stem(AppId app) { return row(app).stem; }
std::string_view exe_name(AppId app) { return row(app).exe; }
std::string_view icon_file(AppId app) { return row(app).icon; }
std::string_view file_icon(AppId app) { return row(app).file_icon; }
std::span<const std::string_view> extensions(AppId app) { return row(app).exts; }
std::string_view prog_id(AppId app) { return row(app).prog_id; }

// Both language variants are read from the same row and handed to pick_view together with lang.
std::string_view type_name(AppId app, Lang lang) {
  return nuvra_core::pick_view(lang, row(app).type_vi, row(app).type_en);
}

std::string_view description(AppId app, Lang lang) {
  return nuvra_core::pick_view(lang, row(app).desc_vi, row(app).desc_en);
}

// Comes from nuvra_core rather than from this table.
std::string_view debug_text(AppId app) { return nuvra_core::app_variant_name(app); }

std::vector<std::string> app_display_names(std::span<const AppId> apps, Lang lang) {
  std::vector<std::string> out;
  out.reserve(apps.size());
  // The title is taken from nuvra_core::app_title, not from the row table, and its result is added
  // in input order.
  for (AppId app : apps) out.push_back(nuvra_core::app_title(app, lang));
  return out;
}

std::vector<std::string> app_exe_names(std::span<const AppId> apps) {
  std::vector<std::string> out;
  out.reserve(apps.size());
  for (AppId app : apps) out.emplace_back(exe_name(app));
  return out;
}

std::vector<std::filesystem::path> app_exe_paths(std::span<const AppId> apps,
                                                 const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> out;
  out.reserve(apps.size());
  // exe_name is a narrow view, so it is converted through unicode::to_wide before joining; e.g.
  // folder C:\Apps and the PDF app give C:\Apps\nuvra-pdf.exe.
  for (AppId app : apps) out.push_back(folder / std::filesystem::path(unicode::to_wide(exe_name(app))));
  return out;
}

std::vector<RegValue> reg_supported_types(std::span<const std::string_view> exts) {
  std::vector<RegValue> out;
  out.reserve(exts.size());
  for (std::string_view ext : exts) {
    // Extensions are stored without the dot, so it is prefixed here: "csv" becomes ".csv".
    std::string name = ".";
    name += ext;
    out.push_back({std::move(name), "\"\""});  // the empty registry string
  }
  return out;
}

}  // namespace nuvra_setup
