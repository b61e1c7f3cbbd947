#include <gtest/gtest.h>

#include <vector>

#include "beside_program.hpp"
#include "install/payload_sizes.hpp"
#include "payload_sources.hpp"

using namespace nuvra_setup;
using nuvra_core::AppId;

namespace {
constexpr std::uint64_t kMiB = 1024 * 1024;
}  // namespace

TEST(PayloadSizes, SixNamesInTableOrder) {
  const char* names[] = {"nuvra-vanban.exe", "nuvra-bangtinh.exe", "nuvra-trinhchieu.exe",
                         "nuvra-pdf.exe",    "nuvra-ghichu.exe",   "nuvra_shell.dll"};
  for (std::size_t i = 0; i < PAYLOAD_SIZES.size(); ++i) {
    EXPECT_EQ(PAYLOAD_SIZES[i].name, names[i]);
    EXPECT_EQ(PAYLOAD_SIZES[i].name, PAYLOAD_SOURCES[i].name);
  }
#if NUVRA_PAYLOAD_ALL_STANDINS
  const std::uint64_t sizes[] = {34455552, 34907648, 38482432, 36306944, 31987712, 2903552};
  for (std::size_t i = 0; i < PAYLOAD_SIZES.size(); ++i) EXPECT_EQ(PAYLOAD_SIZES[i].unpacked_size, sizes[i]);
#endif
}

// The stand-ins have the sizes of the suite's programs; real payload files have their own.
TEST(RequiredBytes, SumsTheTableSizesPlusTwoMiB) {
#if !NUVRA_PAYLOAD_ALL_STANDINS
  GTEST_SKIP() << "built with real payload files";
#else
  const std::vector<AppId> all(nuvra_core::ALL_APPS.begin(), nuvra_core::ALL_APPS.end());
  constexpr std::uint64_t five = 34455552u + 34907648u + 38482432u + 36306944u + 31987712u;
  struct {
    std::vector<AppId> apps;
    bool shell;
    std::uint64_t want;
  } cases[] = {
      {{}, false, 2097152u},
      {{}, true, 2903552u + 2097152u},
      {{AppId::VanBan}, false, 34455552u + 2097152u},
      {{AppId::Pdf}, true, 36306944u + 2903552u + 2097152u},
      {{AppId::BangTinh, AppId::TrinhChieu, AppId::GhiChu}, false, 34907648u + 38482432u + 31987712u + 2097152u},
      {all, false, five + 2097152u},
      {all, true, five + 2903552u + 2097152u},
  };
  for (const auto& c : cases) EXPECT_EQ(required_bytes(c.apps, c.shell), c.want) << c.apps.size();
#endif
}

TEST(RequiredBytes, NamesMissingFromTheTableAreLookedForBesideTheProgram) {
  BesideProgram beside;
  // Only the shell extension and VanBan are "embedded" in this table.
  const PayloadSize table[] = {{"nuvra-vanban.exe", 1000}, {"nuvra_shell.dll", 50}};
  // nuvra-pdf.exe: nowhere, so 25 MiB.
  EXPECT_EQ(required_bytes(table, std::vector{AppId::VanBan, AppId::Pdf}, true),
            1000 + 25 * kMiB + 50 + 2 * kMiB);
  // nuvra-ghichu.exe beside the program: its length. nuvra-bangtinh.exe in payload\: its length.
  beside.file(L"nuvra-ghichu.exe", std::string(12345, 'x'));
  beside.file(L"payload/nuvra-bangtinh.exe", std::string(777, 'y'));
  EXPECT_EQ(required_bytes(table, std::vector{AppId::GhiChu, AppId::BangTinh}, false), 12345 + 777 + 2 * kMiB);
  // An embedded name never touches the disk, even with a file of that name beside the program.
  beside.file(L"nuvra-vanban.exe", "tiny");
  EXPECT_EQ(required_bytes(table, std::vector{AppId::VanBan}, false), 1000 + 2 * kMiB);
}

TEST(FindPayloadFile, BesideTheProgramThenInPayloadFolder) {
  BesideProgram beside;
  const std::string name = "lookup-test-only-in-sub.bin";
  EXPECT_FALSE(find_payload_file(name));

  const auto in_sub = beside.file(std::filesystem::path(L"payload") / name, "sub");
  ASSERT_TRUE(find_payload_file(name));
  EXPECT_EQ(*find_payload_file(name), in_sub);

  const auto direct = beside.file(name, "direct");
  EXPECT_EQ(*find_payload_file(name), direct);

  // A folder of that name counts as found.
  const auto folder = beside.dir(L"lookup-test-folder.bin");
  EXPECT_EQ(find_payload_file("lookup-test-folder.bin"), folder);

  EXPECT_EQ(find_payload_file("lookup-test-nowhere.bin"), std::nullopt);
}
