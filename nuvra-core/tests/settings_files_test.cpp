// Settings files under Wine: locations, the load chain, and saving (this test runs in a
// throw-away Wine prefix, so it may write the user's own settings file).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "capability.hpp"
#include "files/new_file.hpp"
#include "folder_link.hpp"
#include "log/log.hpp"
#include "settings/file_io.hpp"
#include "settings/settings.hpp"
#include "settings/settings_chain.hpp"
#include "test_support.hpp"
#include "unicode/utf.hpp"

using namespace nuvra_core;
namespace fs = std::filesystem;
using settings_detail::load_chain;
using settings_detail::save_user;

namespace {

// Binary and truncating, so the bytes land exactly as given, with no newline translation. A failed
// ASSERT returns from this helper only, and the calling test continues.
void write_bytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << file;
}

// The whole file as raw bytes; a file that cannot be opened reads as empty.
std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sorted UTF-8 names, so comparisons do not depend on the order in which the directory lists
// entries.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(unicode::to_utf8(entry.path().filename().wstring()));
  std::sort(names.begin(), names.end());
  return names;
}

// The path in UTF-8, as the log texts show it.
std::string display(const fs::path& path) { return unicode::to_utf8(path.wstring()); }

// The exact text a save should produce; std::get throws if to_toml returns its other alternative.
std::string written(const Settings& settings) { return std::get<std::string>(settings.to_toml()); }

// A fresh folder of its own for every test, removed afterwards.
class SettingsFiles : public testing::Test {
 protected:
  void SetUp() override {
    log::setup_from_env();
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // The folder name carries the test's name and a non-ASCII "ö", so every path goes through the
    // UTF-8 and UTF-16 conversions.
    dir_.emplace(unicode::to_wide(std::string("settings-") + info->name() + " ö"));
    root_ = dir_->path();
    // The two folders that load_chain, save_user and save_default are pointed at in most tests
    // below.
    ASSERT_TRUE(fs::create_directories(root_ / "user"));
    ASSERT_TRUE(fs::create_directories(root_ / "program"));
  }
  void TearDown() override {
    // Links first, so that the walk below never goes through one (one leads back here).
    for (const auto& entry : fs::directory_iterator(root_)) {
      // Any top-level entry with the reparse-point attribute is removed as a link before the
      // recursive walk.
      const DWORD a = GetFileAttributesW(entry.path().c_str());
      if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT)) remove_link(entry.path());
    }
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      // Clears attributes such as the read-only one a test sets, so the folder's removal can
      // delete every file.
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    // Destroyed last, once links and attributes are dealt with.
    dir_.reset();
  }

  fs::path user_dir() const { return root_ / "user"; }
  fs::path user_file() const { return root_ / "user" / "settings.toml"; }
  fs::path default_file() const { return root_ / "program" / "settings-default.toml"; }

  // Optional because SetUp builds it from the current test's name, known only at run time.
  std::optional<test_support::TempDir> dir_;
  fs::path root_;
};

}  // namespace

// Compares against the APPDATA variable joined with the suite folder name.
TEST(SettingsPlaces, UserFolderIsNuvraOfficeInRoamingAppData) {
  const char* appdata = std::getenv("APPDATA");
  ASSERT_NE(appdata, nullptr);
  const auto dir = settings_dir();
  ASSERT_TRUE(dir.has_value());
  EXPECT_EQ(*dir, fs::path(unicode::to_wide(appdata)) / L"Nuvra Office");
}

TEST(SettingsPlaces, DefaultFileIsBesideTheRunningProgram) {
  const auto path = default_settings_path();
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(path->filename(), L"settings-default.toml");
  // The default file's folder is the one holding this test program.
  EXPECT_TRUE(fs::exists(path->parent_path() / L"nuvra_settings_files_tests.exe")) << display(*path);
}

// Both a missing pair of files and no paths at all give the defaults and log nothing.
TEST_F(SettingsFiles, NeitherFileGivesTheDefaultsSilently) {
  log::Capture capture;
  EXPECT_EQ(load_chain(user_dir(), default_file()), Settings::defaults());
  EXPECT_EQ(load_chain(std::nullopt, std::nullopt), Settings::defaults());
  EXPECT_TRUE(capture.records().empty());
}

