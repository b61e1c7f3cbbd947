#include <windows.h>
#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include "files/file_io.hpp"
#include "files/win_path.hpp"
#include "install/create_dirs.hpp"
#include "install/folder_trust.hpp"
#include "install/install_dir_access.hpp"
#include "install/private_temp.hpp"
#include "install/temp_parent.hpp"
#include "open_to_everyone.hpp"
#include "test_support.hpp"
#include "unicode/utf.hpp"

using namespace nuvra_setup;
using namespace nuvra_core::files;
namespace fs = std::filesystem;
using test_support::EnvGuard;
using test_support::TempDir;

namespace {

struct Descriptor {
  PSECURITY_DESCRIPTOR sd = nullptr;
  explicit Descriptor(const std::wstring& sddl) {
    EXPECT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &sd, nullptr))
        << unicode::to_utf8(sddl);
  }
  ~Descriptor() {
    if (sd) LocalFree(sd);
  }
};

struct Sid {
  PSID sid = nullptr;
  explicit Sid(const wchar_t* text) { EXPECT_TRUE(ConvertStringSidToSidW(text, &sid)); }
  ~Sid() {
    if (sid) LocalFree(sid);
  }
};

const std::wstring kUser = L"S-1-5-21-1-2-3-1001";   // another user
const std::wstring kAdmin = L"S-1-5-21-1-2-3-500";   // the administrator running the install

// What the file system says of the entry now, links not followed.
struct OnDisk {
  PSECURITY_DESCRIPTOR sd = nullptr;
  explicit OnDisk(const fs::path& path) {
    EXPECT_EQ(GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, nullptr, nullptr, &sd),
              ERROR_SUCCESS)
        << path;
  }
  ~OnDisk() {
    if (sd) LocalFree(sd);
  }
  // An entry for Everyone: the protected list has none.
  bool names_everyone() const {
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    if (!GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted) || !present || !dacl) return true;
    Sid everyone(L"S-1-1-0");
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
      void* ace = nullptr;
      if (GetAce(dacl, i, &ace) && EqualSid(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart, everyone.sid)) return true;
    }
    return false;
  }
};

bool others_may_write(const fs::path& path) {
  auto self = elevated_user_sid();
  OnDisk now(path);
  return lets_others_write(now.sd, self ? self->data() : nullptr);
}

std::error_code refused(InstallDirRefusal why) { return make_error_code(why); }

}  // namespace

TEST(FolderTrust, WhoCouldRenameWhatAFolderHolds) {
  const std::wstring ti = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
  // A folder made by an administrator under a drive root: signed-in users may modify, delete included.
  const std::wstring under_root = L"O:BAD:AI(A;ID;FA;;;BA)(A;ID;FA;;;SY)(A;OICIID;0x1200a9;;;BU)(A;ID;0x1301bf;;;AU)"
                                  L"(A;OICIIOID;SDGXGWGR;;;AU)";
  struct Case {
    std::wstring sddl;
    bool drive_root;
    bool renamable;
  } cases[] = {
      // A drive root: users may make folders in it and get modify rights on what they make, but may
      // not delete what others made; and a root cannot be renamed.
      {L"O:" + ti + L"D:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)(A;CI;LC;;;AU)(A;OICIIO;SDGXGWGR;;;AU)",
       true, false},
      {under_root, false, true},  // users may rename it
      {under_root, true, false},  // the same rights on a root let nobody take its entries
      {L"O:" + ti + L"D:PAI(A;;FA;;;" + ti + L")(A;;0x1301bf;;;SY)(A;;0x1301bf;;;BA)(A;;0x1200a9;;;BU)"
           L"(A;OICIIO;GA;;;CO)",
       false, false},                                                          // like Program Files
      {L"O:" + kUser + L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)", false, true},   // a user owns it
      {L"O:BAD:P(A;OICI;FA;;;BA)(A;;0x40;;;BU)", true, true},                 // users may delete entries
      {L"O:BAD:P(A;OICI;FA;;;BA)(A;;WD;;;" + kUser + L")", true, true},       // may change the list
      {L"O:BAD:P(A;OICI;FA;;;BA)(A;;WO;;;AU)", true, true},                   // may take ownership
      {L"O:BAD:P(A;OICI;FA;;;BA)(A;;GA;;;WD)", true, true},
      {L"O:BAD:P(A;OICI;FA;;;BA)(A;OICI;0x1201bf;;;BU)", false, false},       // may write, but delete nothing
      {L"O:BAD:P(A;OICI;FA;;;BA)(A;OICIIO;FA;;;BU)", false, false},           // only for what is made inside
      {L"O:BAD:P(A;OICI;FA;;;BA)(D;;FA;;;BU)", false, false},
  };
  for (const auto& c : cases) {
    Descriptor d(c.sddl);
    ASSERT_TRUE(d.sd);
    EXPECT_EQ(lets_others_rename(d.sd, c.drive_root, nullptr), c.renamable) << unicode::to_utf8(c.sddl);
  }
  SECURITY_DESCRIPTOR no_list{};
  ASSERT_TRUE(InitializeSecurityDescriptor(&no_list, SECURITY_DESCRIPTOR_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&no_list, TRUE, nullptr, FALSE));
  EXPECT_TRUE(lets_others_rename(&no_list, true, nullptr));  // a volume that keeps no lists
}

