// Renders a display list laid out like the wizard's pages (their opaque backdrop, the 192 x 128
// backdrop picture stretched over the window, the map drawing tinted at opacity 0.08 on the left,
// the translucent glass card with its border, the scrolled page inside a clip, about 80 texts,
// 20 icons and 30 boxes) at 960 x 640 and prints the median times: cold (a new renderer, so every
// glyph, drawing and picture is made first) and warm (the same list again, caches full), at
// scale 1, 1.5 and 2. nuvra_view_bench renders the wizard's own pages.
//   render_bench [--png DIR] [--runs N] [--breakdown]
// Then the same through the GPU renderer (gpu_bench.cpp).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/embedded.hpp"
#include "render/damage.hpp"
#include "render/software_renderer.hpp"
#include "testing/test_fonts.hpp"

namespace gui {
// Defined with the GPU figures; it runs the same list after the software ones.
void bench_gpu(const FontBook& fonts, const DisplayList& list, int runs);
// The bench's embedded files; map_drawing reads the bytes of the first entry.
std::span<const EmbeddedFile> render_bench_files();
}

namespace {

using namespace gui;

// Ten icon bodies; icon wraps one in a 24 x 24 stroked svg element.
const char* icon_bodies[] = {
    R"(<path d="M5 12l5 5 9-10"/>)",
    R"(<path d="M12 4l9 16H3z"/><path d="M12 10v4M12 17v.5"/>)",
    R"(<path d="M3 6a1 1 0 0 1 1-1h5l2 2h9a1 1 0 0 1 1 1v10a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1z"/>)",
    R"(<path d="M20 12a8 8 0 0 1-14 5.3M4 12a8 8 0 0 1 14-5.3"/><path d="M18 3v4h-4M6 21v-4h4"/>)",
    R"(<rect x="5" y="11" width="14" height="10" rx="2"/><path d="M8 11V8a4 4 0 0 1 8 0v3"/>)",
    R"(<rect x="3" y="4" width="18" height="12" rx="1.5"/><path d="M12 16v4M8 20h8"/>)",
    R"(<circle cx="12" cy="12" r="9"/><path d="M12 11v6"/><path d="M12 7.5v.5"/>)",
    R"(<circle cx="12" cy="12" r="3"/><path d="M12 2.5v3M12 18.5v3M21.5 12h-3M5.5 12h-3M18.7 5.3l-2.1 2.1M7.4 16.6l-2.1 2.1M18.7 18.7l-2.1-2.1M7.4 7.4L5.3 5.3"/>)",
    R"(<path d="M3 7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v1H3z"/><path d="M3 10h18l-2 9H5z"/>)",
    R"(<rect x="3" y="4" width="18" height="16" rx="2"/><circle cx="9" cy="10" r="2"/><path d="M21 16l-5-5-9 9"/>)",
};

// i % 10 lets any index be used, so icon(9) and icon(19) are the same; each call parses a new
// handle from memory.
SvgHandle icon(int i) {
  return SvgHandle::from_memory(
      std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none" stroke="#000" stroke-width="1.75" stroke-linecap="round" stroke-linejoin="round">)") +
      icon_bodies[i % 10] + "</svg>");
}

// The wizard's map drawing.
SvgHandle map_drawing() {
  // Requires at least one embedded file.
  const auto bytes = render_bench_files().front().bytes;
  return SvgHandle::from_memory(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

ImageHandle background() {
  // 192 x 128 RGBA, four bytes per pixel, rows in order.
  std::vector<std::uint8_t> px(192 * 128 * 4);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 192; ++x) {
      std::uint8_t* p = &px[static_cast<std::size_t>((y * 192 + x) * 4)];
      // Red and green rise with integer division: red goes from 235 at x 0 to 254 at x 191, and
      // green goes from 238 to 252 down the rows; blue is fixed and alpha is opaque.
      p[0] = static_cast<std::uint8_t>(235 + 20 * x / 192);
      p[1] = static_cast<std::uint8_t>(238 + 15 * y / 128);
      p[2] = static_cast<std::uint8_t>(245);
      p[3] = 255;
    }
  return ImageHandle::from_rgba(192, 128, std::move(px));
}

// Builds the commands in paint order; every text is measured while being added, so timing this
// includes the measuring.
DisplayList page(const FontBook& fonts) {
  DisplayList list;
  auto& c = list.commands;
  const Color text = Color::rgb8(0x18, 0x22, 0x33), faint = text.with_alpha(0.5f), primary = Color::rgb8(0x2F, 0x72, 0xC2);
  const Color card = Color::rgb8(255, 255, 255), line = Color::rgb8(0xD8, 0xDE, 0xE6);
  c.push_back(FillQuad{{0, 0, 960, 640}, {}, Color::rgb8(0xEE, 0xF1, 0xF6)});
  c.push_back(DrawImage{background(), {0, 0, 960, 640}});
  // The translucent card over the picture, with corner radii 16 and a 1 px border.
  c.push_back(FillQuad{{240, 40, 706, 586}, {16, 16, 16, 16}, card.with_alpha(0.78f), 1, line});
  // Sidebar, title bar and footer.
  c.push_back(FillQuad{{0, 0, 240, 640}, {}, Color::rgb8(0xF3, 0xF5, 0xF8).with_alpha(0.9f), 1, line});
  // A transparent, borderless box for the title bar.
  c.push_back(FillQuad{{240, 0, 720, 40}, {}, Color::transparent(), 0, {}});
  c.push_back(FillQuad{{240, 576, 720, 64}, {}, card.with_alpha(0.85f), 1, line});
  // Measures s wrapped to width w and stores a run whose box height is the measured height, which
  // it also returns.
  auto add_text = [&](const std::string& s, float x, float y, float w, float size, std::uint16_t weight, Color col,
                      TextAlign align = TextAlign::Left) {
    TextStyle st;
    st.size = size;
    st.font.weight = weight;
    const TextLayout l = fonts.layout(s, st, w);
    c.push_back(DrawTextRun{s, st, {x, y, w, l.size.height}, w, col, align});
    return l.size.height;
  };
  add_text("Nuvra Office", 26, 24, 190, 22, 700, text);
  const char* steps[] = {"Giới thiệu", "Chọn ứng dụng", "Ngôn ngữ", "Cài đặt", "Hoàn tất"};
  for (int i = 0; i < 5; ++i) {
    // Steps sit 44 px apart from y 110.
    const float y = 110 + static_cast<float>(i) * 44;
    // Only the second step gets the highlight, and the first two get filled circles; a radius of
    // 10 on a 20 x 20 box makes a circle.
    c.push_back(FillQuad{{20, y, 200, 36}, {8, 8, 8, 8}, i == 1 ? primary.with_alpha(0.12f) : Color::transparent()});
    c.push_back(FillQuad{{32, y + 8, 20, 20}, {10, 10, 10, 10}, i <= 1 ? primary : Color::transparent(), 1.5f, primary});
    add_text(std::to_string(i + 1), 32, y + 10, 20, 12, 600, i <= 1 ? card : primary, TextAlign::Center);
    add_text(steps[i], 62, y + 9, 150, 14, i == 1 ? 600 : 400, text);
  }
  const char* hints[] = {"Chào mừng", "5 ứng dụng", "Tiếng Việt", "C:\\Program Files", "Xong"};
  for (int i = 0; i < 5; ++i) add_text(hints[i], 62, 370 + static_cast<float>(i) * 18, 150, 11, 400, faint);
  add_text("Cài đặt Nuvra Office", 272, 14, 300, 12, 500, faint);
  add_text("Trợ giúp", 840, 14, 60, 12, 500, primary, TextAlign::Right);
  add_text("Bước 2 trên 5", 272, 40, 200, 11, 500, faint);
  const char* facts[] = {"Cần 1,2 GB", "Còn trống 120 GB", "Ổ đĩa C:"};
  for (int i = 0; i < 3; ++i) add_text(facts[i], 440 + static_cast<float>(i) * 64, 620, 62, 9, 400, faint);
  add_text("Phiên bản 0.1.33", 26, 600, 190, 12, 400, faint);
  // The scrolled page: heading and cards.
  c.push_back(PushClip{{240, 40, 706, 520}});
  add_text("Chọn ứng dụng cần cài đặt", 272, 64, 640, 26, 700, text);
  add_text("Bạn có thể thay đổi lựa chọn này bất cứ lúc nào từ Cài đặt của Windows.", 272, 104, 640, 14, 400, faint);
  const char* apps[] = {"Văn bản", "Bảng tính", "Trình chiếu", "PDF", "Ghi chú", "Tất cả"};
  const char* blurbs[] = {"Soạn thảo tài liệu, thư và báo cáo với định dạng phong phú.",
                          "Bảng tính, công thức và biểu đồ cho số liệu hằng ngày.",
                          "Trình chiếu với bố cục, hiệu ứng chuyển trang và ghi chú.",
                          "Xem, chú thích và ký tài liệu PDF nhanh chóng.",
                          "Ghi chú theo sổ, mục và trang; đồng bộ giữa các máy.",
                          "Cài đủ năm ứng dụng với một lần bấm."};
  for (int i = 0; i < 6; ++i) {
    // A two-column grid, 330 apart across and 108 down: card 3 sits at 602, 244.
    const float x = 272 + static_cast<float>(i % 2) * 330, y = 136 + static_cast<float>(i / 2) * 108;
    c.push_back(FillQuad{{x, y, 314, 100}, {12, 12, 12, 12}, card.with_alpha(0.92f), 1, i == 0 ? primary : line});
    // Only the first two cards carry the recommended badge.
    if (i < 2) {
      c.push_back(FillQuad{{x + 200, y + 72, 70, 18}, {9, 9, 9, 9}, primary.with_alpha(0.12f)});
      add_text("Đề xuất", x + 200, y + 74, 70, 11, 600, primary, TextAlign::Center);
    } else {
      add_text("Tuỳ chọn", x + 200, y + 74, 70, 11, 400, faint, TextAlign::Center);
    }
    c.push_back(DrawSvg{icon(i), {x + 16, y + 16, 24, 24}, primary, 1});
    add_text(apps[i], x + 52, y + 16, 200, 16, 600, text);
    add_text(blurbs[i], x + 52, y + 40, 240, 13.5f, 400, faint);
    // Checkboxes are filled for the first three cards; icon(0) is then drawn on every box in the
    // card colour.
    c.push_back(FillQuad{{x + 278, y + 16, 20, 20}, {4, 4, 4, 4}, i < 3 ? primary : card, 1, i < 3 ? primary : line});
    c.push_back(DrawSvg{icon(0), {x + 280, y + 18, 16, 16}, card, 1});
    // Sizes step by 35 from 120, so card 5 shows 295.
    add_text("Khoảng " + std::to_string(120 + 35 * i) + " MB", x + 52, y + 76, 140, 12, 500, primary);
  }
  // A list of options with icons and small labels.
  c.push_back(PushClip{{272, 520, 640, 52}});
  for (int i = 0; i < 8; ++i) {
    // Four columns of 160 and two rows of 22 inside the inner clip.
    const float x = 272 + static_cast<float>(i % 4) * 160, y = 524 + static_cast<float>(i / 4) * 22;
    // icon(2 + i) wraps past the tenth body.
    c.push_back(DrawSvg{icon(2 + i), {x, y, 16, 16}, text, 1});
    add_text(i % 2 ? "Lối tắt màn hình" : "Liên kết loại tệp", x + 22, y, 136, 12, 400, text);
  }
  c.push_back(PopClip{});
  c.push_back(PopClip{});
  // Footer buttons with a faded layer for the disabled one.
  c.push_back(FillQuad{{640, 592, 120, 36}, {8, 8, 8, 8}, card, 1, line});
  add_text("Quay lại", 640, 600, 120, 14, 500, text, TextAlign::Center);
  c.push_back(FillQuad{{776, 592, 160, 36}, {8, 8, 8, 8}, primary});
  add_text("Tiếp tục", 776, 600, 160, 14, 600, card, TextAlign::Center);
  // Everything up to PopLayer is drawn at half opacity.
  c.push_back(PushLayer{0.5f});
  c.push_back(FillQuad{{264, 592, 160, 36}, {8, 8, 8, 8}, card, 1, line});
  add_text("Huỷ cài đặt", 264, 600, 160, 14, 500, text, TextAlign::Center);
  c.push_back(PopLayer{});
  c.push_back(DrawSvg{icon(1), {920, 12, 16, 16}, text, 1});
  // Small print to reach a page's density.
  for (int i = 0; i < 20; ++i)
    add_text("Điều khoản " + std::to_string(i + 1) + ": dữ liệu lưu trên máy.", 272 + static_cast<float>(i % 4) * 162,
             462 + static_cast<float>(i / 4) * 11, 160, 8.5f, 400, faint);
  // The map over everything, as the pages' top layer.
  c.push_back(DrawSvg{map_drawing(), {0, 8, 424.789f, 624}, text, 0.08f});
  return list;
}

// Milliseconds elapsed since t on the steady clock.
double ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// Needs a non-empty vector; for even counts it takes the upper of the two middle values.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::string png_dir;
  int runs = 41;
  bool breakdown = false;
  // --breakdown is recognised anywhere; options with a value need a following argument, hence the
  // i + 1 bound.
  for (int i = 1; i < argc; ++i) breakdown = breakdown || std::strcmp(argv[i], "--breakdown") == 0;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--png") == 0) png_dir = argv[i + 1];
    // At least 3 runs; a value atoi cannot read gives 0 and so 3.
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(3, std::atoi(argv[i + 1]));
  }
  FontBook fonts;
  if (!add_test_fonts(fonts)) {
    std::fprintf(stderr, "fonts failed to load\n");
    return 1;
  }
  std::vector<double> layout_times;
  DisplayList list;
  // The list is built nine times for a median; the last one built is kept.
  for (int i = 0; i < 9; ++i) {
    const auto t = std::chrono::steady_clock::now();
    list = page(fonts);
    layout_times.push_back(ms_since(t));
  }
  std::size_t texts = 0, svgs = 0, quads = 0;
  for (const DrawCommand& c : list.commands) {
    // Each bool adds 0 or 1.
    texts += std::holds_alternative<DrawTextRun>(c);
    svgs += std::holds_alternative<DrawSvg>(c);
    quads += std::holds_alternative<FillQuad>(c);
  }
  std::printf("display list: %zu commands, %zu texts, %zu drawings, %zu boxes; building it (text measured): %.2f ms\n",
              list.commands.size(), texts, svgs, quads, median(layout_times));
  // Measuring alone, as a layout pass does on every view rebuild.
  std::vector<double> measure_times;
  // Measures only, 21 times; sink is summed and tested so the measuring has a visible use.
  for (int i = 0; i < 21; ++i) {
    const auto t = std::chrono::steady_clock::now();
    float sink = 0;
    for (const DrawCommand& c : list.commands)
      if (const auto* d = std::get_if<DrawTextRun>(&c)) sink += fonts.layout(d->text, d->style, d->max_width).size.width;
    measure_times.push_back(ms_since(t));
    if (sink < 0) std::printf("?");
  }
  std::printf("measuring the %zu texts: %.3f ms\n", texts, median(measure_times));
  const Color window = Color::rgb8(0xF7, 0xF8, 0xFA);
  for (float scale : {1.f, 1.5f, 2.f}) {
    // The surface follows the scale: 1.5 gives 1440 x 960.
    Surface surface(static_cast<int>(960 * scale), static_cast<int>(640 * scale));
    std::vector<double> cold, warm;
    // Each cold run makes a new renderer, so it starts with empty caches.
    for (int i = 0; i < 7; ++i) {
      SoftwareRenderer r(fonts);
      const auto t = std::chrono::steady_clock::now();
      r.clear(surface, window);
      r.render(list, surface, scale);
      cold.push_back(ms_since(t));
    }
    // One renderer is primed with a first frame, so the warm runs start with full caches.
    SoftwareRenderer r(fonts);
    r.clear(surface, window);
    r.render(list, surface, scale);
    for (int i = 0; i < runs; ++i) {
      const auto t = std::chrono::steady_clock::now();
      r.clear(surface, window);
      r.render(list, surface, scale);
      warm.push_back(ms_since(t));
    }
    std::printf("scale %.2g (%dx%d): cold median %.2f ms, warm median %.2f ms (min %.2f, %d runs)\n", scale, surface.width,
                surface.height, median(cold), median(warm), *std::min_element(warm.begin(), warm.end()), runs);
    if (!png_dir.empty()) write_png(surface, png_dir + "/page@" + std::to_string(static_cast<int>(scale * 100)) + ".png");
    {
      // A hover: the first card's fill changes, and back; only the damage is drawn again.
      DisplayList hovered = list;
      // The first card is found by its corner at 272, 136; only that first match changes.
      for (DrawCommand& c : hovered.commands)
        if (auto* q = std::get_if<FillQuad>(&c); q && q->bounds.x == 272 && q->bounds.y == 136) {
          q->fill = Color::rgb8(0xEE, 0xF4, 0xFF);
          break;
        }
      DamageTracker tracker(fonts);
      const IRect frame{0, 0, surface.width, surface.height};
      // Primes the tracker with the plain list, so the timed updates measure only the change.
      tracker.update(list, scale, frame);
      std::vector<double> partial;
      double share = 0;
      for (int i = 0; i < runs; ++i) {
        const auto t = std::chrono::steady_clock::now();
        // Even runs show the hovered list and odd runs the plain one; each update returns the
        // rectangles that differ from the list it saw last time.
        const std::vector<IRect> damage = tracker.update(i % 2 ? list : hovered, scale, frame);
        double px = 0;
        for (const IRect& d : damage) {
          // Only the damaged rectangles are cleared and drawn again from the tracker's current
          // list.
          r.clear(surface, window, d);
          r.render(tracker.current(), surface, scale, d);
          px += static_cast<double>(d.width()) * d.height();
        }
        partial.push_back(ms_since(t));
        // Share of the frame in the last run, summed from the rectangles' areas.
        share = px / (static_cast<double>(surface.width) * surface.height);
      }
      std::printf("  a card hovered: %.1f %% of the frame drawn again, median %.3f ms (damage found and drawn)\n",
                  100 * share, median(partial));
    }
    if (breakdown) {
      // The same warm frame split by kind of command (clips and layers kept in every part).
      const char* kinds[] = {"boxes", "texts", "images", "drawings"};
      for (std::size_t kind = 0; kind < 4; ++kind) {
        DisplayList part;
        for (const DrawCommand& c : list.commands)
          if (c.index() == kind || c.index() >= 4) part.commands.push_back(c);
        std::vector<double> t_part, t_cold;
        // Cold parts use a fresh renderer and draw over the frame without clearing it.
        for (int i = 0; i < 5; ++i) {
          SoftwareRenderer fresh(fonts);
          const auto t = std::chrono::steady_clock::now();
          fresh.render(part, surface, scale);
          t_cold.push_back(ms_since(t));
        }
        for (int i = 0; i < runs; ++i) {
          const auto t = std::chrono::steady_clock::now();
          // Warm parts reuse the primed renderer, whose caches hold the full list's resources.
          r.render(part, surface, scale);
          t_part.push_back(ms_since(t));
        }
        std::printf("  %-8s warm %.2f ms, cold %.2f ms\n", kinds[kind], median(t_part), median(t_cold));
      }
      std::vector<double> t_clear;
      for (int i = 0; i < runs; ++i) {
        const auto t = std::chrono::steady_clock::now();
        r.clear(surface, window);
        t_clear.push_back(ms_since(t));
      }
      std::printf("  %-8s %.2f ms\n", "clear", median(t_clear));
    }
  }
  // The GPU figures use the same run count.
  bench_gpu(fonts, list, runs);
  return 0;
}