// Lowercase "vi" is not a variant, so the user file is rejected with one warning: the path, then
// in parentheses the parser's line, column, message and source line, then "dùng mặc định". Column
// 8 is the opening quote of the value. The default file is then taken.
TEST_F(SettingsFiles, InvalidUserFileIsReportedAndTheDefaultFileTaken) {
  write_bytes(user_file(), "lang = \"vi\"\n");
  write_bytes(default_file(), "lang = \"En\"\ntheme = \"Dark\"\n");
  log::Capture capture;
  const Settings loaded = load_chain(user_dir(), default_file());
  EXPECT_EQ(loaded.lang, Lang::En);
  EXPECT_EQ(loaded.theme, ThemeChoice::Dark);
  const std::vector<log::Record> expected{
      {"nuvra_core::settings", log::Level::Warn,
       display(user_file()) +
           " không hợp lệ (line 1, column 8: unknown variant `vi`, expected `Vi` or `En` | lang = \"vi\"); "
           "dùng mặc định"}};
  EXPECT_EQ(capture.records(), expected);
}

// Each case starts from no files and states which language the chain yields and how many settings
// warnings it logs.
TEST_F(SettingsFiles, TheChainStopsAtTheFirstReadableValidFile) {
  const struct {
    const char* name;
    std::optional<std::string> user;  // none: no user file
    std::optional<std::string> program;
    Lang expected;
    std::size_t warnings;
  } cases[] = {
      {"empty user file ends the chain", "", "lang = \"En\"", Lang::Vi, 0},
      {"user file wins", "lang = \"En\"", "lang = \"Vi\"", Lang::En, 0},
      {"no user file", std::nullopt, "lang = \"En\"", Lang::En, 0},
      {"user file not UTF-8 is skipped silently", "lang = \"Vi\"\n# \xFF\xFE", "lang = \"En\"", Lang::En, 0},
      {"both invalid", "lang = Vi", "ui_scale = -1", Lang::Vi, 2},
      {"invalid default file", std::nullopt, "[lang]", Lang::Vi, 1},
      {"byte-order mark", "\xEF\xBB\xBFlang = \"En\"\r\n", std::nullopt, Lang::En, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files are removed so that nothing from an earlier case carries over.
    fs::remove(user_file());
    fs::remove(default_file());
    if (c.user) write_bytes(user_file(), *c.user);
    if (c.program) write_bytes(default_file(), *c.program);
    log::Capture capture;
    EXPECT_EQ(load_chain(user_dir(), default_file()).lang, c.expected);
    EXPECT_EQ(capture.of(log::kSettingsTarget).size(), c.warnings);
  }
}

TEST_F(SettingsFiles, UnreadableUserFileIsSkippedSilently) {
  // A folder at the file's name cannot be read and is skipped silently, just like a missing user
  // folder.
  fs::create_directory(user_file());  // a folder where the file should be
  write_bytes(default_file(), "lang = \"En\"");
  log::Capture capture;
  EXPECT_EQ(load_chain(user_dir(), default_file()).lang, Lang::En);
  EXPECT_EQ(load_chain(std::nullopt, default_file()).lang, Lang::En);
  EXPECT_TRUE(capture.records().empty());
}

// Even an invalid file is left as it was after loading, and no other file appears beside it.
TEST_F(SettingsFiles, LoadingLeavesTheFilesAsTheyWere) {
  const std::string user = "lang = \"vi\"  # bad\n";
  const std::string program = "# mine\nlang = \"En\"\nextra = [1, 2]\n";
  write_bytes(user_file(), user);
  write_bytes(default_file(), program);
  load_chain(user_dir(), default_file());
  EXPECT_EQ(read_bytes(user_file()), user);
  EXPECT_EQ(read_bytes(default_file()), program);
  EXPECT_EQ(names_in(user_dir()), std::vector<std::string>{"settings.toml"});
}

// As the cases show, ui_auto turns false only when ui_scale is set to neither 0 nor 100 and the
// text contains "ui_auto" nowhere, not even in a comment, a string or another key's name.
// Otherwise the value read, true by default, stays.
TEST_F(SettingsFiles, UiAutoRule) {
  const struct {
    const char* text;
    bool ui_auto;
  } cases[] = {
      {"ui_scale = 125", false},
      {"ui_scale = 125\nui_auto = true", true},
      {"ui_scale = 125\nui_auto = false", false},
      {"ui_scale = 125 # set by hand, before ui_auto", true},
      {"ui_scale = 125\ndisplay_name = \"my_ui_automaton\"", true},
      {"ui_scale = 125\n[app]\nold_ui_auto_flag = 1", true},
      {"ui_scale = 0", true},
      {"ui_scale = 100", true},
      {"", true},
      {"ui_auto = false", false},
      {"\xEF\xBB\xBFui_scale = 150\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    write_bytes(user_file(), c.text);
    const auto loaded = Settings::load_from(user_file());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->ui_auto, c.ui_auto);
  }
  // Reading a text alone never applies it.
  EXPECT_TRUE(std::get<Settings>(Settings::from_toml("ui_scale = 125")).ui_auto);
}

// A missing file, a folder, bytes that are not UTF-8 and an invalid value ("true" as a string) all
// give no settings.
TEST_F(SettingsFiles, LoadFromGivesNoneForMissingUnreadableNonUtf8AndInvalidFiles) {
  EXPECT_FALSE(Settings::load_from(user_file()).has_value());
  EXPECT_FALSE(Settings::load_from(user_dir()).has_value());
  write_bytes(user_file(), "display_name = \"\xC0\xAF\"");
  EXPECT_FALSE(Settings::load_from(user_file()).has_value());
  write_bytes(user_file(), "motif = \"true\"");
  EXPECT_FALSE(Settings::load_from(user_file()).has_value());
}

// The save creates both missing folders. The display name, with quotes and Vietnamese letters,
// checks that escaping survives the round trip through load_chain.
TEST_F(SettingsFiles, SaveCreatesTheFolderAndWritesTheWrittenForm) {
  Settings settings;
  settings.lang = Lang::En;
  settings.display_name = "Lê \"Văn\" C";
  const fs::path dir = root_ / "new" / "Nuvra Office";
  ASSERT_TRUE(save_user(settings, dir).ok());
  EXPECT_EQ(read_bytes(dir / "settings.toml"), written(settings));
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"settings.toml"});
  EXPECT_EQ(load_chain(dir, std::nullopt), settings);
}

