/*
 * Checks the app catalogue accessors against a table of expected strings, one parameterized run
 * per row. It then checks the list helpers, which map a list of apps to display names, executable
 * names and executable paths while keeping the list's order. Last come the registry list of
 * supported file types and the quoting of registry string values, where line breaks are refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install/app_data.hpp"
#include "install/reg_string.hpp"

using namespace nuvra_setup;

namespace {

// One app's expected catalogue entry. debug also names the test instance, so it must be letters,
// digits or underscores and must differ between rows.
struct AppRowCase {
  AppId app;
  const char *stem, *exe, *icon, *file_icon, *prog_id, *debug;
  std::vector<std::string> exts;
  const char *type_vi, *type_en, *desc_vi, *desc_en;
};

// The rows hold the exact Vietnamese and English texts, so a wording change in the catalogue has
// to be repeated here.
const AppRowCase kRows[] = {
    {AppId::VanBan, "nuvra-vanban", "nuvra-vanban.exe", "nuvra-van-ban.ico", "nuvra-tep-van-ban.ico",
     "NuvraOffice.VanBan.Document", "VanBan", {"docx"}, "Tài liệu Nuvra Văn bản", "Nuvra Writer document",
     "Soạn công văn, hợp đồng, báo cáo; mở và lưu .docx",
     "Letters, contracts and reports; opens and saves .docx"},
    {AppId::BangTinh, "nuvra-bangtinh", "nuvra-bangtinh.exe", "nuvra-bang-tinh.ico",
     "nuvra-tep-bang-tinh.ico", "NuvraOffice.BangTinh.Workbook", "BangTinh", {"xlsx", "csv"},
     "Bảng tính Nuvra", "Nuvra Sheets workbook",
     "Bảng kê, bảng lương, công thức tiếng Việt; mở và lưu .xlsx",
     "Ledgers and payroll with formulas; opens and saves .xlsx"},
    {AppId::TrinhChieu, "nuvra-trinhchieu", "nuvra-trinhchieu.exe", "nuvra-trinh-chieu.ico",
     "nuvra-tep-trinh-chieu.ico", "NuvraOffice.TrinhChieu.Presentation", "TrinhChieu", {"pptx"},
     "Bản trình bày Nuvra", "Nuvra Slides presentation",
     "Soạn trang chiếu, trình chiếu toàn màn hình; mở và lưu .pptx",
     "Build slides and present full screen; opens and saves .pptx"},
    {AppId::Pdf, "nuvra-pdf", "nuvra-pdf.exe", "nuvra-pdf.ico", "nuvra-tep-pdf.ico",
     "NuvraOffice.Pdf.Document", "Pdf", {"pdf"}, "Tài liệu PDF", "PDF document",
     "Xem, tìm trang và phóng to tài liệu PDF", "View, navigate and zoom PDF documents"},
    {AppId::GhiChu, "nuvra-ghichu", "nuvra-ghichu.exe", "nuvra-ghi-chu.ico", "nuvra-tep-ghi-chu.ico",
     "NuvraOffice.GhiChu.Notebook", "GhiChu", {"nbk"}, "Sổ tay Nuvra Ghi chú", "Nuvra Notebook",
     "Sổ tay công việc, ghi chú họp, việc cần làm", "Work notebooks, meeting notes and to-dos"},
};

// Each instance reads one kRows entry through GetParam.
class AppRows : public testing::TestWithParam<AppRowCase> {};

}  // namespace

TEST_P(AppRows, EveryAccessor) {
  const auto& c = GetParam();
  EXPECT_EQ(stem(c.app), c.stem);
  // The name is checked once as the stem plus .exe and once against the literal, so a row whose
  // exe disagrees with its stem fails.
  EXPECT_EQ(exe_name(c.app), std::string(c.stem) + ".exe");
  EXPECT_EQ(exe_name(c.app), c.exe);
  EXPECT_EQ(icon_file(c.app), c.icon);
  EXPECT_EQ(file_icon(c.app), c.file_icon);
  EXPECT_EQ(prog_id(c.app), c.prog_id);
  EXPECT_EQ(debug_text(c.app), c.debug);
  // The extension range is copied into a vector of std::string so it can be compared as a whole,
  // order included, e.g. xlsx before csv.
  EXPECT_EQ(std::vector<std::string>(extensions(c.app).begin(), extensions(c.app).end()), c.exts);
  EXPECT_EQ(type_name(c.app, Lang::Vi), c.type_vi);
  EXPECT_EQ(type_name(c.app, Lang::En), c.type_en);
  EXPECT_EQ(description(c.app, Lang::Vi), c.desc_vi);
  EXPECT_EQ(description(c.app, Lang::En), c.desc_en);
}

// Each instance is named after the row's debug text, e.g.
// Catalogue/AppRows.EveryAccessor/BangTinh, so a failure shows which app broke.
INSTANTIATE_TEST_SUITE_P(Catalogue, AppRows, testing::ValuesIn(kRows),
                         [](const auto& p) { return std::string(p.param.debug); });

// The input order differs from the table's, so a helper that sorted or walked the catalogue
// instead of the given list would fail.
TEST(AppLists, KeepTheOrderTheyAreGiven) {
  const std::vector<AppId> apps{AppId::GhiChu, AppId::VanBan, AppId::Pdf};
  EXPECT_EQ(app_display_names(apps, Lang::Vi),
            (std::vector<std::string>{"Nuvra Ghi chú", "Nuvra Văn bản", "Nuvra PDF"}));
  EXPECT_EQ(app_display_names(apps, Lang::En),
            (std::vector<std::string>{"Nuvra Notebook", "Nuvra Writer", "Nuvra PDF"}));
  EXPECT_EQ(app_exe_names(apps),
            (std::vector<std::string>{"nuvra-ghichu.exe", "nuvra-vanban.exe", "nuvra-pdf.exe"}));

  const std::filesystem::path folder = L"C:\\Program Files\\Nuvra Office";
  const auto paths = app_exe_paths(apps, folder);
  ASSERT_EQ(paths.size(), 3u);
  // Each path is the folder, one backslash, then the exe name; only the first and the last are
  // compared.
  EXPECT_EQ(paths[0].wstring(), L"C:\\Program Files\\Nuvra Office\\nuvra-ghichu.exe");
  EXPECT_EQ(paths[2].wstring(), L"C:\\Program Files\\Nuvra Office\\nuvra-pdf.exe");

  // An empty list gives an empty result, not an error, for all three helpers.
  EXPECT_TRUE(app_display_names({}, Lang::Vi).empty());
  EXPECT_TRUE(app_exe_names({}).empty());
  EXPECT_TRUE(app_exe_paths({}, folder).empty());
}

TEST(AppLists, ExePathsJoinOnceAfterAFolderWithTrailingSeparator) {
  const std::vector<AppId> apps{AppId::VanBan};
  EXPECT_EQ(app_exe_paths(apps, L"D:\\")[0].wstring(), L"D:\\nuvra-vanban.exe");
  EXPECT_EQ(app_exe_paths(apps, L"D:\\Games\\")[0].wstring(), L"D:\\Games\\nuvra-vanban.exe");
}

// Each extension becomes a value named with a leading dot, and its data is two quote characters,
// an empty string already in quoted form. The values keep the order of extensions().
TEST(RegSupportedTypes, OneEmptyStringPerExtension) {
  EXPECT_EQ(reg_supported_types(extensions(AppId::BangTinh)),
            (std::vector<RegValue>{{".xlsx", "\"\""}, {".csv", "\"\""}}));
  EXPECT_EQ(reg_supported_types(extensions(AppId::GhiChu)), (std::vector<RegValue>{{".nbk", "\"\""}}));
  EXPECT_TRUE(reg_supported_types({}).empty());
}

// The expected results are raw strings, so each backslash shown is one character. Escaping
// backslashes before quotes matters: for the two-character input backslash-quote, this order gives
// three backslashes and a quote between the outer quotes, whereas quoting first would double the
// added backslash and give five.
TEST(RegString, EscapesBackslashesThenQuotesAndRefusesLineBreaks) {
  struct {
    const char *in, *out;  // no out: refused
  } cases[] = {
      {"", R"("")"},
      {"Nuvra Office", R"("Nuvra Office")"},
      {R"(C:\Program Files\Nuvra Office)", R"("C:\\Program Files\\Nuvra Office")"},
      {R"("C:\a b\x.exe" --uninstall)", R"("\"C:\\a b\\x.exe\" --uninstall")"},
      {R"(\")", R"("\\\"")"},
      {R"(D:\)", R"("D:\\")"},
      {"Tài liệu Nuvra Văn bản", "\"Tài liệu Nuvra Văn bản\""},
      {"C:\\a\nb", nullptr},
      {"C:\\a\rb", nullptr},
      {"\r\n", nullptr},
      {"a\tb\x0B\x0C", "\"a\tb\x0B\x0C\""},  // other control characters cannot end a line
  };
  for (const auto& c : cases) {
    // A carriage return or line feed anywhere refuses the whole string. Tab, vertical tab and form
    // feed pass through unescaped. A null out is compared as std::nullopt, and the input is
    // streamed so that a failing case can be told apart.
    EXPECT_EQ(reg_string(c.in), c.out ? std::optional<std::string>(c.out) : std::nullopt) << c.in;
  }
}