// The administrator who runs the install is no other user: their own folders are trusted, another
// user's are not.
TEST(FolderTrust, TheRunningAdministratorIsNoOtherUser) {
  Sid admin(kAdmin.c_str()), user(kUser.c_str());
  Descriptor theirs(L"O:" + kAdmin + L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;" + kAdmin + L")(A;OICI;0x1200a9;;;WD)");
  EXPECT_FALSE(lets_others_write(theirs.sd, admin.sid));
  EXPECT_FALSE(lets_others_rename(theirs.sd, false, admin.sid));
  EXPECT_TRUE(lets_others_write(theirs.sd, user.sid));
  EXPECT_TRUE(lets_others_rename(theirs.sd, false, user.sid));
  EXPECT_TRUE(lets_others_write(theirs.sd));
  EXPECT_TRUE(lets_others_rename(theirs.sd, false, nullptr));
}

TEST(FolderTrust, WhatTheInstallDoesWithItsFolder) {
  using A = InstallDirAction;
  struct Case {
    InstallDirFacts facts;  // in Program Files, parent renamable, exists, others may write, only suite files
    A action;
  } cases[] = {
      {{true, true, true, true, false}, A::InProgramFiles},  // left as it behaves today
      {{false, true, false, false, false}, A::RefuseParent},
      {{false, true, true, false, true}, A::RefuseParent},
      {{false, false, false, false, false}, A::Make},
      {{false, false, true, false, false}, A::Keep},  // only administrators could have put anything there
      {{false, false, true, true, true}, A::Reset},
      {{false, false, true, true, false}, A::RefuseForeign},
  };
  for (const auto& c : cases) EXPECT_EQ(install_dir_action(c.facts), c.action) << static_cast<int>(c.action);
}

TEST(FolderTrust, RefusalsAreWordedInBothLanguages) {
  EXPECT_EQ(install_dir_refusal_text(refused(InstallDirRefusal::ForeignFiles), Lang::En),
            "This folder holds files that are not Nuvra Office's, and users who are not administrators can change "
            "it. Choose an empty folder or a new one.");
  EXPECT_EQ(install_dir_refusal_text(refused(InstallDirRefusal::ForeignFiles), Lang::Vi),
            "Thư mục này chứa tệp không phải của Nuvra Office và người dùng không phải quản trị viên có thể thay đổi "
            "nó. Hãy chọn một thư mục trống hoặc một thư mục mới.");
  EXPECT_EQ(install_dir_refusal_text(refused(InstallDirRefusal::RenamableParent), Lang::En),
            "Users who are not administrators can rename or change a folder above this one. Choose another folder, "
            "e.g. in Program Files.");
  EXPECT_EQ(install_dir_refusal_text(refused(InstallDirRefusal::RenamableParent), Lang::Vi),
            "Người dùng không phải quản trị viên có thể đổi tên hoặc thay đổi một thư mục chứa thư mục này. Hãy chọn "
            "thư mục khác, ví dụ trong Program Files.");
  // The system's own errors keep the system's text.
  EXPECT_EQ(install_dir_refusal_text(std::error_code(ERROR_ACCESS_DENIED, std::system_category()), Lang::En),
            std::nullopt);
  EXPECT_EQ(install_dir_refusal_text(std::error_code(1, std::system_category()), Lang::En), std::nullopt);
}