// With no user folder the save reports success and writes nothing.
TEST_F(SettingsFiles, SaveWithoutAUserFolderSucceedsAndWritesNothing) {
  EXPECT_TRUE(save_user(Settings{}, std::nullopt).ok());
  EXPECT_EQ(names_in(user_dir()), std::vector<std::string>{});
}

// Saving writes from the Settings value alone, so the comment and the [app.vanban] table do not
// survive.
TEST_F(SettingsFiles, SavingReplacesCommentsAndOtherKeys) {
  write_bytes(user_file(), "# my notes\nlang = \"En\"\n\n[app.vanban]\nzoom = 2\n");
  const auto loaded = Settings::load_from(user_file());
  ASSERT_TRUE(loaded.has_value());
  ASSERT_TRUE(save_user(*loaded, user_dir()).ok());
  EXPECT_EQ(read_bytes(user_file()), written(*loaded));
  EXPECT_EQ(loaded->lang, Lang::En);
}

// save_default writes settings-default.toml into the given folder, and a second save replaces the
// first.
TEST_F(SettingsFiles, SaveDefaultWritesIntoTheGivenFolder) {
  Settings settings;
  settings.lang = Lang::En;
  const fs::path folder = root_ / "program";
  ASSERT_TRUE(settings.save_default(folder).ok());
  EXPECT_EQ(read_bytes(default_file()), written(settings));
  // A second save replaces the first.
  settings.lang = Lang::Vi;
  ASSERT_TRUE(settings.save_default(folder).ok());
  EXPECT_EQ(read_bytes(default_file()), written(settings));
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"settings-default.toml"});
}

// Unlike save_user, save_default creates no folder. It reports a System error carrying the Windows
// error code and text, and nothing is created.
TEST_F(SettingsFiles, SaveDefaultIntoAMissingFolderFailsWithNotFoundAndCreatesNothing) {
  const fs::path missing = root_ / "missing" / "deeper";
  const SaveResult result = Settings{}.save_default(missing);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error->kind, IoErrorKind::System);
  EXPECT_EQ(result.error->code.category(), std::system_category());
  EXPECT_TRUE(result.error->code.value() == ERROR_PATH_NOT_FOUND || result.error->code.value() == ERROR_FILE_NOT_FOUND)
      << result.error->code.value();
  EXPECT_FALSE(result.error->text.empty());
  EXPECT_FALSE(fs::exists(root_ / "missing"));
}

