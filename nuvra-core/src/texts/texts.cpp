/*
 * Looks up shared interface texts by key in one constant table of Vietnamese and English pairs. A
 * compile-time index groups the table's positions by key length, so tr scans only the slice for
 * the asked key's length instead of all 53 rows. pick_view from the header then chooses the
 * language. A key that is too short, too long or absent comes back as given, so a missing entry
 * shows its key rather than failing.
 */
#include "texts/texts.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace nuvra_core {

namespace {

// One row: the lookup key and its two texts, all views of string literals with static storage.
struct Entry {
  std::string_view key, vi, en;
};

// Texts shared with the suite's apps; most are never looked up by the setup program.
constexpr std::array<Entry, 53> kTable{{
    {"file", "Tệp", "File"},
    {"home", "Trang đầu", "Home"},
    {"insert", "Chèn", "Insert"},
    {"layout", "Bố cục", "Layout"},
    {"review", "Xem lại", "Review"},
    {"view", "Xem", "View"},
    {"help", "Trợ giúp", "Help"},
    {"search_placeholder", "Tìm lệnh, tài liệu… (Alt+Q)", "Search commands, documents… (Alt+Q)"},
    {"untitled", "Tài liệu chưa đặt tên", "Untitled document"},
    {"ready", "Sẵn sàng", "Ready"},
    {"page", "Trang", "Page"},
    {"words", "từ", "words"},
    {"sheet", "Trang tính", "Sheet"},
    {"slide", "Trang chiếu", "Slide"},
    {"notebook", "Sổ tay", "Notebook"},
    {"zoom", "Phóng to", "Zoom"},
    {"version", "Phiên bản", "Version"},
    {"loading", "Đang khởi động…", "Starting…"},
    {"minimize", "Thu nhỏ", "Minimize"},
    {"maximize", "Phóng to cửa sổ", "Maximize"},
    {"close", "Đóng", "Close"},
    {"settings", "Cài đặt", "Settings"},
    {"language", "Ngôn ngữ", "Language"},
    {"theme", "Giao diện", "Appearance"},
    {"theme_light", "Sáng", "Light"},
    {"theme_dark", "Tối", "Dark"},
    {"theme_system", "Theo Windows", "Follow Windows"},
    {"motif", "Hoạ tiết Đông Sơn", "Đông Sơn motif"},
    {"on", "Bật", "On"},
    {"off", "Tắt", "Off"},
    {"setup_title", "Cài đặt Nuvra Office", "Nuvra Office Setup"},
    {"setup_welcome", "Chào mừng đến với Nuvra Office", "Welcome to Nuvra Office"},
    {"setup_welcome_body", "Bộ cài sẽ giúp bạn chọn ứng dụng cần dùng và ngôn ngữ giao diện. Mất khoảng 2 phút.", "Setup helps you choose the apps you need and the interface language. It takes about 2 minutes."},
    {"setup_step_intro", "Giới thiệu", "Introduction"},
    {"setup_step_apps", "Chọn ứng dụng", "Choose apps"},
    {"setup_step_lang", "Ngôn ngữ", "Language"},
    {"setup_step_install", "Cài đặt", "Install"},
    {"setup_step_done", "Hoàn tất", "Finish"},
    {"setup_choose_purpose", "Chọn theo mục đích sử dụng", "Choose by purpose"},
    {"setup_choose_apps", "Hoặc chọn từng ứng dụng", "Or pick apps one by one"},
    {"setup_choose_lang", "Chọn ngôn ngữ giao diện", "Choose the interface language"},
    {"setup_lang_note", "Đổi lại bất cứ lúc nào trong Cài đặt của mỗi ứng dụng.", "You can change this later in each app's Settings."},
    {"setup_installing", "Đang cài đặt…", "Installing…"},
    {"setup_done_title", "Đã cài xong", "Installation complete"},
    {"setup_done_body", "Các ứng dụng đã có trong menu Start. Mở một ứng dụng để xem phần giới thiệu và hướng dẫn.", "The apps are now in the Start menu. Open one to see the introduction and the guided tour."},
    {"setup_space", "Cần khoảng {} dung lượng trống", "Needs about {} of free space"},
    {"setup_target", "Cài vào", "Install to"},
    {"next", "Tiếp tục", "Continue"},
    {"back", "Quay lại", "Back"},
    {"quit", "Thoát", "Quit"},
    {"install", "Cài đặt", "Install"},
    {"finish", "Đóng", "Close"},
    {"open_app", "Mở Nuvra Văn bản", "Open Nuvra Writer"},
}};

// Bounds on key length that the static_assert below enforces for every row; tr returns any key
// outside them at once.
constexpr std::size_t kMinKey = 2;
constexpr std::size_t kMaxKey = 20;

// Table indexes ordered by key length, and for each length the slice that holds it: a lookup
// compares only keys of the same length. Built by the compiler, nothing at run time.
struct ByLength {
  // Table positions grouped by key length, with table order kept within a length; uint8_t holds
  // them because the table has fewer than 256 rows.
  std::array<std::uint8_t, kTable.size()> order{};
  // start[len] is where keys of length len begin in order, and start[len + 1] is where they end;
  // the extra slot makes start[kMaxKey + 1] the end of the longest keys.
  std::array<std::uint8_t, kMaxKey + 2> start{};
};

// A counting sort by length. "on" is the only two-character key and no key is shorter, so
// start[0], start[1] and start[2] are 0 and start[3] is 1.
constexpr ByLength make_by_length() {
  ByLength b{};
  std::size_t n = 0;
  for (std::size_t len = 0; len <= kMaxKey; ++len) {
    b.start[len] = static_cast<std::uint8_t>(n);
    for (std::size_t i = 0; i < kTable.size(); ++i)
      if (kTable[i].key.size() == len) b.order[n++] = static_cast<std::uint8_t>(i);
  }
  b.start[kMaxKey + 1] = static_cast<std::uint8_t>(n);
  return b;
}

constexpr ByLength kByLength = make_by_length();

// Fails the build if a key lies outside 2..20 characters, since such a row would be left out of
// the index. When every row is placed, the last start equals the row count.
static_assert([] {
  for (const auto& e : kTable)
    if (e.key.size() < kMinKey || e.key.size() > kMaxKey) return false;
  return kByLength.start[kMaxKey + 1] == kTable.size();
}());

}  // namespace

std::string_view tr(Lang lang, std::string_view key) {
  // Needed before indexing, because start[key.size() + 1] exists only for sizes up to kMaxKey.
  if (key.size() < kMinKey || key.size() > kMaxKey) return key;
  // For example, tr(Lang::En, "on") scans order[0] alone and returns "On"; a key of a listed
  // length that is not in the table runs through its slice and falls back to itself.
  for (std::size_t k = kByLength.start[key.size()]; k < kByLength.start[key.size() + 1]; ++k) {
    const Entry& e = kTable[kByLength.order[k]];
    // Keys are compared by full content; if two rows shared a key, the first in table order would
    // win.
    if (e.key == key) return pick_view(lang, e.vi, e.en);
  }
  return key;
}

// Copies the chosen view into an owned string for callers that keep it beyond the sources of the
// views.
std::string pick(Lang lang, std::string_view vi, std::string_view en) { return std::string(pick_view(lang, vi, en)); }

}  // namespace nuvra_core
