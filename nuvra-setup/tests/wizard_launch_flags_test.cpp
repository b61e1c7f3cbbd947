// The command line read into launch flags.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "main/launch_flags.hpp"

using nuvra_setup::AppId;
using nuvra_setup::parse_launch_args;
namespace fs = std::filesystem;

namespace {

// The running program's folder: the expected dir whenever no usable --dir is given.
const fs::path kOwn = L"C:\\Tools\\Setup";
// What the fallback returns; the table's cases never need it, because the program's own folder is
// known.
const fs::path kDefault = L"C:\\Program Files\\Nuvra Office";

// One command line and the flags expected from it.
struct Case {
  const char* name;
  std::vector<std::string> words;  // after the program's own path
  fs::path dir;
  // True only when the dir came from a --dir word.
  bool from_command_line;
  bool uninstall;
  bool update;
  std::optional<AppId> open_app;
};

// The cases pin the rules: options match only in lower case and only as whole words, so no =value
// form counts; --dir takes the next word as written, even an option word, and only the first --dir
// counts; --dir or --mo as the last word is ignored; --mo accepts only the exact lowercase app
// names, and only its first use counts; --uninstall wins over --cap-nhat, clearing update; other
// words are skipped wherever they stand.
const Case kCases[] = {
    {"no_arguments", {}, kOwn, false, false, false, std::nullopt},
    {"uninstall_alone", {"--uninstall"}, kOwn, false, true, false, std::nullopt},
    {"uninstall_with_dir", {"--uninstall", "--dir", "D:\\Apps\\Nuvra Office"}, L"D:\\Apps\\Nuvra Office", true, true,
     false, std::nullopt},
    {"dir_kept_as_written", {"--dir", "  ..\\x\\ "}, L"  ..\\x\\ ", true, false, false, std::nullopt},
    {"dir_last", {"--uninstall", "--dir"}, kOwn, false, true, false, std::nullopt},
    {"dir_then_uninstall", {"--dir", "--uninstall"}, L"--uninstall", true, true, false, std::nullopt},
    {"first_dir_counts", {"--dir", "A:\\one", "--dir", "B:\\two"}, L"A:\\one", true, false, false, std::nullopt},
    {"first_dir_last_later_ignored", {"x", "--dir"}, kOwn, false, false, false, std::nullopt},
    {"other_case", {"--Uninstall", "--DIR", "x", "--CAP-NHAT"}, kOwn, false, false, false, std::nullopt},
    {"equals_form", {"--uninstall=1", "--dir=D:\\x", "--cap-nhat=yes", "--mo=nuvra-pdf"}, kOwn, false, false, false,
     std::nullopt},
    {"update_with_uninstall", {"--cap-nhat", "--uninstall"}, kOwn, false, true, false, std::nullopt},
    {"update_alone", {"--cap-nhat"}, kOwn, false, false, true, std::nullopt},
    {"update_and_open", {"--cap-nhat", "--mo", "nuvra-pdf"}, kOwn, false, false, true, AppId::Pdf},
    {"open_without_update", {"--mo", "nuvra-ghichu"}, kOwn, false, false, false, AppId::GhiChu},
    {"open_each_stem_vanban", {"--mo", "nuvra-vanban"}, kOwn, false, false, false, AppId::VanBan},
    {"open_each_stem_bangtinh", {"--mo", "nuvra-bangtinh"}, kOwn, false, false, false, AppId::BangTinh},
    {"open_each_stem_trinhchieu", {"--mo", "nuvra-trinhchieu"}, kOwn, false, false, false, AppId::TrinhChieu},
    {"open_capitals", {"--cap-nhat", "--mo", "NUVRA-PDF"}, kOwn, false, false, true, std::nullopt},
    {"open_exe_suffix", {"--mo", "nuvra-pdf.exe"}, kOwn, false, false, false, std::nullopt},
    {"open_second_ignored", {"--mo", "x", "--mo", "nuvra-pdf"}, kOwn, false, false, false, std::nullopt},
    {"open_last", {"--mo"}, kOwn, false, false, false, std::nullopt},
    {"open_takes_option_word", {"--mo", "--cap-nhat"}, kOwn, false, false, true, std::nullopt},
    {"words_anywhere", {"stray", "--uninstall", "more", "--dir", "E:\\y", "tail"}, L"E:\\y", true, true, false,
     std::nullopt},
};

class LaunchArgs : public testing::TestWithParam<Case> {};

TEST_P(LaunchArgs, Parse) {
  const Case& c = GetParam();
  // The program's own path comes first, as in a real argument list, and is not read as an option.
  std::vector<std::string> args{"C:\\Tools\\Setup\\nuvra-setup.exe"};
  args.insert(args.end(), c.words.begin(), c.words.end());
  bool default_asked = false;
  // The fallback only records that it was asked; since an own folder is given, no case may ask for
  // it.
  const auto parsed = parse_launch_args(args, kOwn, [&] {
    default_asked = true;
    return kDefault;
  });
  EXPECT_EQ(parsed.flags.dir, c.dir);
  EXPECT_EQ(parsed.dir_from_command_line, c.from_command_line);
  EXPECT_EQ(parsed.flags.uninstall, c.uninstall);
  EXPECT_EQ(parsed.flags.update, c.update);
  EXPECT_EQ(parsed.flags.open_app, c.open_app);
  EXPECT_FALSE(default_asked);
}

// Each instance is named after its case, so the names have to be valid test names: letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, LaunchArgs, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// With no readable program folder and no --dir, the fallback's folder is used and does not count
// as coming from the command line.
TEST(LaunchArgs, UnreadableProgramPathFallsBackToDefaultFolder) {
  const std::vector<std::string> args{"setup.exe", "--uninstall"};
  const auto parsed = parse_launch_args(args, std::nullopt, [] { return kDefault; });
  EXPECT_EQ(parsed.flags.dir, kDefault);
  EXPECT_FALSE(parsed.dir_from_command_line);
}

TEST(LaunchArgs, DirTextIsUtf8) {
  const std::vector<std::string> args{"setup.exe", "--dir", "D:\\Ứng dụng"};
  const auto parsed = parse_launch_args(args, kOwn, [] { return kDefault; });
  EXPECT_EQ(parsed.flags.dir, fs::path(L"D:\\\u1EE8ng d\u1EE5ng"));
}

// Run against the real process: the folder found must hold this test program.
TEST(LaunchArgs, OwnFolderIsTheRunningProgramsFolder) {
  const auto folder = nuvra_setup::own_program_folder();
  ASSERT_TRUE(folder);
  EXPECT_TRUE(fs::exists(*folder / L"nuvra_wizard_tests.exe"));
}

// The real argument list starts with this program's path.
TEST(LaunchArgs, ProcessArgumentsStartWithTheProgram) {
  const auto args = nuvra_setup::process_arguments();
  ASSERT_FALSE(args.empty());
  EXPECT_NE(args.front().find("nuvra_wizard_tests"), std::string::npos);
}

}  // namespace
