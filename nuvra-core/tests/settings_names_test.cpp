/*
 * Tests the two-way mapping between the settings enumerations and their names. It also tests the
 * mapping between SettingKey values and their key names. from_name yields either the enum or an
 * UnknownVariant whose text quotes the input and lists the accepted names, and variant_name maps a
 * value back. The lists are given in declaration order, so the position of each name is its
 * numeric value.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "settings/setting_names.hpp"

using namespace nuvra_core;

namespace {

template <class Enum>
std::string refusal(std::string_view name) {
  const auto result = from_name<Enum>(name);
  const auto* unknown = std::get_if<UnknownVariant>(&result);
  return unknown ? unknown->text : "<accepted>";
}

template <class Enum>
void expect_round_trip(std::initializer_list<std::string_view> names) {
  std::size_t value = 0;
  for (const std::string_view name : names) {
    const auto result = from_name<Enum>(name);
    // A failed ASSERT returns from this helper, which skips the remaining names of that
    // enumeration.
    ASSERT_TRUE(std::holds_alternative<Enum>(result)) << name;
    EXPECT_EQ(static_cast<std::size_t>(std::get<Enum>(result)), value) << name;
    EXPECT_EQ(variant_name(std::get<Enum>(result)), name);
    ++value;
  }
}

}  // namespace

TEST(VariantNames, EveryNameReadsToItsValueAndBack) {
  expect_round_trip<Lang>({"Vi", "En"});
  expect_round_trip<ThemeChoice>({"Light", "Dark", "System"});
  expect_round_trip<PaperTone>({"Auto", "White", "Cream", "Dark"});
  expect_round_trip<QuickCmd>({"New", "Open", "Save", "Undo", "Redo", "Print"});
  expect_round_trip<RendererChoice>({"Auto", "Cpu"});
}

TEST(VariantNames, UnknownNameErrorQuotesTheTextAndListsTheNames) {
  // Matching is exact: case and trailing spaces count. Two names are listed as "`a` or `b`", and
  // more than two as "one of" followed by a comma-separated list.
  EXPECT_EQ(refusal<Lang>("vi"), "unknown variant `vi`, expected `Vi` or `En`");
  EXPECT_EQ(refusal<Lang>("VI"), "unknown variant `VI`, expected `Vi` or `En`");
  EXPECT_EQ(refusal<Lang>("Vi "), "unknown variant `Vi `, expected `Vi` or `En`");
  EXPECT_EQ(refusal<Lang>(""), "unknown variant ``, expected `Vi` or `En`");
  EXPECT_EQ(refusal<ThemeChoice>("dark"), "unknown variant `dark`, expected one of `Light`, `Dark`, `System`");
  EXPECT_EQ(refusal<PaperTone>("Cpu"), "unknown variant `Cpu`, expected one of `Auto`, `White`, `Cream`, `Dark`");
  EXPECT_EQ(refusal<QuickCmd>("Copy"),
            "unknown variant `Copy`, expected one of `New`, `Open`, `Save`, `Undo`, `Redo`, `Print`");
  EXPECT_EQ(refusal<RendererChoice>("Gpu"), "unknown variant `Gpu`, expected `Auto` or `Cpu`");
  // A name of another enumeration is no name of this one.
  EXPECT_EQ(refusal<RendererChoice>("Dark"), "unknown variant `Dark`, expected `Auto` or `Cpu`");
}

// Index i of SettingKey must name expected[i], so this array also fixes the order in which
// settings are written.
TEST(SettingKeys, AllTwentyFourInWrittenOrder) {
  const char* expected[] = {"lang",         "theme",          "motif",          "onboarding_done",
                            "display_name", "save_thumbnail", "paper",          "ribbon_collapsed",
                            "quick",        "autosave",       "autosave_every", "autosave_hours",
                            "ui_scale",     "mini_toolbar",   "snap_objects",   "update_check",
                            "update_url",   "update_snooze",  "update_skip",    "ui_auto",
                            "reopen_tabs",  "tabs_one_window", "renderer",      "smooth"};
  // The count check keeps the loop from reading past the array or leaving keys untested.
  ASSERT_EQ(std::size(expected), kSettingCount);
  for (std::size_t i = 0; i < kSettingCount; ++i) {
    EXPECT_EQ(key_name(static_cast<SettingKey>(i)), expected[i]);
    // The reverse lookup must give back the same index.
    EXPECT_EQ(settings_key_index(expected[i]), static_cast<SettingKey>(i)) << expected[i];
  }
}

TEST(SettingKeys, OnlyTheExactKeyNamesASetting) {
  // Rejects case changes, surrounding spaces, prefixes, suffixes, other separators, the empty key
  // and dotted keys.
  for (const char* key : {"Lang", "LANG", "lang ", " lang", "lan", "langs", "ui-scale", "uiScale", "", "quick.x"}) {
    EXPECT_EQ(settings_key_index(key), std::nullopt) << key;
  }
}
