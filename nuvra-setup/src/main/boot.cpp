/*
 * Builds the wizard's first state from the launch flags. The language comes from the flags or from
 * saved settings, the palette is the word-processor one recoloured to the brand, every app starts
 * selected under the Everything preset, and the icons, map and backdrop are made from embedded
 * artwork. For an update with a known install, the selection narrows to the apps found there, the
 * wizard opens on the Install step, and the returned task delivers Message::Install at once.
 * Otherwise the returned task is default-constructed.
 */
#include <string>

#include "files/win_path.hpp"
#include "install/install_dir.hpp"
#include "install/installed_apps.hpp"
#include "main/artwork.hpp"
#include "main/state.hpp"
#include "settings/settings.hpp"

namespace nuvra_setup {

using namespace nuvra_core::files;

namespace {

// Copies the embedded bytes into a std::string for SvgHandle::from_memory.
gui::SvgHandle svg_of(const gui::EmbeddedFile& file) {
  return gui::SvgHandle::from_memory(std::string(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
}

// The word-processor palette in light mode, its accents and primary colours in the suite's brand.
Palette brand_palette() {
  // The second argument picks light mode. The accents and primary fields that follow are
  // overwritten with the two brand shades.
  Palette p = nuvra_ui::palette(AppId::VanBan, false);
  p.accent_1 = p.brand;
  p.accent_2 = p.brand;
  p.accent_3 = p.brand_deep;
  p.accent_4 = p.brand_deep;
  p.primary = p.brand_deep;
  p.primary_text = p.brand_deep;
  p.primary_tint = p.brand.with_alpha(0.14f);
  return p;
}

}  // namespace

std::pair<SetupApp, gui::Task<Message>> SetupApp::boot(LaunchFlags flags) {
  SetupApp app;
  app.dir = std::move(flags.dir);
  app.uninstall_mode = flags.uninstall;
  // A language read once by main is reused here, so the settings file is not loaded a second time.
  app.lang = flags.settings_lang ? *flags.settings_lang : nuvra_core::Settings::load().lang;
  app.palette = brand_palette();
  // Only looked up when not uninstalling. The update branch below and the Install page's "already
  // here" notice both depend on it.
  if (!flags.uninstall) app.existing_install = installed_location();
  app.selected.assign(nuvra_core::ALL_APPS.begin(), nuvra_core::ALL_APPS.end());
  app.preset = Preset::Everything;
  app.current_theme = nuvra_ui::palette_theme(app.palette);
  app.path_text = win_path::display(offered_install_dir(app));

  const auto art = gui::wizard_artwork();
  // Pairs slot i with ALL_APPS[i] and artwork entry i, so the artwork's first entries must follow
  // ALL_APPS order. Entry 5 is the map.
  for (std::size_t i = 0; i < app.app_icons.size(); ++i) app.app_icons[i] = {nuvra_core::ALL_APPS[i], svg_of(art[i])};
  app.map_svg = svg_of(art[5]);

  app.background = gui::ImageHandle::from_rgba(static_cast<int>(app.background_size[0]),
                                               static_cast<int>(app.background_size[1]),
                                               make_background(app.palette.backdrop));

  gui::Task<Message> first;
  if (flags.update && app.existing_install) {
    std::vector<AppId> present;
    std::span<const AppId> rest(nuvra_core::ALL_APPS);
    while (auto found = next_installed_app(rest, *app.existing_install)) present.push_back(*found);
    // If nothing is found, the full selection and the Everything preset stay as set above.
    if (!present.empty()) {
      app.selected = std::move(present);
      // No preset is marked, since the found set need not match any preset card.
      app.preset = std::nullopt;
    }
    app.step = WizardStep::Install;
    app.open_after = flags.open_app;
    // A task that is already done, so the update starts installing without the user pressing
    // Install.
    first = gui::Task<Message>::done(Message::Install{});
  }
  return {std::move(app), std::move(first)};
}

}  // namespace nuvra_setup
