#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "texts/app_id.hpp"

// The small enumerations that the state and the messages share.
namespace nuvra_setup {

using nuvra_core::AppId;

// The wizard's pages, in the order of the sidebar.
enum class WizardStep : std::uint8_t { Intro = 0, Apps = 1, Lang = 2, Install = 3, Done = 4 };

// A purpose preset of the apps page; std::nullopt in the state stands for a custom selection.
enum class Preset : std::uint8_t { EverydayOffice = 0, AccountingData = 1, Presenting = 2, Everything = 3 };

inline constexpr std::array<Preset, 4> ALL_PRESETS{Preset::EverydayOffice, Preset::AccountingData,
                                                   Preset::Presenting, Preset::Everything};

namespace detail {
inline constexpr std::array<AppId, 3> kEverydayOffice{AppId::VanBan, AppId::Pdf, AppId::GhiChu};
inline constexpr std::array<AppId, 3> kAccountingData{AppId::BangTinh, AppId::VanBan, AppId::Pdf};
inline constexpr std::array<AppId, 3> kPresenting{AppId::TrinhChieu, AppId::VanBan, AppId::GhiChu};
}  // namespace detail

// The apps each preset chooses, indexed by Preset, in the order the selection receives them.
inline constexpr std::array<std::span<const AppId>, 4> PRESET_APPS{
    std::span<const AppId>(detail::kEverydayOffice), std::span<const AppId>(detail::kAccountingData),
    std::span<const AppId>(detail::kPresenting), std::span<const AppId>(nuvra_core::ALL_APPS)};

inline std::span<const AppId> preset_apps(Preset preset) { return PRESET_APPS[static_cast<std::size_t>(preset)]; }

struct InstallStatus {
  struct Idle {
    bool operator==(const Idle&) const = default;
  };
  struct Installing {
    std::size_t step = 0;  // index into SetupApp::steps of the running step
    bool operator==(const Installing&) const = default;
  };
  struct Failed {
    std::string text;  // in the interface language
    bool operator==(const Failed&) const = default;
  };

  std::variant<Idle, Installing, Failed> value;

  InstallStatus() = default;
  InstallStatus(Idle v) : value(v) {}                   // NOLINT: implicit on purpose
  InstallStatus(Installing v) : value(v) {}             // NOLINT
  InstallStatus(Failed v) : value(std::move(v)) {}      // NOLINT

  bool idle() const { return std::holds_alternative<Idle>(value); }
  bool installing() const { return std::holds_alternative<Installing>(value); }
  bool failed() const { return std::holds_alternative<Failed>(value); }
  // The running step's index while installing.
  std::optional<std::size_t> installing_step() const {
    if (auto* i = std::get_if<Installing>(&value)) return i->step;
    return std::nullopt;
  }
  // The failure text while failed.
  const std::string* failure() const {
    auto* f = std::get_if<Failed>(&value);
    return f ? &f->text : nullptr;
  }
  bool operator==(const InstallStatus&) const = default;
};

struct UninstallStatus {
  struct NotStarted {
    bool operator==(const NotStarted&) const = default;
  };
  // The uninstall task was started and has not reported back.
  struct Running {
    bool operator==(const Running&) const = default;
  };
  struct Done {
    bool operator==(const Done&) const = default;
  };
  // The uninstall left the suite in place or some of its files behind; the text says which.
  struct Incomplete {
    std::string text;
    bool operator==(const Incomplete&) const = default;
  };

  std::variant<NotStarted, Running, Done, Incomplete> value;

  UninstallStatus() = default;
  UninstallStatus(NotStarted v) : value(v) {}           // NOLINT: implicit on purpose
  UninstallStatus(Running v) : value(v) {}              // NOLINT
  UninstallStatus(Done v) : value(v) {}                 // NOLINT
  UninstallStatus(Incomplete v) : value(std::move(v)) {}  // NOLINT

  bool not_started() const { return std::holds_alternative<NotStarted>(value); }
  bool running() const { return std::holds_alternative<Running>(value); }
  bool done() const { return std::holds_alternative<Done>(value); }
  const std::string* incomplete() const {
    auto* f = std::get_if<Incomplete>(&value);
    return f ? &f->text : nullptr;
  }
  bool operator==(const UninstallStatus&) const = default;
};

}  // namespace nuvra_setup