TEST(ProgramFilesFolders, FromTheShellNeverTheEnvironment) {
  const fs::path bases[] = {L"C:\\Program Files", L"C:\\Program Files (x86)", L"relative"};
  struct Case {
    const wchar_t* folder;
    bool inside;
  } cases[] = {
      {L"C:\\Program Files\\Nuvra Office", true},
      {L"c:\\PROGRAM FILES (X86)\\x\\y", true},
      {L"C:\\Program Files", true},
      {L"C:\\Program Files Extra\\Nuvra Office", false},
      {L"relative\\Nuvra Office", false},  // only full paths count as a base
      {L"D:\\Apps\\Nuvra Office", false},
  };
  for (const auto& c : cases) EXPECT_EQ(in_any_folder(c.folder, bases), c.inside) << unicode::to_utf8(c.folder);

  EnvGuard w6432(L"ProgramW6432", L"D:\\Apps"), files(L"ProgramFiles", L"D:\\Apps"),
      x86(L"ProgramFiles(x86)", L"D:\\Apps");
  EXPECT_FALSE(in_program_files(L"D:\\Apps\\Nuvra Office"));
  EXPECT_TRUE(in_program_files(L"C:\\Program Files\\Nuvra Office"));
  EXPECT_TRUE(in_program_files(L"C:\\Program Files (x86)\\Nuvra Office"));
}

