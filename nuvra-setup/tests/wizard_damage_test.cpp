// The wizard redrawn only where its display list changed: pointer moves over cards and buttons,
// scrolling, install progress and a change of page, each frame equal pixel for pixel to one drawn
// whole, and the pointer's hover changes drawing a small part of the window.
#include "headless/snapshot.hpp"
#include "render/damage.hpp"
#include "views_support.hpp"

namespace nuvra_setup {
namespace {

using namespace views_test;

class Redraw {
 public:
  explicit Redraw(const gui::SimulatorSettings& s)
      : settings_(s), frame_{0, 0, static_cast<int>(s.size.width * s.scale), static_cast<int>(s.size.height * s.scale)},
        surface_(frame_.x1, frame_.y1) {}

  // Draws `list` where it differs from the last; returns the share of the window drawn.
  double show(gui::DisplayList list) {
    const std::vector<gui::IRect> damage = tracker_.update(std::move(list), settings_.scale, frame_);
    long long drawn = 0;
    for (const gui::IRect& r : damage) {
      renderer_.clear(surface_, settings_.theme.palette().background, r);
      renderer_.render(tracker_.current(), surface_, settings_.scale, r);
      drawn += static_cast<long long>(r.width()) * r.height();
    }
    return static_cast<double>(drawn) / (static_cast<double>(frame_.x1) * frame_.y1);
  }

  // Pixels unlike those of the same list drawn whole.
  std::size_t differences() {
    gui::Surface whole(frame_.x1, frame_.y1);
    renderer_.clear(whole, settings_.theme.palette().background);
    renderer_.render(tracker_.current(), whole, settings_.scale);
    std::size_t n = 0;
    for (std::size_t i = 0; i < whole.pixels.size(); ++i) n += whole.pixels[i] != surface_.pixels[i];
    return n;
  }

 private:
  gui::SimulatorSettings settings_;
  gui::IRect frame_;
  gui::Surface surface_;
  gui::SoftwareRenderer renderer_{fonts()};
  gui::DamageTracker tracker_{fonts()};
};

TEST(WizardDamage, HoverScrollProgressAndPagesRedrawOnlyWhatChanged) {
  TempDir dir;
  SetupApp app = wizard_state(Lang::Vi, dir.path());
  app.step = WizardStep::Apps;
  const auto settings = window_settings(app, 1.5f);
  Sim ui(app.view(), settings);
  Redraw redraw(settings);
  EXPECT_EQ(redraw.show(ui.core().display_list()), 1.0);
  EXPECT_EQ(redraw.show(ui.core().display_list()), 0.0);  // nothing changed: nothing drawn

  // The pointer across the cards, check boxes and buttons: each hover change draws a little.
  int hovers = 0;
  for (const auto& e : ui.core().entries()) {
    if (e.kind != gui::WidgetKind::Button && e.kind != gui::WidgetKind::Checkbox) continue;
    ui.move_to(e.bounds.center());
    const double share = redraw.show(ui.core().display_list());
    EXPECT_LT(share, 0.25) << ui.core().dump();
    hovers += share > 0;
    ASSERT_EQ(redraw.differences(), 0u) << "hovering " << e.bounds.x << "," << e.bounds.y;
  }
  EXPECT_GT(hovers, 4);
  ui.move_to({300, 620});

  ui.scroll({600, 300}, -2);
  EXPECT_GT(redraw.show(ui.core().display_list()), 0.0);
  EXPECT_EQ(redraw.differences(), 0u);

  // Another page, then the install page as its steps go by.
  app.step = WizardStep::Lang;
  ui.rebuild(app.view());
  EXPECT_GT(redraw.show(ui.core().display_list()), 0.0);
  EXPECT_EQ(redraw.differences(), 0u);
  app.step = WizardStep::Install;
  app.steps = install_steps(install_request(app));
  for (std::size_t step = 0; step < 4; ++step) {
    app.install_status = InstallStatus::Installing{step};
    ui.rebuild(app.view());
    redraw.show(ui.core().display_list());
    EXPECT_EQ(redraw.differences(), 0u) << "step " << step;
  }
}

}  // namespace
}  // namespace nuvra_setup
