#pragma once
// Shared by the view tests: the program's fonts, a wizard state built by boot with a folder the
// test owns, and the headless simulator over the whole window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "files/win_path.hpp"
#include "headless/simulator.hpp"
#include "main/state.hpp"
#include "main/view.hpp"
#include "main/window_size.hpp"
#include "test_support.hpp"
#include "testing/test_fonts.hpp"

namespace nuvra_setup::views_test {

namespace win_path = nuvra_core::files::win_path;

using test_support::TempDir;

inline const gui::FontBook& fonts() { return gui::test_fonts(); }

// The wizard as boot leaves it, in `lang`, with no earlier installation and `folder` in the input.
inline SetupApp wizard_state(Lang lang, const std::filesystem::path& folder, bool uninstall = false) {
  LaunchFlags flags;
  flags.uninstall = uninstall;
  flags.dir = folder;
  SetupApp app = SetupApp::boot(flags).first;
  app.lang = lang;
  app.existing_install.reset();
  app.path_text = win_path::display(folder);
  return app;
}

inline gui::SimulatorSettings window_settings(const SetupApp& app, float scale = 1) {
  gui::SimulatorSettings s;
  s.size = window_size(app.uninstall_mode);
  s.scale = scale;
  s.fonts = &fonts();
  s.theme = app.theme();
  s.default_text.size = 16;
  return s;
}

using Sim = gui::Simulator<Message>;

inline Sim simulate(const SetupApp& app, float scale = 1) { return Sim(app.view(), window_settings(app, scale)); }

// Every widget of `kind` showing exactly `text`.
inline std::vector<gui::ProbeEntry> all_showing(const Sim& ui, std::string_view text,
                                                gui::WidgetKind kind = gui::WidgetKind::Text) {
  return ui.core().find_all([&](const gui::ProbeEntry& e) { return e.kind == kind && e.text == text; });
}

// The innermost button around the `nth` text showing `label` (in probe order).
inline gui::Found<gui::ProbeEntry> button_of(const Sim& ui, std::string_view label, std::size_t nth = 0) {
  const auto entries = ui.core().entries();
  std::size_t seen = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].kind != gui::WidgetKind::Text || entries[i].text != label) continue;
    if (seen++ != nth) continue;
    int depth = entries[i].depth;
    for (std::size_t j = i; j-- > 0;) {
      if (entries[j].depth >= depth) continue;
      depth = entries[j].depth;
      if (entries[j].kind == gui::WidgetKind::Button) return entries[j];
    }
    return gui::Miss::NotFound;
  }
  return gui::Miss::NotFound;
}

// Clicks the button around the `nth` text `label`; the messages it sent.
inline std::vector<Message> click_button(Sim& ui, std::string_view label, std::size_t nth = 0) {
  const auto b = button_of(ui, label, nth);
  EXPECT_TRUE(b) << "no button around \"" << label << "\"\n" << ui.dump();
  if (!b) return {};
  auto sent = ui.core().click_rect(*b);
  EXPECT_TRUE(sent) << label;
  std::vector<Message> out;
  if (sent)
    for (auto& m : *sent) out.push_back(std::any_cast<Message>(std::move(m)));
  return out;
}

// The text is shown exactly once and can be seen.
inline void expect_shown(const Sim& ui, std::string_view text) {
  const auto found = ui.find(text);
  ASSERT_TRUE(found) << "\"" << text << "\": " << gui::to_string(found.miss()) << "\n" << ui.dump();
  EXPECT_FALSE(found->visible.empty()) << text;
}

// The drawing of the first text showing exactly `text`.
inline const gui::DrawTextRun* drawn_text(const gui::DisplayList& list, std::string_view text) {
  for (const auto& c : list.commands)
    if (const auto* t = std::get_if<gui::DrawTextRun>(&c); t && t->text == text) return t;
  return nullptr;
}

}  // namespace nuvra_setup::views_test
