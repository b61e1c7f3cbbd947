// Writes the uninstall entry under HKEY_LOCAL_MACHINE: runs in a throw-away prefix.
#include <windows.h>
#include <gtest/gtest.h>

#include <knownfolders.h>

#include "install/env.hpp"
#include "install/install_dir.hpp"
#include "install/known_folders.hpp"
#include "test_support.hpp"
#include "unicode/utf.hpp"

using namespace nuvra_setup;
namespace fs = std::filesystem;
using test_support::TempDir;

namespace {

const std::wstring kKey(kUninstallKey);

void remove_key() { RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kKey.c_str(), KEY_WOW64_64KEY, 0); }

// Stores `bytes` raw as the value, of the given type.
void set_location(DWORD type, const void* bytes, DWORD size) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, L"InstallLocation", 0, type, static_cast<const BYTE*>(bytes), size), ERROR_SUCCESS);
  RegCloseKey(key);
}

void set_location(const std::wstring& text) {
  set_location(REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

class InstalledLocation : public testing::Test {
 protected:
  void SetUp() override { remove_key(); }
  void TearDown() override { remove_key(); }
  TempDir tmp;
};

// Restores an environment variable at scope end.
class EnvGuard {
 public:
  explicit EnvGuard(const wchar_t* name) : name_(name), old_(env_var(name)) {}
  ~EnvGuard() { SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }

 private:
  const wchar_t* name_;
  std::optional<std::wstring> old_;
};

}  // namespace

TEST_F(InstalledLocation, TakenOnlyWhileTheUninstallerIsThere) {
  EXPECT_EQ(installed_location(), std::nullopt);  // no key

  const fs::path folder = tmp.folder(L"Ứng dụng\\Office");
  set_location(folder.native());
  EXPECT_EQ(installed_location(), std::nullopt);  // no uninstaller yet

  tmp.file(L"Ứng dụng\\Office\\Go cai dat Nuvra Office.exe");
  ASSERT_TRUE(installed_location());
  EXPECT_EQ(installed_location()->native(), folder.native());
  EXPECT_EQ(default_install_dir().native(), folder.native());  // unchanged, nothing appended

  set_location(L"");
  EXPECT_EQ(installed_location(), std::nullopt);
}

TEST_F(InstalledLocation, ValueWithoutTerminatorOrOfAnotherType) {
  const fs::path folder = tmp.folder(L"Office");
  tmp.file(L"Office\\Go cai dat Nuvra Office.exe");
  const std::wstring& text = folder.native();
  set_location(REG_SZ, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)));  // no NUL stored
  ASSERT_TRUE(installed_location());
  EXPECT_EQ(installed_location()->native(), text);

  const std::wstring with_tail = text + std::wstring(1, L'\0') + L"junk";
  set_location(REG_SZ, with_tail.data(), static_cast<DWORD>(with_tail.size() * sizeof(wchar_t)));
  ASSERT_TRUE(installed_location());
  EXPECT_EQ(installed_location()->native(), text);  // the text ends at the first NUL

  const DWORD number = 7;
  set_location(REG_DWORD, &number, sizeof number);
  EXPECT_EQ(installed_location(), std::nullopt);
}

// The elevated program takes Program Files from the system: whatever the environment says, the
// default is the shell's folder, and C:\Program Files only when the shell names none.
TEST_F(InstalledLocation, DefaultFolderFromTheSystemNotTheEnvironment) {
  EnvGuard w6432(L"ProgramW6432"), files(L"ProgramFiles");
  const auto shell = known_folder_path(FOLDERID_ProgramFiles);
  ASSERT_TRUE(shell);
  const std::wstring expected = shell->native() + L"\\Nuvra Office";
  struct Case {
    const wchar_t* w6432;  // nullptr: unset
    const wchar_t* program_files;
  } cases[] = {
      {L"C:\\Program Files", L"C:\\Program Files (x86)"}, {nullptr, L"D:\\Apps"}, {nullptr, nullptr},
      {L"", L"D:\\Apps"}, {L"D:\\", nullptr}, {L"D:", nullptr}, {L"E:\\Progs/", nullptr},
  };
  for (const auto& c : cases) {
    SetEnvironmentVariableW(L"ProgramW6432", c.w6432);
    SetEnvironmentVariableW(L"ProgramFiles", c.program_files);
    EXPECT_EQ(default_install_dir().native(), expected);
  }
  EXPECT_EQ(program_files_from(std::nullopt).native(), L"C:\\Program Files");
  EXPECT_EQ(validate_install_dir("Nuvra Office", 0, Lang::En),
            StepResult::failure("Enter a full folder path, e.g. D:\\Apps."));
}
