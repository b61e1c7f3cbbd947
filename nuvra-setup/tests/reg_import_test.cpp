// Imports the generated registry file with the system's reg tool: runs in a throw-away prefix.
#include <windows.h>
#include <gtest/gtest.h>

#include "files/file_io.hpp"
#include "install/install_dir.hpp"
#include "install/process.hpp"
#include "install/reg_file.hpp"
#include "test_support.hpp"
#include "unicode/utf.hpp"

using namespace nuvra_setup;
using namespace nuvra_core::files;
namespace fs = std::filesystem;
using test_support::TempDir;

namespace {

// Reads a REG_SZ value from HKLM in two calls: the first gets the size in bytes including the
// terminator, and the second fills a buffer one character larger. The string is then cut at the
// first NUL, and an empty name reads the key's default value. Returns nullopt if the key or value
// is missing or has another type.
std::optional<std::wstring> read_string(const wchar_t* key, const wchar_t* name) {
  DWORD size = 0;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::wstring value(size / 2 + 1, L'\0');
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_SZ, nullptr, value.data(), &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  value.resize(wcslen(value.c_str()));
  return value;
}

// Returns the stored type without reading any data, so a value written as hex(0): can be checked
// for REG_NONE.
std::optional<DWORD> value_type(const wchar_t* key, const wchar_t* name) {
  DWORD type = 0;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key, name, RRF_RT_ANY, &type, nullptr, nullptr) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return type;
}

// Writes the UTF-16 bytes from reg_file_bytes and runs the system's reg import on them. A write
// error becomes a failed step with the I/O message, and a failure of reg comes back through
// run_captured.
StepResult import(const std::string& text, const fs::path& file) {
  if (auto ec = write_file(file, reg_file_bytes(text))) return StepResult::failure(io_error_string(ec));
  return run_captured({system_tool(L"reg.exe"), {L"import", file.native()}}, "reg import");
}

}  // namespace

TEST(RegImport, GeneratedFileImportsAndReadsBack) {
  TempDir tmp;
  // Vietnamese letters in the folder check that non-ASCII text survives the UTF-16 encoding and
  // the import.
  const fs::path dir = tmp.folder(L"Ứng dụng\\Nuvra Office");
  tmp.file(L"Ứng dụng\\Nuvra Office\\Go cai dat Nuvra Office.exe");
  const InstallRequest request{{AppId::VanBan, AppId::BangTinh, AppId::TrinhChieu, AppId::Pdf, AppId::GhiChu},
                               dir, Lang::Vi, true, true, true};
  // The reg file's own name has a space and sits in a folder with one: the argument is quoted.
  const StepResult imported = import(build_reg_file(request, 71443968).value(), tmp / L"nuvra office install.reg");
  ASSERT_TRUE(imported.ok()) << *imported.error;

  // installed_location reads back the folder that the import recorded.
  ASSERT_TRUE(installed_location());
  EXPECT_EQ(installed_location()->native(), dir.native());

  const wchar_t* uninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NuvraOffice";
  EXPECT_EQ(read_string(uninstall, L"UninstallString"),
            L"\"" + dir.native() + L"\\Go cai dat Nuvra Office.exe\" --uninstall");
  DWORD size_kib = 0, bytes = sizeof size_kib;
  ASSERT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, uninstall, L"EstimatedSize", RRF_RT_REG_DWORD, nullptr, &size_kib,
                         &bytes),
            ERROR_SUCCESS);
  // 71443968 bytes divided by 1024 and rounded down give 69769 KiB.
  EXPECT_EQ(size_kib, 0x11089u);
  EXPECT_EQ(read_string(L"SOFTWARE\\Classes\\Applications\\nuvra-vanban.exe", L"FriendlyAppName"),
            L"Nuvra Văn bản");
  EXPECT_EQ(read_string(L"SOFTWARE\\Classes\\NuvraOffice.GhiChu.Notebook\\shell\\open\\command", L""),
            L"\"" + dir.native() + L"\\nuvra-ghichu.exe\" \"%1\"");
  EXPECT_EQ(read_string(L"SOFTWARE\\Classes\\.nbk", L"Content Type"), L"application/vnd.nuvraoffice.notebook");
  // The hex(0): entry in the file imports as a REG_NONE value.
  EXPECT_EQ(value_type(L"SOFTWARE\\Classes\\.csv\\OpenWithProgids", L"NuvraOffice.BangTinh.Workbook"), REG_NONE);
  EXPECT_EQ(read_string(L"SOFTWARE\\Classes\\Applications\\nuvra-bangtinh.exe\\SupportedTypes", L".csv"), L"");
  EXPECT_EQ(read_string(L"SOFTWARE\\RegisteredApplications", L"Nuvra Office"),
            L"SOFTWARE\\Nuvra Office\\Capabilities");
  EXPECT_EQ(read_string(L"SOFTWARE\\Nuvra Office\\Capabilities\\FileAssociations", L".pdf"),
            L"NuvraOffice.Pdf.Document");
}

TEST(RegImport, DriveRootFolderGetsOneSeparator) {
  TempDir tmp;
  // Only the PDF app with every option off; the drive root must give exactly one separator after
  // D: in each path.
  const InstallRequest request{{AppId::Pdf}, L"D:\\", Lang::En, false, false, false};
  const StepResult imported = import(build_reg_file(request, 0).value(), tmp / L"root.reg");
  ASSERT_TRUE(imported.ok()) << *imported.error;
  EXPECT_EQ(read_string(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\nuvra-pdf.exe", L""),
            L"D:\\nuvra-pdf.exe");
  EXPECT_EQ(read_string(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NuvraOffice", L"InstallLocation"),
            L"D:\\");
}

TEST(RegImport, FailureCarriesTheToolsOutput) {
  TempDir tmp;
  // Importing a missing file makes reg fail. The error is the step's label, a colon, then reg's
  // own output, which must not be empty.
  const StepResult missing =
      run_captured({system_tool(L"reg.exe"), {L"import", (tmp / L"no such file.reg").native()}}, "reg import");
  ASSERT_TRUE(missing.error);
  EXPECT_TRUE(missing.error->starts_with("reg import: ")) << *missing.error;
  EXPECT_GT(missing.error->size(), std::string("reg import: ").size());
}
