// The wizard's pages and frame through the headless simulator: what each shows in both languages,
// what its controls send, and which are disabled.
#include <algorithm>
#include <optional>
#include <variant>

#include "install/app_data.hpp"
#include "install/install_dir.hpp"
#include "main/pages.hpp"
#include "texts/texts.hpp"
#include "views_support.hpp"

namespace nuvra_setup {
namespace {

using namespace views_test;
using gui::WidgetKind;
using Msgs = std::vector<Message>;

// Unlike the keyboard tests, every state here names its language, since most tests check both.
class WizardPages : public ::testing::Test {
 protected:
  // Only the step is changed from what wizard_state gives; Introduction unless another is named.
  SetupApp state(Lang lang, WizardStep step = WizardStep::Intro) {
    SetupApp app = wizard_state(lang, dir_.path());
    app.step = step;
    return app;
  }
  TempDir dir_;
};

// Scrolls the page area to its end, so the lower part of a long page can be reached.
void scroll_page_down(Sim& ui) { ui.scroll({600, 300}, -60); }

TEST_F(WizardPages, IntroductionShowsItsTextsInBothLanguages) {
  for (Lang lang : {Lang::Vi, Lang::En}) {
    SCOPED_TRACE(lang == Lang::Vi ? "vi" : "en");
    Sim ui = simulate(state(lang));
    // Keyed texts come from the translation table for the language under test.
    for (const char* key : {"setup_welcome", "setup_welcome_body", "setup_step_intro", "setup_step_apps",
                            "setup_step_lang", "setup_step_install", "setup_step_done", "next", "quit"})
      expect_shown(ui, nuvra_core::tr(lang, key));
    for (AppId id : nuvra_core::ALL_APPS) expect_shown(ui, nuvra_core::app_name(id, lang));
    // pick returns the Vietnamese or the English text to match the language.
    expect_shown(ui, pick(lang, "Bộ cài độc lập, đủ thư viện", "Self-contained installer"));
    expect_shown(ui, pick(lang, "Phiên bản 0.1.33", "Version 0.1.33"));
    expect_shown(ui, pick(lang,
                          "Cài cho mọi tài khoản trên máy, mặc định vào C:\\Program Files — đổi được vị trí ở bước "
                          "Cài đặt. Không cài dịch vụ chạy ngầm.",
                          "Installs for everyone on this PC, into C:\\Program Files by default — you can change the "
                          "folder at the Install step. No background services."));
    expect_shown(ui, pick(lang, "Giao diện vẽ trực tiếp bằng GPU, không dùng WebView, chạy được không cần Internet.",
                          "Native GPU-drawn interface, no WebView, works offline."));
    expect_shown(ui, pick(lang, "Mọi thư viện đã tích hợp sẵn trong một tệp cài: không cần Visual C++, .NET hay WebView2.",
                          "Every library is built into this one installer: no Visual C++, .NET or WebView2 needed."));
    expect_shown(ui, pick(lang,
                          "Không ghi đè ứng dụng mặc định của Microsoft Office; bạn tự chọn trong Cài đặt Windows nếu "
                          "muốn.",
                          "Never takes over Microsoft Office defaults; choose in Windows Settings if you like."));

    // The Intro page's Continue and Quit send Next and Close.
    EXPECT_EQ(click_button(ui, nuvra_core::tr(lang, "next")), Msgs{Message::Next{}});
    EXPECT_EQ(click_button(ui, nuvra_core::tr(lang, "quit")), Msgs{Message::Close{}});
  }
}

// On the Language page, Introduction and Choose apps are done, Language is current, and Install
// and Finish come later.
TEST_F(WizardPages, StepListMarksDoneCurrentAndLaterStepsAndLeadsOnlyElsewhere) {
  const SetupApp app = state(Lang::Vi, WizardStep::Lang);
  Sim ui = simulate(app);
  const auto list = ui.core().display_list();
  const Palette& p = app.palette;
  // An empty list of messages also means the step's button must be disabled.
  struct Entry {
    const char* label;
    gui::Color color;
    std::uint16_t weight;
    Msgs sends;
  } entries[] = {
      {"Giới thiệu", p.text, 400, {Message::GoToStep{WizardStep::Intro}}},
      {"Chọn ứng dụng", p.text, 400, {Message::GoToStep{WizardStep::Apps}}},
      {"Ngôn ngữ", p.text, 600, {}},
      {"Cài đặt", p.text_muted, 400, {Message::GoToStep{WizardStep::Install}}},
      {"Hoàn tất", p.text_muted, 400, {}},
  };
  for (const auto& e : entries) {
    const gui::DrawTextRun* t = drawn_text(list, e.label);
    ASSERT_NE(t, nullptr) << e.label;
    EXPECT_EQ(t->color, e.color) << e.label;
    EXPECT_EQ(t->style.font.weight, e.weight) << e.label;
    EXPECT_FLOAT_EQ(t->style.size, 13.5f);
    // The button must be enabled exactly when clicking it sends something: the current step and
    // Finish are disabled, while Install, a later step, can still be pressed.
    const auto button = button_of(ui, e.label);
    ASSERT_TRUE(button) << e.label;
    EXPECT_EQ(button->enabled, !e.sends.empty()) << e.label;
    EXPECT_EQ(click_button(ui, e.label), e.sends) << e.label;
  }
  // Done steps carry a filled dot, the current one a thick ring, later ones a thin ring.
  int dots = 0, thick = 0, thin = 0;
  // Only 18 by 18 quads are the step markers: a primary fill is a done dot, a 5 px primary border
  // the current ring, and a 1.5 px border-coloured outline a later step's ring.
  for (const auto& c : list.commands) {
    const auto* q = std::get_if<gui::FillQuad>(&c);
    if (!q || q->bounds.width != 18 || q->bounds.height != 18) continue;
    if (q->fill == p.primary) ++dots;
    if (q->border_width == 5 && q->border_color == p.primary) ++thick;
    if (q->border_width == 1.5f && q->border_color == p.border) ++thin;
  }
  // Two done steps, one current and two later ones, as in the table above.
  EXPECT_EQ(dots, 2);
  EXPECT_EQ(thick, 1);
  EXPECT_EQ(thin, 2);
}

TEST_F(WizardPages, ChooseAppsShowsPresetsCardsCountAndOptions) {
  for (Lang lang : {Lang::Vi, Lang::En}) {
    SCOPED_TRACE(lang == Lang::Vi ? "vi" : "en");
    SetupApp app = state(lang, WizardStep::Apps);
    Sim ui = simulate(app);
    for (const char* key : {"setup_choose_purpose", "setup_choose_apps", "back", "next"})
      expect_shown(ui, nuvra_core::tr(lang, key));
    expect_shown(ui, pick(lang, "Chọn một nhóm, sau đó bỏ hoặc thêm từng ứng dụng nếu cần.",
                          "Pick a set, then add or remove single apps."));
    // The default state chooses all five apps.
    expect_shown(ui, pick(lang, "Đã chọn 5/5", "Selected 5/5"));
    // No-break spaces keep each name whole and each "·" at the end of its line.
    expect_shown(ui, pick(lang, "Văn\u00A0bản\u00A0· PDF\u00A0· Ghi\u00A0chú", "Writer\u00A0· PDF\u00A0· Notebook"));
    expect_shown(ui, pick(lang, "Bảng\u00A0tính\u00A0· Văn\u00A0bản\u00A0· PDF", "Sheets\u00A0· Writer\u00A0· PDF"));
    expect_shown(ui, pick(lang, "Trình\u00A0chiếu\u00A0· Văn\u00A0bản\u00A0· Ghi\u00A0chú", "Slides\u00A0· Writer\u00A0· Notebook"));
    // Each app card shows its title and its description.
    for (AppId id : nuvra_core::ALL_APPS) {
      expect_shown(ui, nuvra_core::app_title(id, lang));
      expect_shown(ui, description(id, lang));
    }

    const struct {
      const char* vi;
      const char* en;
      Preset preset;
    } presets[] = {{"Văn phòng cơ bản", "Everyday office", Preset::EverydayOffice},
                   {"Kế toán, số liệu", "Accounting and data", Preset::AccountingData},
                   {"Trình bày, họp hành", "Presenting and meetings", Preset::Presenting},
                   {"Cài tất cả", "Install everything", Preset::Everything}};
    // Every preset card sends its own preset, whatever is chosen now.
    for (const auto& c : presets)
      EXPECT_EQ(click_button(ui, pick(lang, c.vi, c.en)), Msgs{Message::ChoosePreset{c.preset}});

    // A chosen app's card unticks it.
    EXPECT_EQ(click_button(ui, nuvra_core::app_title(AppId::BangTinh, lang)),
              (Msgs{Message::ToggleApp{AppId::BangTinh, false}}));
    // The footer offers Back and Continue on this page.
    EXPECT_EQ(click_button(ui, nuvra_core::tr(lang, "back")), Msgs{Message::Back{}});
    EXPECT_EQ(click_button(ui, nuvra_core::tr(lang, "next")), Msgs{Message::Next{}});

    // The option boxes sit below the fold, so the page is scrolled only after the upper controls
    // were clicked.
    scroll_page_down(ui);
    const std::string shortcuts = pick(lang, "Tạo lối tắt trên màn hình nền", "Create desktop shortcuts");
    const std::string associations =
        pick(lang, "Thêm Nuvra vào “Mở bằng” cho .docx, .xlsx, .pptx, .pdf và dùng icon Nuvra cho tệp .nbk",
             "Add Nuvra to “Open with” for .docx, .xlsx, .pptx, .pdf and use Nuvra icons for .nbk");
    const std::string thumbnails =
        pick(lang, "Hiện hình thu nhỏ nội dung tệp trong File Explorer", "Show file thumbnails in File Explorer");
    // All three options start ticked and can be changed.
    for (const auto& label : {shortcuts, associations, thumbnails}) {
      const auto box = ui.core().enclosing(label, WidgetKind::Checkbox);
      ASSERT_TRUE(box) << label;
      EXPECT_TRUE(box->checked) << label;
      EXPECT_TRUE(box->enabled) << label;
    }
    // Toggling a ticked box sends the same option turned off.
    EXPECT_EQ(*ui.toggle(shortcuts), Msgs{Message::SetDesktopShortcuts{false}});
    EXPECT_EQ(*ui.toggle(associations), Msgs{Message::SetFileAssociations{false}});
    EXPECT_EQ(*ui.toggle(thumbnails), Msgs{Message::SetShellExtension{false}});
  }
}

TEST_F(WizardPages, PresetCardsBreakLinesOnlyAfterASeparator) {
  for (Lang lang : {Lang::Vi, Lang::En}) {
    const SetupApp app = state(lang, WizardStep::Apps);
    Sim ui = simulate(app);
    int wrapped = 0;
    for (const auto& c : ui.core().display_list().commands) {
      const auto* t = std::get_if<gui::DrawTextRun>(&c);
      // Only the preset cards' app lists contain a no-break space before a separator.
      if (!t || t->text.find("\u00A0· ") == std::string::npos) continue;
      // The run is laid out again with its own style and width to see where its lines break.
      const auto layout = fonts().layout(t->text, t->style, t->max_width);
      wrapped += layout.lines.size() > 1;
      for (std::size_t i = 1; i < layout.lines.size(); ++i) {
        // Each later line must begin just after a separator: "Văn bản · PDF · Ghi chú" may break
        // after "PDF · " but never inside a name.
        const std::string_view before = std::string_view(t->text).substr(0, layout.lines[i].begin);
        EXPECT_TRUE(before.ends_with("· ")) << t->text << " breaks after \"" << before << "\"";
      }
    }
    // Vietnamese must wrap at least once, so the check above has breaks to test; the English lists
    // may fit on one line.
    if (lang == Lang::Vi) {
      EXPECT_GT(wrapped, 0);  // the narrow cards do wrap in Vietnamese
    }
  }
}

TEST_F(WizardPages, ChooseAppsWithNothingChosenDisablesContinue) {
  SetupApp app = state(Lang::En, WizardStep::Apps);
  app.selected.clear();
  // The preset is cleared too, so no preset card shows as chosen.
  app.preset.reset();
  Sim ui = simulate(app);
  expect_shown(ui, "Selected 0/5");
  const auto next = button_of(ui, "Continue");
  ASSERT_TRUE(next);
  EXPECT_FALSE(next->enabled);
  // Disabled in its status as well as its enabled flag, so it is drawn disabled.
  EXPECT_EQ(next->status, gui::WidgetStatus::Disabled);
  EXPECT_EQ(click_button(ui, "Continue"), Msgs{});
  // No card is ticked, so pressing one ticks it.
  EXPECT_EQ(click_button(ui, "Nuvra PDF"), (Msgs{Message::ToggleApp{AppId::Pdf, true}}));
  // No card may draw its tick: a 20 px wide quad in the primary colour.
  const auto list = ui.core().display_list();
  for (const auto& c : list.commands) {
    const auto* q = std::get_if<gui::FillQuad>(&c);
    EXPECT_FALSE(q && q->bounds.width == 20 && q->fill == app.palette.primary) << "a ticked mark is drawn";
  }
}

TEST_F(WizardPages, OnlyTheChosenPresetShowsSelected) {
  SetupApp app = state(Lang::En, WizardStep::Apps);
  const Palette& p = app.palette;
  // Counts quads drawn with the primary tint and a primary border; the height limit leaves out
  // taller shapes in the same colours.
  auto chosen_cards = [&](const SetupApp& a) {
    Sim ui = simulate(a);
    int n = 0;
    for (const auto& c : ui.core().display_list().commands) {
      const auto* q = std::get_if<gui::FillQuad>(&c);
      if (q && q->fill == p.primary_tint && q->border_color == p.primary && q->bounds.height < 100) ++n;
    }
    return n;
  };
  // The default state has one preset chosen; with none, no card shows as selected.
  EXPECT_EQ(chosen_cards(app), 1);
  app.preset.reset();
  EXPECT_EQ(chosen_cards(app), 0);
}

TEST_F(WizardPages, ThumbnailBoxIsLockedWhileFileAssociationsAreOff) {
  SetupApp app = state(Lang::En, WizardStep::Apps);
  // Both options off: the thumbnail option depends on file associations.
  app.file_associations = false;
  app.shell_extension = false;
  Sim ui = simulate(app);
  scroll_page_down(ui);
  const auto box = ui.core().enclosing("Show file thumbnails in File Explorer", WidgetKind::Checkbox);
  ASSERT_TRUE(box);
  EXPECT_FALSE(box->enabled);
  EXPECT_FALSE(box->checked);
  // The locked box sends nothing when toggled, while the association box, being off, sends itself
  // on.
  EXPECT_EQ(*ui.toggle("Show file thumbnails in File Explorer"), Msgs{});
  EXPECT_EQ(*ui.toggle("Add Nuvra to “Open with” for .docx, .xlsx, .pptx, .pdf and use Nuvra icons for .nbk"),
            Msgs{Message::SetFileAssociations{true}});
}

TEST_F(WizardPages, LanguageCardsSpeakTheirOwnLanguageAndAlwaysSend) {
  for (Lang lang : {Lang::Vi, Lang::En}) {
    SCOPED_TRACE(lang == Lang::Vi ? "vi" : "en");
    Sim ui = simulate(state(lang, WizardStep::Lang));
    for (const char* key : {"setup_choose_lang", "setup_lang_note", "back", "next"})
      expect_shown(ui, nuvra_core::tr(lang, key));
    // Each card shows its name and a sample menu in its own language, whatever the wizard's
    // language is.
    for (const char* text : {"Tiếng Việt", "English", "Tệp · Trang đầu · Chèn · Bố cục · Xem lại",
                             "File · Home · Insert · Layout · Review"})
      expect_shown(ui, text);
    expect_shown(ui, pick(lang, "Đổi lại bất cứ lúc nào trong Tệp → Cài đặt của mọi ứng dụng.",
                          "Change it any time in File → Settings of any app."));
    // Both cards send SetLang, even the one already chosen.
    EXPECT_EQ(click_button(ui, "Tiếng Việt"), Msgs{Message::SetLang{Lang::Vi}});
    EXPECT_EQ(click_button(ui, "English"), Msgs{Message::SetLang{Lang::En}});
    // The two cards share the row equally.
    const auto vi = button_of(ui, "Tiếng Việt"), en = button_of(ui, "English");
    EXPECT_FLOAT_EQ(vi->bounds.width, en->bounds.width);
    EXPECT_FLOAT_EQ(en->bounds.x - (vi->bounds.x + vi->bounds.width), 14);
  }
}

TEST_F(WizardPages, FinishPageOffersCloseAndOpenAndNothingElse) {
  for (Lang lang : {Lang::Vi, Lang::En}) {
    SCOPED_TRACE(lang == Lang::Vi ? "vi" : "en");
    SetupApp app = state(lang, WizardStep::Done);
    // Only two apps are installed here, and GhiChu is listed first, so this order is not what
    // picks the Open button's app.
    app.selected = {AppId::GhiChu, AppId::BangTinh};
    app.resolved_dir = dir_.path();
    Sim ui = simulate(app);
    for (const char* key : {"setup_done_title", "setup_done_body", "finish"}) expect_shown(ui, nuvra_core::tr(lang, key));
    expect_shown(ui, pick(lang, "Đã cài vào", "Installed in"));
    expect_shown(ui, pick(lang, "Gỡ cài đặt", "Uninstall"));
    expect_shown(ui, win_path::display(dir_.path()));
    expect_shown(ui, pick(lang, "Cài đặt Windows › Ứng dụng, hoặc “Gỡ cài đặt Nuvra Office” trong menu Start",
                          "Windows Settings › Apps, or “Uninstall Nuvra Office” in the Start menu"));
    // Tiles only for what was installed; the Open button names the first in catalogue order.
    expect_shown(ui, nuvra_core::app_name(AppId::BangTinh, lang));
    expect_shown(ui, nuvra_core::app_name(AppId::GhiChu, lang));
    // VanBan was not installed, so its name appears nowhere.
    EXPECT_TRUE(all_showing(ui, nuvra_core::app_name(AppId::VanBan, lang)).empty());
    const std::string open = pick(lang, "Mở Nuvra Bảng tính", "Open Nuvra Sheets");
    EXPECT_EQ(click_button(ui, open), Msgs{Message::LaunchApp{AppId::BangTinh}});
    EXPECT_EQ(click_button(ui, nuvra_core::tr(lang, "finish")), Msgs{Message::Close{}});

    // The Finish page has no Quit, and every sidebar step is disabled.
    EXPECT_TRUE(all_showing(ui, nuvra_core::tr(lang, "quit")).empty());
    for (const char* key : {"setup_step_intro", "setup_step_apps", "setup_step_lang", "setup_step_install",
                            "setup_step_done"}) {
      const auto entry = button_of(ui, nuvra_core::tr(lang, key));
      ASSERT_TRUE(entry) << key;
      EXPECT_FALSE(entry->enabled) << key;
    }
  }
}

// When the chosen language could not reach the user's own settings, the Finish page says so in one
// line, in both languages; otherwise it says nothing of it.
TEST_F(WizardPages, FinishPageSaysWhenTheLanguageWasNotSaved) {
  for (Lang lang : {Lang::Vi, Lang::En}) {
    SCOPED_TRACE(lang == Lang::Vi ? "vi" : "en");
    SetupApp app = state(lang, WizardStep::Done);
    app.resolved_dir = dir_.path();
    const std::string note = pick(lang, "Chưa lưu vào cài đặt của bạn: thư mục chứa chúng là một liên kết",
                                  "Not saved to your settings: their folder is a link");
    // With the flag off, the note is not shown.
    EXPECT_TRUE(all_showing(simulate(app), note).empty());
    app.lang_not_saved = true;
    Sim ui = simulate(app);
    // The note sits low on the page, so it is scrolled into view first.
    scroll_page_down(ui);
    expect_shown(ui, pick(lang, "Ngôn ngữ đã chọn", "Chosen language"));
    expect_shown(ui, note);
  }
}

TEST_F(WizardPages, FinishPageOpensTheAppNamedAtStartInUpdateMode) {
  SetupApp app = state(Lang::Vi, WizardStep::Done);
  app.resolved_dir = dir_.path();
  // The app named at start takes the Open button.
  app.open_after = AppId::GhiChu;
  Sim ui = simulate(app);
  EXPECT_EQ(click_button(ui, "Mở Nuvra Ghi chú"), Msgs{Message::LaunchApp{AppId::GhiChu}});
}

TEST_F(WizardPages, FooterOfTheInstallPageFollowsTheInstallState) {
  SetupApp app = state(Lang::En, WizardStep::Install);
  {
    Sim ui = simulate(app);
    // The third Install on the page, counted from zero, is the footer's button.
    EXPECT_EQ(click_button(ui, "Install", 2), Msgs{Message::Install{}});  // sidebar, heading, then the footer
    EXPECT_EQ(click_button(ui, "Back"), Msgs{Message::Back{}});
    EXPECT_EQ(click_button(ui, "Quit"), Msgs{Message::Close{}});
  }
  {
    // After a failure the footer button reads Retry and still sends Install.
    SetupApp failed = app;
    failed.install_status = InstallStatus::Failed{"Disk full."};
    Sim ui = simulate(failed);
    EXPECT_EQ(click_button(ui, "Retry"), Msgs{Message::Install{}});
    EXPECT_EQ(click_button(ui, "Back"), Msgs{Message::Back{}});
    EXPECT_EQ(click_button(ui, "Quit"), Msgs{Message::Close{}});
  }
  {
    // The same footer in Vietnamese.
    SetupApp failed = state(Lang::Vi, WizardStep::Install);
    failed.install_status = InstallStatus::Failed{"Ổ đầy."};
    Sim ui = simulate(failed);
    EXPECT_EQ(click_button(ui, "Thử lại"), Msgs{Message::Install{}});
    EXPECT_EQ(click_button(ui, "Quay lại"), Msgs{Message::Back{}});
  }
  {
    SetupApp installing = app;
    // Real steps are planned from the request, so the running index 0 refers to one of them.
    installing.steps = install_steps(install_request(installing));
    installing.install_status = InstallStatus::Installing{0};
    Sim ui = simulate(installing);
    // The busy button replaces Install and cannot be pressed, while Quit and Back are gone.
    const auto busy = button_of(ui, "Installing…");
    ASSERT_TRUE(busy);
    EXPECT_FALSE(busy->enabled);
    EXPECT_TRUE(all_showing(ui, "Quit").empty());
    EXPECT_TRUE(all_showing(ui, "Back").empty());
    // The step list is still pressable; the update ignores it while installing.
    EXPECT_EQ(click_button(ui, "Introduction"), Msgs{Message::GoToStep{WizardStep::Intro}});
  }
}

TEST_F(WizardPages, InstallAndRetryFollowOnlyTheFolderCheck) {
  // A relative folder fails the check.
  for (const bool failed : {false, true}) {
    SetupApp app = state(Lang::En, WizardStep::Install);
    // A folder without a drive is relative and fails the check, both before any attempt and after
    // a failure.
    app.path_text = "Ung dung";
    if (failed) app.install_status = InstallStatus::Failed{"Earlier failure."};
    Sim ui = simulate(app);
    const auto button = failed ? button_of(ui, "Retry") : button_of(ui, "Install", 2);
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->enabled);
  }
  // With no app chosen the button still follows the folder alone.
  SetupApp none = state(Lang::En, WizardStep::Install);
  none.selected.clear();
  Sim ui = simulate(none);
  // Install is enabled here although no app is chosen.
  EXPECT_EQ(click_button(ui, "Install", 2), Msgs{Message::Install{}});
}

TEST_F(WizardPages, CaptionDragsOnlyFromItsDragAreaAndClosesUnlessInstalling) {
  SetupApp app = state(Lang::Vi);
  Sim ui = simulate(app);
  // The drag area of the title bar, left of the close button.
  EXPECT_EQ(ui.move_to({600, 20}), Msgs{Message::DragMove{}});
  EXPECT_EQ(ui.press(), Msgs{Message::DragPress{}});
  EXPECT_EQ(ui.move_to({610, 22}), Msgs{Message::DragMove{}});
  EXPECT_EQ(ui.release(), Msgs{Message::DragRelease{}});
  // The wordmark drags too.
  ui.move_to({100, 44});
  EXPECT_EQ(ui.press(), Msgs{Message::DragPress{}});
  EXPECT_EQ(ui.release(), Msgs{Message::DragRelease{}});

  // The close button: 46 x 40 in the top right corner, never a drag.
  const auto close = ui.core().find_all([](const gui::ProbeEntry& e) {
    return e.kind == WidgetKind::Button && e.bounds.width == 46 && e.bounds.height == 40;
  });
  ASSERT_EQ(close.size(), 1u);
  EXPECT_FLOAT_EQ(close[0].bounds.x, 960 - 46);
  EXPECT_FLOAT_EQ(close[0].bounds.y, 0);
  // Its cross: `text` at rest, white over the red fill while hovered and pressed.
  auto cross_tint = [&] {
    std::optional<gui::Color> tint;
    for (const auto& c : ui.core().display_list().commands)
      if (const auto* svg = std::get_if<gui::DrawSvg>(&c); svg && svg->bounds.width == 12 && svg->bounds.x > 900)
        tint = svg->tint;
    return tint;
  };
  EXPECT_EQ(cross_tint(), app.palette.text);
  // Hovering and pressing send nothing and turn the cross white; only the release sends Close.
  EXPECT_EQ(ui.move_to({940, 20}), Msgs{});
  EXPECT_EQ(cross_tint(), (gui::Color{1, 1, 1, 1}));
  EXPECT_EQ(ui.press(), Msgs{});
  EXPECT_EQ(cross_tint(), (gui::Color{1, 1, 1, 1}));
  EXPECT_EQ(ui.release(), Msgs{Message::Close{}});

  // Close stays locked only while installing: after a failure or before any attempt, the release
  // closes.
  for (const auto& [status, enabled] : {std::pair<InstallStatus, bool>{InstallStatus::Installing{1}, false},
                                        {InstallStatus::Failed{"x"}, true},
                                        {InstallStatus::Idle{}, true}}) {
    SetupApp s = state(Lang::Vi, WizardStep::Install);
    // Steps are planned so Installing{1} points at a real step.
    s.steps = install_steps(install_request(s));
    s.install_status = status;
    Sim busy = simulate(s);
    busy.move_to({940, 20});
    EXPECT_EQ(busy.press(), Msgs{});
    EXPECT_EQ(busy.release(), enabled ? Msgs{Message::Close{}} : Msgs{}) << enabled;
  }
}

TEST_F(WizardPages, MapWatermarkIsFainterInLightMode) {
  for (const bool dark : {false, true}) {
    SetupApp app = state(Lang::Vi);
    app.palette.dark = dark;
    Sim ui = simulate(app);
    int maps = 0;
    for (const auto& c : ui.core().display_list().commands) {
      const auto* s = std::get_if<gui::DrawSvg>(&c);
      // Only the map's own image is checked, matched by its SVG.
      if (!s || s->svg != app.map_svg) continue;
      ++maps;
      // 0.10 on dark and 0.08 on light, tinted with the text colour.
      EXPECT_FLOAT_EQ(s->opacity, dark ? 0.10f : 0.08f);
      EXPECT_EQ(s->tint, app.palette.text);
      // The image sits at the left edge, 8 px down and 624 px tall.
      EXPECT_NEAR(s->bounds.x, 0, 0.01f);
      EXPECT_FLOAT_EQ(s->bounds.y, 8);
      EXPECT_NEAR(s->bounds.width, 424.789f, 0.01f);
      EXPECT_FLOAT_EQ(s->bounds.height, 624);
    }
    EXPECT_EQ(maps, 1);
  }
  // All filled shapes, so the tint recolours all of it: the island frames are dashes of fill.
  EXPECT_EQ(state(Lang::Vi).map_svg.document().find("stroke"), std::string::npos);
}

}  // namespace
}  // namespace nuvra_setup

