#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "texts/lang.hpp"

namespace nuvra_core {

// The suite's apps, in catalogue order.
enum class AppId : std::uint8_t { VanBan = 0, BangTinh = 1, TrinhChieu = 2, Pdf = 3, GhiChu = 4 };

inline constexpr std::array<AppId, 5> ALL_APPS{AppId::VanBan, AppId::BangTinh, AppId::TrinhChieu,
                                               AppId::Pdf, AppId::GhiChu};

// The variant name ("VanBan"), used in log texts and theme names.
std::string_view app_variant_name(AppId app);

// The app's own name in the language ("Văn bản", "Writer").
std::string_view app_name(AppId app, Lang lang);

// "Nuvra " followed by the app's name in the language.
std::string app_title(AppId app, Lang lang);

}  // namespace nuvra_core
