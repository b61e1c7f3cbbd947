/*
 * Pins the registry script that build_reg_file produces for an InstallRequest. Whole files are
 * compared byte for byte against a worked example and an expected file for the whole suite, and
 * the Vietnamese variants are derived by swapping only language lines. Narrower tests check which
 * keys the associations and shell options add, key order, the estimated size in KiB and its cap,
 * separators after a folder, escaping in reg_section, refusal of line breaks, and the UTF-16 bytes
 * from reg_file_bytes. The helpers read the CRLF text by searching for section brackets, and
 * registry_deletions is cross-checked against every key written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "install/reg_file.hpp"
#include "payload_sources.hpp"

using namespace nuvra_setup;

namespace {

// Turns each LF into CRLF so that literals written with plain line ends match the generated text;
// for example, "a\nb" becomes "a\r\nb".
std::string crlf(std::string_view lf_text) {
  std::string out;
  for (char c : lf_text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A file of expected output in the source tree (line ends LF), whole; empty when it cannot be read.
std::string expected_file(std::string_view name) {
  // NUVRA_SOURCE_DIR comes from the build. The file is read in binary so its LF ends reach crlf
  // unchanged, and a stream that failed to open yields an empty range, which WholeSuiteByteForByte
  // asserts against.
  const auto path = std::filesystem::path(NUVRA_SOURCE_DIR) / "nuvra-setup" / "tests" / "expected" / name;
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The section headers of the file, in order.
std::vector<std::string> keys(const std::string& text) {
  std::vector<std::string> out;
  // Each header follows a CRLF, so the first line of the file is never taken for one. pos skips
  // the three bytes of "\r\n[" and the name runs to the next "]\r\n"; in the worked example the
  // first hit is at 38 and yields the uninstall key.
  for (std::size_t pos = 0; (pos = text.find("\r\n[", pos)) != std::string::npos;) {
    pos += 3;
    out.push_back(text.substr(pos, text.find("]\r\n", pos) - pos));
  }
  return out;
}

// Counts non-overlapping occurrences, because the search resumes after each match: "aa" is found
// once in "aaa".
std::size_t count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t pos = 0; (pos = text.find(what, pos)) != std::string::npos; pos += what.size()) ++n;
  return n;
}

// Fills InstallRequest in declaration order: apps, folder, language, a flag that is always true
// here, then associations and shell integration.
InstallRequest request(std::vector<AppId> apps, bool associations, bool shell, Lang lang = Lang::En,
                       std::wstring dir = L"C:\\Program Files\\Nuvra Office") {
  return {std::move(apps), dir, lang, true, associations, shell};
}

// The whole file for the word processor alone, with both options on, in English, and 39456256
// bytes required; it is written with LF and compared after crlf. Its EstimatedSize 00009683 is
// 38531, which is 38531.5 KiB rounded down.
constexpr std::string_view kWorkedExample = R"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\NuvraOffice]
"DisplayName"="Nuvra Office"
"DisplayVersion"="0.1.33"
"Publisher"="Nuvra Office"
"DisplayIcon"="C:\\Program Files\\Nuvra Office\\icons\\nuvra-office.ico"
"InstallLocation"="C:\\Program Files\\Nuvra Office"
"UninstallString"="\"C:\\Program Files\\Nuvra Office\\Go cai dat Nuvra Office.exe\" --uninstall"
"NoModify"=dword:00000001
"NoRepair"=dword:00000001
"EstimatedSize"=dword:00009683

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\nuvra-vanban.exe]
@="C:\\Program Files\\Nuvra Office\\nuvra-vanban.exe"
"Path"="C:\\Program Files\\Nuvra Office"

[HKEY_LOCAL_MACHINE\SOFTWARE\Classes\Applications\nuvra-vanban.exe]
"FriendlyAppName"="Nuvra Writer"

[HKEY_LOCAL_MACHINE\SOFTWARE\Classes\Applications\nuvra-vanban.exe\shell\open\command]
@="\"C:\\Program Files\\Nuvra Office\\nuvra-vanban.exe\" \"%1\""

[HKEY_LOCAL_MACHINE\SOFTWARE\Classes\Applications\nuvra-vanban.exe\SupportedTypes]
".docx"=""

[HKEY_LOCAL_MACHINE\SOFTWARE\Classes\NuvraOffice.VanBan.Document]
@="Nuvra Writer document"
"FriendlyTypeName"="Nuvra Writer document"

[HKEY_LOCAL_MACHINE\SOFTWARE\Classes\NuvraOffice.VanBan.Document\DefaultIcon]
@="C:\\Program Files\\Nuvra Office\\icons\\nuvra-tep-van-ban.ico"

[HKEY_LOCAL_MACHINE\SOFTWARE\Classes\NuvraOffice.VanBan.Document\shell\open]
"FriendlyAppName"="Nuvra Writer"

[HKEY_LOCAL_MACHINE\SOFTWARE\Classes\NuvraOffice.VanBan.Document\shell\open\command]
@="\"C:\\Program Files\\Nuvra Office\\nuvra-vanban.exe\" \"%1\""

[HKEY_LOCAL_MACHINE\SOFTWARE\Classes\NuvraOffice.VanBan.Document\ShellEx\{E357FCCD-A995-4576-B01F-234630154E96}]
@="{6F1C2B9E-4A7D-4C1B-9E2A-1C0F5A7B3D21}"

[HKEY_LOCAL_MACHINE\SOFTWARE\Classes\.docx\OpenWithProgids]
"NuvraOffice.VanBan.Document"=hex(0):

[HKEY_LOCAL_MACHINE\SOFTWARE\Classes\CLSID\{6F1C2B9E-4A7D-4C1B-9E2A-1C0F5A7B3D21}]
@="Nuvra Office Thumbnail Provider"

[HKEY_LOCAL_MACHINE\SOFTWARE\Classes\CLSID\{6F1C2B9E-4A7D-4C1B-9E2A-1C0F5A7B3D21}\InprocServer32]
@="C:\\Program Files\\Nuvra Office\\nuvra_shell.dll"
"ThreadingModel"="Apartment"

[HKEY_LOCAL_MACHINE\SOFTWARE\Nuvra Office\Capabilities]
"ApplicationName"="Nuvra Office"
"ApplicationDescription"="Office suite made in Vietnam"
"ApplicationIcon"="C:\\Program Files\\Nuvra Office\\icons\\nuvra-office.ico"

[HKEY_LOCAL_MACHINE\SOFTWARE\Nuvra Office\Capabilities\FileAssociations]
".docx"="NuvraOffice.VanBan.Document"

[HKEY_LOCAL_MACHINE\SOFTWARE\RegisteredApplications]
"Nuvra Office"="SOFTWARE\\Nuvra Office\\Capabilities"

)";

}  // namespace

TEST(RegFile, WorkedExampleByteForByte) {
  // The size is given explicitly so the estimate does not depend on the payload; value() throws,
  // failing the test, if building was refused.
  const std::string text = build_reg_file(request({AppId::VanBan}, true, true), 39456256).value();
  EXPECT_EQ(text, crlf(kWorkedExample));
  // The version line is 36 bytes and two CRLFs add 4, so the first '[' opens the uninstall key
  // right after the empty line.
  EXPECT_EQ(text.find('['), 40u) << "the header and its empty line take 40 bytes";
}

TEST(RegFile, WholeSuiteByteForByte) {
  const std::string whole_suite = crlf(expected_file("whole-suite.reg.txt"));
  ASSERT_FALSE(whole_suite.empty());
  const std::vector<AppId> all{AppId::VanBan, AppId::BangTinh, AppId::TrinhChieu, AppId::Pdf, AppId::GhiChu};
  // 71443968 bytes give EstimatedSize 00011089, which is 69769 KiB after 69769.5 is rounded down.
  EXPECT_EQ(build_reg_file(request(all, true, true), 71443968).value(), whole_suite);
  // In Vietnamese only the lines with a language's text differ.
  std::string expected = whole_suite;
  const std::pair<std::string_view, std::string_view> lines[] = {
      {"\"FriendlyAppName\"=\"Nuvra Writer\"", "\"FriendlyAppName\"=\"Nuvra Văn bản\""},
      {"@=\"Nuvra Writer document\"", "@=\"Tài liệu Nuvra Văn bản\""},
      {"\"FriendlyTypeName\"=\"Nuvra Writer document\"", "\"FriendlyTypeName\"=\"Tài liệu Nuvra Văn bản\""},
      {"\"FriendlyAppName\"=\"Nuvra Sheets\"", "\"FriendlyAppName\"=\"Nuvra Bảng tính\""},
      {"@=\"Nuvra Sheets workbook\"", "@=\"Bảng tính Nuvra\""},
      {"\"FriendlyTypeName\"=\"Nuvra Sheets workbook\"", "\"FriendlyTypeName\"=\"Bảng tính Nuvra\""},
      {"\"FriendlyAppName\"=\"Nuvra Slides\"", "\"FriendlyAppName\"=\"Nuvra Trình chiếu\""},
      {"@=\"Nuvra Slides presentation\"", "@=\"Bản trình bày Nuvra\""},
      {"\"FriendlyTypeName\"=\"Nuvra Slides presentation\"", "\"FriendlyTypeName\"=\"Bản trình bày Nuvra\""},
      {"@=\"PDF document\"", "@=\"Tài liệu PDF\""},
      {"\"FriendlyTypeName\"=\"PDF document\"", "\"FriendlyTypeName\"=\"Tài liệu PDF\""},
      {"\"FriendlyAppName\"=\"Nuvra Notebook\"", "\"FriendlyAppName\"=\"Nuvra Ghi chú\""},
      {"@=\"Nuvra Notebook\"", "@=\"Sổ tay Nuvra Ghi chú\""},
      {"\"FriendlyTypeName\"=\"Nuvra Notebook\"", "\"FriendlyTypeName\"=\"Sổ tay Nuvra Ghi chú\""},
      {"\"ApplicationDescription\"=\"Office suite made in Vietnam\"",
       "\"ApplicationDescription\"=\"Bộ ứng dụng văn phòng của người Việt\""},
  };
  for (const auto& [en, vi] : lines) {
    // Each pattern is wrapped as a whole line, preceded by the previous line's LF and followed by
    // CRLF. This keeps a value such as @="Nuvra Notebook" from matching inside a longer line or a
    // line with another name.
    const auto line = [](std::string_view text) { return std::string("\n").append(text).append("\r\n"); };
    const std::string from = line(en), to = line(vi);
    std::size_t replaced = 0;
    // Resuming after the inserted text keeps a Vietnamese line from being matched again. At least
    // one replacement per pair proves that every listed English line exists in the file.
    for (std::size_t pos = 0; (pos = expected.find(from, pos)) != std::string::npos; pos += to.size(), ++replaced) {
      expected.replace(pos, from.size(), to);
    }
    EXPECT_GT(replaced, 0u) << en;
  }
  EXPECT_EQ(build_reg_file(request(all, true, true, Lang::Vi), 71443968).value(), expected);
}

// The uninstall deletes all that the install registers: each key of the whole suite's file lies in a
// key it deletes whole, or each of its values is one it deletes.
TEST(RegFile, TheUninstallDeletesEveryKeyAndValueWritten) {
  const std::vector<AppId> all{AppId::VanBan, AppId::BangTinh, AppId::TrinhChieu, AppId::Pdf, AppId::GhiChu};
  // Size 0 is used because the estimate changes no key or value name, which is all this test looks
  // at.
  const std::string text = build_reg_file(request(all, true, true), 0).value();
  const std::vector<RegDeletion> deletions = registry_deletions();
  const auto whole_key_deleted = [&](const std::string& key) {
    return std::any_of(deletions.begin(), deletions.end(), [&](const RegDeletion& d) {
      // An empty value name marks a deletion of the whole key. The added backslash keeps a
      // deletion of ...\Foo from covering ...\FooBar.
      return d.value.empty() && (key == d.key || key.starts_with(d.key + "\\"));
    });
  };
  std::size_t sections = 0, values = 0;
  // Walks the sections by hand: the key runs from after "\r\n[" to "]\r\n", and the body runs from
  // there to the next header or the end of the text.
  std::size_t pos = text.find("\r\n[");
  while (pos != std::string::npos) {
    const std::size_t start = pos + 3, end = text.find("]\r\n", start);
    const std::string key = text.substr(start, end - start);
    const std::size_t body = end + 3, next = text.find("\r\n[", body);
    ++sections;
    // Sections that lie under a key deleted whole need no check of their values.
    if (whole_key_deleted(key)) {
      pos = next;
      continue;
    }
    const std::string lines = text.substr(body, (next == std::string::npos ? text.size() : next) - body);
    // Each line starts right after the previous CRLF; the empty line that closes every section
    // stops the walk.
    for (std::size_t line = 0; line < lines.size(); line = lines.find("\r\n", line) + 2) {
      if (lines.compare(line, 2, "\r\n") == 0) break;
      // A line starting with @ is a default value, which a deletion cannot name, so it may appear
      // only in keys deleted whole.
      ASSERT_EQ(lines[line], '"') << key << ": the default value of a shared key";
      const std::string name = lines.substr(line + 1, lines.find('"', line + 1) - line - 1);
      EXPECT_NE(std::find(deletions.begin(), deletions.end(), RegDeletion{key, name}), deletions.end())
          << key << " " << name;
      ++values;
    }
    pos = next;
  }
  // The five apps with both options give 58 sections, and only six value lines sit in keys the
  // uninstall keeps.
  EXPECT_EQ(sections, 58u);
  EXPECT_EQ(values, 6u);  // five OpenWithProgids values (.nbk is the suite's own) and RegisteredApplications
}

TEST(RegFile, VietnameseChangesOnlyTheLanguageTexts) {
  std::string expected = crlf(kWorkedExample);
  // The same replacement as above, but matched on quoted values rather than whole lines; the
  // closing quote keeps "Nuvra Writer" from matching inside "Nuvra Writer document".
  const auto replace_all = [&](std::string_view from, std::string_view to) {
    for (std::size_t pos = 0; (pos = expected.find(from, pos)) != std::string::npos; pos += to.size()) {
      expected.replace(pos, from.size(), to);
    }
  };
  replace_all("\"Nuvra Writer document\"", "\"Tài liệu Nuvra Văn bản\"");
  replace_all("\"Nuvra Writer\"", "\"Nuvra Văn bản\"");
  replace_all("\"Office suite made in Vietnam\"", "\"Bộ ứng dụng văn phòng của người Việt\"");
  EXPECT_EQ(build_reg_file(request({AppId::VanBan}, true, true, Lang::Vi), 39456256).value(), expected);
}

TEST(RegFile, WithoutAssociations) {
  // Two apps with neither associations nor shell integration give, after the one uninstall key, an
  // App Paths key and three Applications keys for each app, and nothing else.
  const std::string text = build_reg_file(request({AppId::VanBan, AppId::GhiChu}, false, false), 0).value();
  const std::string S = "HKEY_LOCAL_MACHINE\\SOFTWARE";
  EXPECT_EQ(keys(text), (std::vector<std::string>{
                            S + "\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NuvraOffice",
                            S + "\\Microsoft\\Windows\\CurrentVersion\\App Paths\\nuvra-vanban.exe",
                            S + "\\Classes\\Applications\\nuvra-vanban.exe",
                            S + "\\Classes\\Applications\\nuvra-vanban.exe\\shell\\open\\command",
                            S + "\\Classes\\Applications\\nuvra-vanban.exe\\SupportedTypes",
                            S + "\\Microsoft\\Windows\\CurrentVersion\\App Paths\\nuvra-ghichu.exe",
                            S + "\\Classes\\Applications\\nuvra-ghichu.exe",
                            S + "\\Classes\\Applications\\nuvra-ghichu.exe\\shell\\open\\command",
                            S + "\\Classes\\Applications\\nuvra-ghichu.exe\\SupportedTypes",
                        }));
  // The thumbnail provider class is still registered, but no ShellEx key points at it.
  const std::string with_shell = build_reg_file(request({AppId::VanBan, AppId::GhiChu}, false, true), 0).value();
  // Shell integration alone adds just the two CLSID keys at the end: 9 + 2 = 11.
  const auto shell_keys = keys(with_shell);
  ASSERT_EQ(shell_keys.size(), 11u);
  EXPECT_EQ(shell_keys[9], S + "\\Classes\\CLSID\\{6F1C2B9E-4A7D-4C1B-9E2A-1C0F5A7B3D21}");
  EXPECT_EQ(shell_keys[10], S + "\\Classes\\CLSID\\{6F1C2B9E-4A7D-4C1B-9E2A-1C0F5A7B3D21}\\InprocServer32");
  EXPECT_EQ(count(with_shell, "ShellEx"), 0u);
  EXPECT_TRUE(with_shell.ends_with("\"ThreadingModel\"=\"Apartment\"\r\n\r\n"));
}

TEST(RegFile, PdfGetsNoThumbnailHandler) {
  // With both options on, only the word processor's ProgID gets a ShellEx key, while PDF still
  // gets its OpenWithProgids entry; hex(0): is an empty value of type REG_NONE.
  const std::string text = build_reg_file(request({AppId::VanBan, AppId::Pdf}, true, true), 0).value();
  EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\NuvraOffice.VanBan.Document\\ShellEx\\"),
            std::string::npos);
  EXPECT_EQ(text.find("NuvraOffice.Pdf.Document\\ShellEx"), std::string::npos);
  EXPECT_EQ(count(text, "\\ShellEx\\"), 1u);
  EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.pdf\\OpenWithProgids]\r\n"
                      "\"NuvraOffice.Pdf.Document\"=hex(0):\r\n\r\n"),
            std::string::npos);
}

TEST(RegFile, SheetsRegistersBothExtensionsInOrder) {
  const std::string text = build_reg_file(request({AppId::BangTinh}, true, false), 0).value();
  // Extensions keep the app's order, .xlsx before .csv, in SupportedTypes, in OpenWithProgids and
  // in FileAssociations.
  EXPECT_NE(text.find("\\SupportedTypes]\r\n\".xlsx\"=\"\"\r\n\".csv\"=\"\"\r\n\r\n"), std::string::npos);
  const auto xlsx = text.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.xlsx\\OpenWithProgids]\r\n"
                              "\"NuvraOffice.BangTinh.Workbook\"=hex(0):\r\n\r\n");
  const auto csv = text.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.csv\\OpenWithProgids]\r\n"
                             "\"NuvraOffice.BangTinh.Workbook\"=hex(0):\r\n\r\n");
  ASSERT_NE(xlsx, std::string::npos);
  // The .csv section must start right after the blank line that ends the .xlsx section, 4 bytes
  // past its "\r\n\r\n".
  EXPECT_EQ(csv, text.find("\r\n\r\n", xlsx) + 4);  // right after
  EXPECT_NE(text.find("\\Capabilities\\FileAssociations]\r\n"
                      "\".xlsx\"=\"NuvraOffice.BangTinh.Workbook\"\r\n"
                      "\".csv\"=\"NuvraOffice.BangTinh.Workbook\"\r\n\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("\"FriendlyTypeName\"=\"Nuvra Sheets workbook\""), std::string::npos);
}

TEST(RegFile, NotebookFileType) {
  // The expected run for the notebook is its OpenWithProgids entry, then the .nbk key with the
  // ProgID as default and a Content Type. After that comes either Capabilities directly or, with
  // shell integration, the .nbk ShellEx key followed by the CLSID keys.
  const std::string ghichu_open = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.nbk\\OpenWithProgids]\r\n"
                                  "\"NuvraOffice.GhiChu.Notebook\"=hex(0):\r\n\r\n";
  const std::string nbk = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.nbk]\r\n"
                          "@=\"NuvraOffice.GhiChu.Notebook\"\r\n"
                          "\"Content Type\"=\"application/vnd.nuvraoffice.notebook\"\r\n\r\n";
  const std::string nbk_shell = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.nbk\\ShellEx\\"
                                "{E357FCCD-A995-4576-B01F-234630154E96}]\r\n"
                                "@=\"{6F1C2B9E-4A7D-4C1B-9E2A-1C0F5A7B3D21}\"\r\n\r\n";
  EXPECT_NE(build_reg_file(request({AppId::GhiChu}, true, false), 0).value().find(ghichu_open + nbk + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Nuvra Office\\Capabilities]"),
            std::string::npos);
  EXPECT_NE(build_reg_file(request({AppId::GhiChu}, true, true), 0).value().find(ghichu_open + nbk + nbk_shell + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\CLSID\\"),
            std::string::npos);
  // No other app writes the .nbk extension.
  EXPECT_EQ(build_reg_file(request({AppId::VanBan}, true, true), 0).value().find(".nbk"), std::string::npos);
}

TEST(RegFile, EstimatedSizeInKibibytesCapped) {
  // Bytes are divided by 1024, rounding down, and capped at ffffffff. 1023 gives 0, (2^42 -
  // 2048)/1024 is 2^32 - 2, and 2^42 would give 2^32, one past the largest DWORD.
  struct Case {
    std::uint64_t required;
    const char* dword;
  } cases[] = {
      {0, "00000000"},
      {1023, "00000000"},
      {71443968, "00011089"},
      {(std::uint64_t{1} << 42) - 2048, "fffffffe"},
      {std::uint64_t{1} << 42, "ffffffff"},
      {UINT64_MAX, "ffffffff"},
  };
  for (const auto& c : cases) {
    // With no app, the file holds only the uninstall key, so the size is the only thing that
    // varies.
    const std::string text = build_reg_file(request({}, true, false), c.required).value();
    EXPECT_NE(text.find(std::string("\"EstimatedSize\"=dword:") + c.dword + "\r\n"), std::string::npos) << c.required;
  }
  // No app and no type: no Capabilities.
  EXPECT_EQ(keys(build_reg_file(request({}, true, false), 0).value()).size(), 1u);
#if NUVRA_PAYLOAD_ALL_STANDINS
  // Computed from the payload when not given: the word processor's 34455552 bytes and 2 MiB.
  EXPECT_NE(build_reg_file(request({AppId::VanBan}, false, false)).value().find("\"EstimatedSize\"=dword:00008b70\r\n"),
            std::string::npos);
#endif
}

TEST(RegFile, FolderEndingInASeparatorGetsNoSecondOne) {
  // Both a drive root and a deeper folder end in a separator, and every path built from the folder
  // must add none.
  for (const std::wstring dir : {L"D:\\", L"D:\\Games\\"}) {
    // Backslashes are doubled inside a registry string, so one separator in the folder reads as
    // two in the text.
    const std::string d = dir == L"D:\\" ? "D:\\\\" : "D:\\\\Games\\\\";  // as a registry string
    const std::string text = build_reg_file(request({AppId::VanBan}, true, true, Lang::En, dir), 0).value();
    EXPECT_NE(text.find("\"InstallLocation\"=\"" + d + "\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("\"DisplayIcon\"=\"" + d + "icons\\\\nuvra-office.ico\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("\"UninstallString\"=\"\\\"" + d + "Go cai dat Nuvra Office.exe\\\" --uninstall\"\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("@=\"" + d + "nuvra-vanban.exe\"\r\n\"Path\"=\"" + d + "\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("@=\"\\\"" + d + "nuvra-vanban.exe\\\" \\\"%1\\\"\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("@=\"" + d + "icons\\\\nuvra-tep-van-ban.ico\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("@=\"" + d + "nuvra_shell.dll\"\r\n"), std::string::npos);
    // Four backslashes in a row in the text would be two separators in the path.
    EXPECT_EQ(text.find("\\\\\\\\"), std::string::npos) << "a doubled separator";
  }
  // Without a trailing separator the file is the worked example with the folder swapped.
  const std::string text = build_reg_file(request({AppId::VanBan}, true, true, Lang::En, L"D:\\Games"), 39456256).value();
  std::string expected = crlf(kWorkedExample);
  const std::string from = "C:\\\\Program Files\\\\Nuvra Office";
  // The replacement does not contain the searched text, so searching again from the same position
  // ends.
  for (std::size_t pos = 0; (pos = expected.find(from, pos)) != std::string::npos;) {
    expected.replace(pos, from.size(), "D:\\\\Games");
  }
  EXPECT_EQ(text, expected);
}

TEST(RegFile, SectionSyntax) {
  std::string text;
  // Covers three name forms: an empty name becomes @, and a quote or backslash in a name is
  // escaped; the data after = is written as given.
  const std::vector<RegValue> values{{"", "\"x\""}, {"a\"b\\c", "dword:00000001"}, {"n", "hex(0):"}};
  // The key is written without escaping, quotes and all.
  reg_section(text, "HKEY_LOCAL_MACHINE\\SOFTWARE\\K \"q\"", values);
  EXPECT_EQ(text, "[HKEY_LOCAL_MACHINE\\SOFTWARE\\K \"q\"]\r\n@=\"x\"\r\n\"a\\\"b\\\\c\"=dword:00000001\r\n"
                  "\"n\"=hex(0):\r\n\r\n");
  // A section with no values is just its header and the blank line.
  reg_section(text, "K2", {});
  EXPECT_TRUE(text.ends_with("[K2]\r\n\r\n"));
}

TEST(RegFile, ALineBreakInAValueFailsTheFile) {
  // CR, LF and CRLF alike make the whole file fail; the third folder would otherwise end a value
  // line and open a section of its own.
  for (const std::wstring dir : {L"D:\\a\nb", L"D:\\a\rb", L"D:\\a\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\X]"}) {
    EXPECT_EQ(build_reg_file(request({AppId::VanBan}, true, true, Lang::En, dir), 0), std::nullopt);
  }
  EXPECT_EQ(reg_line_break_error(Lang::En), "A registry value cannot contain a line break.");
  EXPECT_EQ(reg_line_break_error(Lang::Vi), "Giá trị đăng ký không được chứa dấu xuống dòng.");
  std::string text;
  const std::vector<RegValue> values{{"a\nb", "\"x\""}};
  // reg_section reports false but still writes the section, with the offending name written as an
  // empty quoted name.
  EXPECT_FALSE(reg_section(text, "K", values));
  EXPECT_EQ(text, "[K]\r\n\"\"=\"x\"\r\n\r\n");
}

TEST(RegFile, StoredAsUtf16LittleEndianWithByteOrderMark) {
  // An empty text becomes only the byte order mark FF FE.
  EXPECT_EQ(reg_file_bytes(""), (std::vector<std::uint8_t>{0xFF, 0xFE}));
  // ASCII takes one unit with a zero high byte, and Đ is U+0110, stored as bytes 10 01. The emoji
  // lies outside the BMP, so it becomes the surrogate pair D83D DE00, stored low byte first as 3D
  // D8 00 DE.
  EXPECT_EQ(reg_file_bytes("A\r\nĐ😀"),
            (std::vector<std::uint8_t>{0xFF, 0xFE, 'A', 0, '\r', 0, '\n', 0, 0x10, 0x01, 0x3D, 0xD8, 0x00, 0xDE}));
  const std::string text = build_reg_file(request({AppId::VanBan}, true, true, Lang::Vi, L"C:\\Ứng dụng 😀"), 0).value();
  const auto bytes = reg_file_bytes(text);
  const std::vector<std::uint8_t> pair{0x3D, 0xD8, 0x00, 0xDE};
  // The same pair must survive from a folder name through build_reg_file, and the byte count must
  // stay even.
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), pair.begin(), pair.end()), bytes.end());
  EXPECT_EQ(bytes.size() % 2, 0u);
}