TEST(TempParent, TheElevatedProgramTakesOnlyASafeUserTemp) {
  const fs::path user = L"D:\\Users\\u\\Temp", windows = L"C:\\Windows\\Temp";
  struct Case {
    TempParentFacts facts;
    std::optional<fs::path> chosen;
  } cases[] = {
      {{false, user, false, windows}, user},  // not elevated: as the user set it, wherever it is
      {{false, std::nullopt, false, windows}, std::nullopt},
      {{true, user, true, windows}, user},
      {{true, user, false, windows}, windows},  // a share, a removable disk, a volume without lists
      {{true, std::nullopt, false, windows}, windows},
      {{true, user, false, std::nullopt}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(choose_temp_parent(c.facts), c.chosen);
}

// Wine's drives are local fixed disks that keep access lists (as host permission bits); a drive
// that does not exist stands for one that does not.
TEST(TempParent, AnUnsafeUserTempGivesTheWindowsFoldersTemp) {
  ASSERT_TRUE(process_is_elevated());  // as Wine runs every program
  TempDir scratch(L"temp-parent");
  EXPECT_TRUE(on_local_volume_with_access_lists(scratch.path()));
  EXPECT_TRUE(on_local_volume_with_access_lists(scratch.path() / L"missing\\deeper"));
  EXPECT_EQ(fs::weakly_canonical(*temp_folder()), fs::weakly_canonical(fs::temp_directory_path()));

  wchar_t windows[MAX_PATH];
  ASSERT_GT(GetSystemWindowsDirectoryW(windows, MAX_PATH), 0u);
  EnvGuard tmp(L"TMP", L"Q:\\nowhere\\temp"), temp(L"TEMP", L"Q:\\nowhere\\temp");
  EXPECT_FALSE(on_local_volume_with_access_lists(L"Q:\\nowhere\\temp"));
  const auto chosen = temp_folder();
  ASSERT_TRUE(chosen);
  EXPECT_TRUE(win_path::equal(*chosen, fs::path(windows) / L"Temp")) << *chosen;
  const std::uint8_t bytes[] = {'o', 'k'};
  auto made = write_private_temp(L"nuvra-office-install.reg", bytes);
  ASSERT_TRUE(made.file) << made.error;
  EXPECT_TRUE(win_path::equal(made.file->folder().parent_path(), *chosen));
}

TEST(PremadeInstallFolder, OnlyAFolderOfTheSuitesFilesIsTakenOver) {
  TempDir tmp(L"premade");
  // Everyone may change the folder and what it holds, and a DLL of the user's lies beside the programs.
  const fs::path planted = tmp.folder(L"planted\\Nuvra Office");
  tmp.file(L"planted\\Nuvra Office\\nuvra-vanban.exe");
  tmp.file(L"planted\\Nuvra Office\\shcore.dll");
  for (const auto* name : {L"", L"\\nuvra-vanban.exe", L"\\shcore.dll"}) {
    ASSERT_TRUE(open_to_everyone(planted.native() + name));
  }
  ASSERT_TRUE(others_may_write(planted));
  EXPECT_EQ(create_install_dir(planted), refused(InstallDirRefusal::ForeignFiles));
  EXPECT_TRUE(others_may_write(planted));  // left as the user made it

  // Only what an install that broke off leaves: every entry is taken over, not just the top.
  const fs::path broken = tmp.folder(L"broken\\Nuvra Office");
  tmp.folder(L"broken\\Nuvra Office\\icons");
  const std::vector<fs::path> entries = {broken, tmp.file(L"broken\\Nuvra Office\\nuvra-vanban.exe"),
                                         tmp.file(L"broken\\Nuvra Office\\nuvra-pdf.new"), broken / L"icons",
                                         tmp.file(L"broken\\Nuvra Office\\icons\\nuvra-office.ico")};
  for (const auto& entry : entries) ASSERT_TRUE(open_to_everyone(entry));
  EXPECT_FALSE(create_install_dir(broken));
  for (const auto& entry : entries) EXPECT_FALSE(others_may_write(entry)) << entry;

  // An empty one is the install's.
  const fs::path empty = tmp.folder(L"empty");
  ASSERT_TRUE(open_to_everyone(empty));
  EXPECT_FALSE(create_install_dir(empty));
  EXPECT_FALSE(others_may_write(empty));

  // A second name of a file elsewhere: its access list is not the install's to set.
  const fs::path linked = tmp.folder(L"linked");
  const fs::path outside = tmp.file(L"outside.bin");
  ASSERT_TRUE(CreateHardLinkW((linked / L"nuvra-pdf.exe").c_str(), outside.c_str(), nullptr));
  ASSERT_TRUE(open_to_everyone(linked));
  ASSERT_TRUE(open_to_everyone(outside));
  EXPECT_EQ(create_install_dir(linked), refused(InstallDirRefusal::ForeignFiles));
  EXPECT_TRUE(others_may_write(outside));

  // A folder that only administrators may change is kept as it is, whatever it holds.
  const fs::path kept = tmp.folder(L"kept");
  tmp.file(L"kept\\notes.txt");
  ASSERT_FALSE(others_may_write(kept));
  EXPECT_FALSE(create_install_dir(kept));
}

TEST(PremadeInstallFolder, AParentOthersCouldRenameIsRefusedAndMissingParentsAreMadeProtected) {
  TempDir tmp(L"parents");
  const fs::path open = tmp.folder(L"open");
  ASSERT_TRUE(open_to_everyone(open));
  for (const fs::path& folder : {open / L"Nuvra Office", open / L"new\\Nuvra Office"}) {
    EXPECT_EQ(create_install_dir(folder), refused(InstallDirRefusal::RenamableParent)) << folder;
  }
  EXPECT_FALSE(path_exists(open / L"Nuvra Office"));
  EXPECT_FALSE(path_exists(open / L"new"));
  tmp.folder(L"open\\Nuvra Office");
  EXPECT_EQ(create_install_dir(open / L"Nuvra Office"), refused(InstallDirRefusal::RenamableParent));

  const fs::path deep = tmp / L"a\\b\\Nuvra Office";
  EXPECT_FALSE(create_install_dir(deep));
  for (const fs::path& made : {tmp / L"a", tmp / L"a\\b", deep}) {
    EXPECT_TRUE(is_folder(made));
    EXPECT_FALSE(OnDisk(made).names_everyone()) << made;
  }
  EXPECT_TRUE(OnDisk(tmp.path()).names_everyone());  // what Wine shows for a plain folder
}