// 2^63 is one past the largest signed 64-bit integer, so the TOML writer fails. Both saves report
// an Other error naming the value, leave the existing file untouched and leave no temporary file.
TEST_F(SettingsFiles, WriterFailureIsAnOtherErrorAndWritesNothing) {
  Settings settings;
  settings.update_snooze = 9223372036854775808ull;
  write_bytes(user_file(), "lang = \"En\"\n");
  for (const SaveResult& result : {save_user(settings, user_dir()), settings.save_default(user_dir())}) {
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->kind, IoErrorKind::Other);
    EXPECT_NE(result.error->text.find("9223372036854775808"), std::string::npos) << result.error->text;
  }
  EXPECT_EQ(read_bytes(user_file()), "lang = \"En\"\n");
  EXPECT_EQ(names_in(user_dir()), std::vector<std::string>{"settings.toml"});
}

// A file where a folder is needed gives a System error, and the file keeps its content.
TEST_F(SettingsFiles, FolderThatCannotBeCreatedIsReturned) {
  write_bytes(root_ / "blocked", "a file, not a folder");
  const SaveResult result = save_user(Settings{}, root_ / "blocked" / "Nuvra Office");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error->kind, IoErrorKind::System);
  EXPECT_EQ(read_bytes(root_ / "blocked"), "a file, not a folder");
}

// A write that fails leaves the earlier file whole and no temporary file behind.
TEST_F(SettingsFiles, FailedReplaceKeepsTheEarlierFileAndLeavesNoTemporaryFile) {
  // Two failures follow, each of which must keep the earlier state; a third save then succeeds.
  const std::string earlier = "lang = \"En\"\ndisplay_name = \"earlier\"\n";
  Settings settings;
  settings.display_name = "later";

  // Read-only target.
  write_bytes(user_file(), earlier);
  ASSERT_TRUE(SetFileAttributesW(user_file().c_str(), FILE_ATTRIBUTE_READONLY));
  SaveResult result = save_user(settings, user_dir());
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error->code.value(), ERROR_ACCESS_DENIED) << result.error->text;
  EXPECT_EQ(read_bytes(user_file()), earlier);
  EXPECT_EQ(names_in(user_dir()), std::vector<std::string>{"settings.toml"});
  // Restored so that the final save can replace the file.
  SetFileAttributesW(user_file().c_str(), FILE_ATTRIBUTE_NORMAL);

  // A folder in the target's place: the temporary file is written, the replace fails.
  const fs::path program = root_ / "program";
  // The replace fails on a folder at the target's name; the folder's content stays and no
  // temporary file remains.
  fs::create_directory(default_file());
  write_bytes(default_file() / "inside.txt", "kept");
  result = settings.save_default(program);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(names_in(program), std::vector<std::string>{"settings-default.toml"});
  EXPECT_EQ(read_bytes(default_file() / "inside.txt"), "kept");

  // Once nothing is in the way, the same save succeeds.
  ASSERT_TRUE(save_user(settings, user_dir()).ok());
  EXPECT_EQ(read_bytes(user_file()), written(settings));
}