namespace nuvra_setup {
namespace {

using namespace views_test;

// One text as it is drawn: size, face and colour.
const gui::DrawTextRun* drawn_text_starting(const gui::DisplayList& list, std::string_view start) {
  // Returns the first text run that begins with start, or null if none does; used for lines whose
  // end changes between runs.
  for (const auto& c : list.commands)
    if (const auto* t = std::get_if<gui::DrawTextRun>(&c); t && t->text.starts_with(start)) return t;
  return nullptr;
}

// Expected size, weight and colour of one text; prefix switches to matching only its beginning.
struct Look {
  std::string text;
  float size;
  std::uint16_t weight;
  gui::Color color;
  bool prefix = false;  // the text only starts so (a figure that other processes change as it runs)
};

// A registry icon or app drawing as it is drawn: square size and tint (none: its own colours).
struct Glyph {
  // Side length of the square the image is drawn in.
  float size;
  std::optional<gui::Color> tint;
};

// One page to check: a name for the trace, the state to simulate, and the texts and images it must
// draw.
struct PageLooks {
  const char* name;
  SetupApp app;
  std::vector<Look> texts;
  std::vector<Glyph> glyphs;
};

// Only English here: sizes and colours do not depend on the texts' language.
class WizardLooks : public ::testing::Test {
 protected:
  SetupApp state(WizardStep step) {
    SetupApp app = wizard_state(Lang::En, dir_.path());
    app.step = step;
    return app;
  }
  TempDir dir_;
};

TEST_F(WizardLooks, EveryTextAndIconHasItsSizeFaceAndColour) {
  // One fresh state's palette gives the expected colours for every page below.
  const Palette p = state(WizardStep::Intro).palette;
  const gui::Color white{1, 1, 1, 1};
  const std::string folder = win_path::display(dir_.path());
  std::vector<PageLooks> pages;

  // On the Intro page, the app icons are drawn untinted at 64 px, alongside 16 px and 12 px glyphs
  // tinted with primary text and text colours.
  pages.push_back({"intro",
                   state(WizardStep::Intro),
                   {{"Writer", 12.5f, 500, p.text},
                    {"Native GPU-drawn interface, no WebView, works offline.", 12.5f, 400, p.text},
                    {"Self-contained installer", 11, 400, p.text_muted},
                    {"Version 0.1.33", 11.5f, 400, p.text_muted},
                    {"Introduction", 13.5f, 600, p.text},
                    {"Choose apps", 13.5f, 400, p.text_muted},
                    {"Quit", 13, 400, p.text_muted},
                    {"Continue", 13.5f, 600, white}},
                   {{64, std::nullopt}, {16, p.primary_text}, {12, p.text}}});

  pages.push_back({"apps",
                   state(WizardStep::Apps),
                   {{"Everyday office", 13.5f, 600, p.text},
                    {"Install everything", 13.5f, 600, p.primary_text},
                    {"Writer\u00A0· PDF\u00A0· Notebook", 11.5f, 400, p.text_muted},
                    {"Or pick apps one by one", 13, 600, p.text},
                    {"Selected 5/5", 12, 400, p.text_muted},
                    {"Nuvra Writer", 14, 600, p.text},
                    {std::string(description(AppId::VanBan, Lang::En)), 11.5f, 400, p.text_muted},
                    {"Introduction", 13.5f, 400, p.text},
                    {"Back", 13.5f, 400, p.text}},
                   {{40, std::nullopt}, {12, white}, {11, white}}});

  pages.push_back({"lang",
                   state(WizardStep::Lang),
                   {{"English", 17, 600, p.primary_text},
                    {"Tiếng Việt", 17, 600, p.text},
                    {"File · Home · Insert · Layout · Review", 12.5f, 400, p.text_muted},
                    {"Change it any time in File → Settings of any app.", 12.5f, 400, p.text}},
                   {{16, p.primary_text}}});

  {
    SetupApp app = state(WizardStep::Install);
    // The check supplies the size needed, which goes into the space line in place of the text's {}
    // placeholder.
    const InstallCheck check = install_check(app);
    std::string space(nuvra_core::tr(Lang::En, "setup_space"));
    space.replace(space.find("{}"), 2, format_size(check.needed, Lang::En));
    space += " · drive C:\\ has ";  // the free space itself moves while other tests write
    pages.push_back({"install",
                     app,
                     {{"Install location", 13, 600, p.text},
                      {"For everyone on this PC", 11.5f, 400, p.text_muted},
                      {folder, 13, 400, p.text},
                      {"Browse…", 12.5f, 400, p.text},
                      {space, 12, 400, p.text_muted, true},
                      {"Use default (" + win_path::display(default_install_dir()) + ")", 12, 400, p.primary_text},
                      {"Included", 13, 600, p.text},
                      {"Nothing is downloaded", 11.5f, 400, p.text_muted},
                      {"5 native apps", 12.5f, 500, p.text},
                      {"Embedded, full Vietnamese support", 11, 400, p.text_muted},
                      {"Options", 12.5f, 400, p.text_muted},
                      {"English · desktop shortcuts · “Open with” for Office files", 12.5f, 400, p.text}},
                     {{14, p.success}, {15, p.text}, {16, p.primary_text}}});
  }
  {
    // Writer alone with no thumbnail option plans seven steps; the running index 2 shows as the
    // third, "3/7", with that step's own label.
    SetupApp app = state(WizardStep::Install);
    app.selected = {AppId::VanBan};
    app.shell_extension = false;
    app.steps = install_steps(install_request(app));
    app.install_status = InstallStatus::Installing{2};
    pages.push_back({"installing",
                     app,
                     {{app.steps[2].label(Lang::En), 12.5f, 400, p.text},
                      {"3/7", 12, 400, p.text_muted},
                      {"Installing…", 13.5f, 600, white}},
                     {}});
  }
  {
    SetupApp app = state(WizardStep::Install);
    app.install_status = InstallStatus::Failed{"Disk full."};
    // The error text is shown as written, with a red glyph and a Retry button.
    pages.push_back({"failed", app, {{"Disk full.", 13, 400, p.text}, {"Retry", 13.5f, 600, white}}, {{18, p.danger}}});
  }
  {
    SetupApp app = state(WizardStep::Install);
    app.path_text = "Ung dung";
    // A relative folder shows its refusal line and glyph in the danger colour.
    pages.push_back({"folder refused",
                     app,
                     {{"Enter a full folder path, e.g. D:\\Apps.", 12, 400, p.danger}},
                     {{14, p.danger}}});
  }
  {
    // A folder that already holds a file gets Nuvra Office placed in a subfolder, and a found
    // install there is announced as an update.
    const auto busy = dir_.folder(L"Busy");
    dir_.file(L"Busy\\a.txt");
    SetupApp app = state(WizardStep::Install);
    app.path_text = win_path::display(busy);
    app.existing_install = busy / L"Nuvra Office";
    pages.push_back(
        {"remarks",
         app,
         {{"That folder already has other files, so Nuvra Office goes into: " + win_path::display(busy / L"Nuvra Office"),
           12, 400, p.text_muted},
          {"Nuvra Office is already here — it will be updated; your documents and settings stay.", 12.5f, 400, p.text}},
         {}});
  }
  {
    SetupApp app = state(WizardStep::Done);
    app.selected = {AppId::VanBan};
    app.resolved_dir = dir_.path();
    // The Finish page shows its installed tiles at 48 px and a 30 px white glyph.
    pages.push_back({"done",
                     app,
                     {{"Writer", 12, 400, p.text},
                      {"Installed in", 12.5f, 400, p.text_muted},
                      {folder, 12.5f, 400, p.text},
                      {"Close", 13.5f, 400, p.text},
                      {"Open Nuvra Writer", 13.5f, 600, white}},
                     {{48, std::nullopt}, {30, white}}});
  }
  // The third argument opens the uninstall question.
  pages.push_back({"uninstall",
                   wizard_state(Lang::En, dir_.path(), true),
                   {{"Uninstall Nuvra Office?", 20, 700, p.text},
                    {"Apps, shortcuts and file-type registrations will be removed. Your documents and notebooks stay.",
                     13, 400, p.text_muted},
                    {"Cancel", 13.5f, 400, p.text},
                    {"Uninstall", 13.5f, 600, white}},
                   {{12, p.text}}});

  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    const Sim ui = simulate(page.app);
    const auto list = ui.core().display_list();
    for (const Look& look : page.texts) {
      // Prefix looks are found by their beginning, the others by their whole text.
      const gui::DrawTextRun* t = look.prefix ? drawn_text_starting(list, look.text) : drawn_text(list, look.text);
      ASSERT_NE(t, nullptr) << look.text << "\n" << ui.dump();
      EXPECT_FLOAT_EQ(t->style.size, look.size) << look.text;
      EXPECT_EQ(t->style.font.weight, look.weight) << look.text;
      // Every text shares one family and a 1.3 line height.
      EXPECT_EQ(t->style.font.family, "Be Vietnam Pro") << look.text;
      EXPECT_FLOAT_EQ(t->style.line_height, 1.3f) << look.text;
      EXPECT_EQ(t->color, look.color) << look.text;
    }
    for (const Glyph& glyph : page.glyphs) {
      // A glyph counts when some image has exactly its size in both directions, the same tint, or
      // none, and full opacity, which leaves out the faint map.
      const bool drawn = std::any_of(list.commands.begin(), list.commands.end(), [&](const gui::DrawCommand& c) {
        const auto* s = std::get_if<gui::DrawSvg>(&c);
        return s && s->bounds.width == glyph.size && s->bounds.height == glyph.size && s->tint == glyph.tint &&
               s->opacity == 1;
      });
      EXPECT_TRUE(drawn) << glyph.size;
    }
  }
}

}  // namespace
}  // namespace nuvra_setup