// While an app holds the file open the replace is refused (on Windows unless the app shares
// deletion, under Wine always); the file is then rewritten in place when the app lets others write.
TEST_F(SettingsFiles, FileHeldOpenByAnAppIsRewrittenWhenItsSharingAllows) {
  const std::string earlier = "lang = \"En\"\n";
  // With FILE_SHARE_READ alone, neither the replace nor writing in place is allowed; adding
  // FILE_SHARE_WRITE allows the rewrite in place.
  const struct {
    DWORD share;
    bool saved;
  } cases[] = {
      {FILE_SHARE_READ, false},
      {FILE_SHARE_READ | FILE_SHARE_WRITE, true},
      {FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.share);
    // The earlier text is longer than the new one, so a rewrite in place must also cut the file to
    // the new length.
    write_bytes(user_file(), earlier + "# a longer earlier text than the new one, which must not outlive it\n");
    HANDLE app = CreateFileW(user_file().c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(app, INVALID_HANDLE_VALUE);
    const SaveResult result = save_user(Settings{}, user_dir());
    // Closed before the file is read back, so the checks see the file as it stands once the app
    // lets go.
    CloseHandle(app);
    EXPECT_EQ(result.ok(), c.saved) << (result.error ? result.error->text : "");
    if (c.saved) {
      EXPECT_EQ(read_bytes(user_file()), written(Settings{}));
    } else {
      EXPECT_EQ(read_bytes(user_file()), earlier + "# a longer earlier text than the new one, which must not outlive it\n");
    }
    EXPECT_EQ(names_in(user_dir()), std::vector<std::string>{"settings.toml"});
  }
}

// A file beyond 1 MiB is not the suite's: it is skipped with the invalid-file warning naming its
// size, never read whole, and the chain goes on. One of exactly 1 MiB is read.
TEST_F(SettingsFiles, FileLargerThanOneMebibyteIsSkippedWithAWarning) {
  // The file is "lang = "En"" followed by a comment padded with x to the case's size, so a file
  // that is read yields En.
  const std::string head = "lang = \"En\"\n#";
  write_bytes(default_file(), "theme = \"Dark\"\n");
  const struct {
    std::size_t size;
    bool read;
  } cases[] = {{1u << 20, true}, {(1u << 20) + 1, false}, {2u << 20, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    write_bytes(user_file(), head + std::string(c.size - head.size(), 'x'));
    log::Capture capture;
    const Settings loaded = load_chain(user_dir(), default_file());
    if (c.read) {
      EXPECT_EQ(loaded.lang, Lang::En);
      EXPECT_TRUE(capture.records().empty());
    } else {
      // When the user file is skipped, the default file supplies Dark and lang keeps its default
      // Vi.
      EXPECT_EQ(loaded.theme, ThemeChoice::Dark);
      EXPECT_EQ(loaded.lang, Lang::Vi);
      EXPECT_EQ(capture.records(),
                (std::vector<log::Record>{{"nuvra_core::settings", log::Level::Warn,
                                           display(user_file()) + " không hợp lệ (" + std::to_string(c.size) +
                                               " byte, quá giới hạn 1048576 byte); dùng mặc định"}}));
    }
  }
}

// The user controls the settings folder while the elevated setup writes there. A link at
// settings.toml is replaced, never written through; a link at a temporary file's name is never
// written through; a folder that is a link, or lies behind one, gets nothing (with a warning).
TEST_F(SettingsFiles, SaveWritesThroughNoLink) {
  // A folder outside the user folder holding files that no save may change.
  const fs::path outside = root_ / "outside";
  ASSERT_TRUE(fs::create_directories(outside));
  write_bytes(outside / "settings.toml", "the user's own");
  write_bytes(outside / "kept.txt", "the user's own");

  // A link at settings.toml: Wine shows a host link to a file as the file itself.
  REQUIRE_CAPABILITY(make_file_link(user_file(), outside / "kept.txt"), "no links here");
  // The link at settings.toml is replaced by a plain file; kept.txt, which it pointed to, keeps
  // its content.
  ASSERT_TRUE(save_user(Settings{}, user_dir()).ok());
  EXPECT_EQ(read_bytes(outside / "kept.txt"), "the user's own");
  EXPECT_EQ(read_bytes(user_file()), written(Settings{}));
  EXPECT_EQ(names_in(user_dir()), std::vector<std::string>{"settings.toml"});

  // Links at temporary files' names, as a crashed save leaves them.
  const fs::path planted = user_dir() / "settings.toml.1-2-0.tmp";
  ASSERT_TRUE(make_file_link(planted, outside / "kept.txt"));
  ASSERT_TRUE(save_user(Settings{}, user_dir()).ok());
  EXPECT_EQ(read_bytes(outside / "kept.txt"), "the user's own");
  remove_link(planted);

  // The folder itself a link, and a folder below a link.
  ASSERT_TRUE(make_folder_link(root_ / "linked", outside));
  ASSERT_TRUE(make_folder_link(root_ / "parent", root_));
  for (const fs::path& dir : {root_ / "linked", root_ / "parent" / "outside", root_ / "parent" / "new"}) {
    SCOPED_TRACE(display(dir));
    log::Capture capture;
    Settings settings;
    settings.lang = Lang::En;
    // Each save reports success, writes nothing and logs exactly one warning naming the folder.
    EXPECT_TRUE(save_user(settings, dir).ok());
    EXPECT_EQ(read_bytes(outside / "settings.toml"), "the user's own");
    // Creating parent/new would have made root_/new, since parent resolves to root_.
    EXPECT_FALSE(fs::exists(root_ / "new"));
    EXPECT_EQ(capture.records(),
              (std::vector<log::Record>{{"nuvra_core::settings", log::Level::Warn,
                                         display(dir) + " là liên kết hoặc nằm sau một liên kết; không ghi cài đặt"}}));
  }
  EXPECT_EQ(names_in(outside), (std::vector<std::string>{"kept.txt", "settings.toml"}));
  // Removed here so TearDown finds fewer links.
  remove_link(root_ / "linked");
  remove_link(root_ / "parent");
}

// The folder is opened once and every name is found from its handle, and it is looked at again
// before a file is made or renamed there: swapped for a link after it was opened, it gets nothing,
// nothing goes through the link and no temporary file is left anywhere. A save that opens it after
// the swap writes nothing either, with the warning, and says so.
TEST_F(SettingsFiles, FolderSwappedForALinkIsNeverWrittenThrough) {
  const fs::path outside = root_ / "outside";
  ASSERT_TRUE(fs::create_directories(outside));
  write_bytes(outside / "settings.toml", "the user's own");
  write_bytes(user_file(), "lang = \"En\"\n");
  files::OpenFolder folder;
  // open_folder returns an error value, so false means the folder was opened; it starts at its
  // path.
  ASSERT_FALSE(files::open_folder(user_dir(), folder));
  EXPECT_TRUE(folder.still_at_its_path());
  const fs::path moved = root_ / "moved";
  // The opened folder is renamed away and a link to outside takes its name, so its handle now
  // points to moved.
  ASSERT_TRUE(MoveFileExW(user_dir().c_str(), moved.c_str(), 0));
  if (!make_folder_link(user_dir(), outside)) GTEST_SKIP() << "no folder links here";
  EXPECT_FALSE(folder.still_at_its_path());

  // Writing through the held folder stops with kStoppedOnLink; neither moved nor outside gains a
  // file or a change.
  const auto failed = settings_detail::write_file_replacing(folder, L"settings.toml", "lang = \"Vi\"\n");
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(failed->code.value(), files::kStoppedOnLink);
  EXPECT_EQ(read_bytes(moved / "settings.toml"), "lang = \"En\"\n");
  EXPECT_EQ(names_in(moved), std::vector<std::string>{"settings.toml"});
  EXPECT_EQ(read_bytes(outside / "settings.toml"), "the user's own");
  EXPECT_EQ(names_in(outside), std::vector<std::string>{"settings.toml"});

  log::Capture capture;
  // A save that opens the path after the swap reports success and behind_link, logs one record and
  // writes nothing.
  const SaveResult result = save_user(Settings{}, user_dir());
  EXPECT_TRUE(result.ok());
  EXPECT_TRUE(result.behind_link);
  EXPECT_EQ(capture.records().size(), 1u);
  EXPECT_EQ(read_bytes(outside / "settings.toml"), "the user's own");
  EXPECT_EQ(names_in(outside), std::vector<std::string>{"settings.toml"});
  remove_link(user_dir());
}

TEST(SiblingNames, WhatIsWrittenBesideANameIsKnownByItsName) {
  // The name is followed by a dot, the current process id, a hyphen, the given number and ".tmp".
  const std::wstring made = files::sibling_name(L"nuvra_shell.dll", 25851046307);
  EXPECT_EQ(made, L"nuvra_shell.dll." + std::to_wstring(GetCurrentProcessId()) + L"-25851046307.tmp");
  // The cases show the match ignores case, needs a dot after the whole name and exactly two
  // non-empty digit runs, and must end in ".tmp".
  const struct {
    const wchar_t* file;
    const wchar_t* name;
    bool sibling;
  } cases[] = {
      {L"nuvra_shell.dll.32-25851046307.tmp", L"nuvra_shell.dll", true},
      {L"NUVRA_SHELL.DLL.32-1.TMP", L"nuvra_shell.dll", true},
      {L"nuvra-bangtinh.new.4242-123456789.tmp", L"nuvra-bangtinh.new", true},
      {L"settings.toml.412-99871.tmp", L"settings.toml", true},
      {L"nuvra_shell.dll.32-.tmp", L"nuvra_shell.dll", false},
      {L"nuvra_shell.dll.-1.tmp", L"nuvra_shell.dll", false},
      {L"nuvra_shell.dll.32-1-0.tmp", L"nuvra_shell.dll", false},
      {L"nuvra_shell.dll.32-1x.tmp", L"nuvra_shell.dll", false},
      {L"nuvra_shell.dll.32-1.tmp.txt", L"nuvra_shell.dll", false},
      {L"nuvra_shell.dll32-1.tmp", L"nuvra_shell.dll", false},
      {L"nuvra_shell.dl.32-1.tmp", L"nuvra_shell.dll", false},
      {L"my nuvra_shell.dll.32-1.tmp", L"nuvra_shell.dll", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(files::is_sibling_name(c.file, c.name), c.sibling) << unicode::to_utf8(c.file);
  }
  EXPECT_TRUE(files::is_sibling_name(made, L"nuvra_shell.dll"));
}

TEST(SaveLeftovers, NamesOfTemporaryFiles) {
  // The cases accept names that start with "settings", go on to ".toml." and end in ".tmp" after
  // it, in this exact case; unlike is_sibling_name, the part between is not required to hold
  // digits.
  for (const wchar_t* name : {L"settings.toml.412-99871-0.tmp", L"settings-default.toml.1-2-3.tmp",
                              L"settings.toml..tmp", L"settings-x.toml.a.b.tmp"}) {
    EXPECT_TRUE(is_save_leftover_name(name)) << unicode::to_utf8(name);
  }
  for (const wchar_t* name : {L"settings.toml", L"settings.toml.tmp", L"settings.tmp", L"Settings.toml.1.tmp",
                              L"settings.toml.1.TMP", L"my settings.toml.1.tmp", L"settings-default.toml.bak"}) {
    EXPECT_FALSE(is_save_leftover_name(name)) << unicode::to_utf8(name);
  }
}

// Temporary files of saves cut short go with the next save; one held by a save running now, and a
// folder bearing such a name, stay.
TEST_F(SettingsFiles, NextSaveRemovesTemporaryFilesOfCrashedSaves) {
  write_bytes(user_dir() / "settings.toml.7-123-0.tmp", "lang = \"En\"\n");
  write_bytes(user_dir() / "settings-default.toml.7-123-1.tmp", "half a fi");
  write_bytes(user_dir() / "settings.toml.8-1-0.tmp", "being written");
  fs::create_directory(user_dir() / "settings.toml.9-9-9.tmp");
  write_bytes(user_dir() / "notes.tmp", "the user's");
  // Opened without sharing, this file cannot be deleted, as with a save still running.
  HANDLE running = CreateFileW((user_dir() / "settings.toml.8-1-0.tmp").c_str(), GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(running, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(save_user(Settings{}, user_dir()).ok());
  CloseHandle(running);
  // The save removes leftovers of both settings files; the held file, the folder and the user's
  // notes.tmp stay.
  EXPECT_EQ(names_in(user_dir()), (std::vector<std::string>{"notes.tmp", "settings.toml", "settings.toml.8-1-0.tmp",
                                                            "settings.toml.9-9-9.tmp"}));
  // Once the handle is closed, the next save removes the remaining leftover file too.
  ASSERT_TRUE(Settings{}.save_default(user_dir()).ok());
  EXPECT_EQ(names_in(user_dir()), (std::vector<std::string>{"notes.tmp", "settings-default.toml", "settings.toml",
                                                            "settings.toml.9-9-9.tmp"}));
}

// The real places: the user's file in the (throw-away) roaming folder.
TEST(SettingsUserFile, SaveThenLoadThroughTheRealFolder) {
  log::setup_from_env();
  const auto dir = settings_dir();
  ASSERT_TRUE(dir.has_value());
  std::error_code ignored;
  // Starts from no settings folder, so the first load gives the defaults.
  fs::remove_all(*dir, ignored);

  EXPECT_EQ(Settings::load(), Settings::defaults());
  Settings settings;
  settings.lang = Lang::En;
  settings.quick = {QuickCmd::Print};
  ASSERT_TRUE(settings.save().ok());
  EXPECT_EQ(read_bytes(*dir / "settings.toml"), written(settings));
  EXPECT_EQ(Settings::load(), settings);

  // Uppercase "VI" is invalid, so the load gives the defaults with one warning naming the file.
  write_bytes(*dir / "settings.toml", "lang = \"VI\"");
  log::Capture capture;
  EXPECT_EQ(Settings::load(), Settings::defaults());
  ASSERT_EQ(capture.of(log::kSettingsTarget).size(), 1u);
  EXPECT_NE(capture.records()[0].text.find(display(*dir / "settings.toml")), std::string::npos);
  fs::remove_all(*dir, ignored);
}
