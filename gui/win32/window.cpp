#include "win32/window.hpp"

#include <windows.h>
#include <windowsx.h>
#include <imm.h>
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cmath>
#include <mutex>
#include <optional>
#include <string>

#include "render/surface.hpp"
#include "unicode/utf.hpp"
#include "unicode/utf16_joiner.hpp"
#include "win32/keys.hpp"
#include "win32/presenter.hpp"
#include "win32/system.hpp"

namespace gui::win32 {
namespace {

constexpr wchar_t kClassName[] = L"NuvraGuiWindow";
constexpr UINT kWakeMessage = WM_APP + 1;
constexpr UINT_PTR kModalTimer = 1;
// Wine maps a window's GPU surface some time after ShowWindow, and a frame presented before that
// never shows; with damage tracking nothing may follow it. So the owner presents the frame again a
// few times in the first two seconds.
constexpr UINT_PTR kShownRepaintTimer = 2;
constexpr int kShownRepaints = 8;
constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// What a worker's waker needs: the window, or nothing once it is gone.
struct WakeTarget {
  std::mutex mutex;
  HWND hwnd = nullptr;
};

int to_device(float logical, float scale) { return static_cast<int>(std::lround(logical * scale)); }

HICON make_icon(const IconPixels& icon) {
  if (icon.width <= 0 || icon.height <= 0 || icon.rgba.size() != std::size_t(icon.width) * icon.height * 4)
    return nullptr;
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = icon.width;
  header.bV5Height = -icon.height;
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP color = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!color) return nullptr;
  auto* out = static_cast<std::uint8_t*>(bits);
  for (std::size_t i = 0; i < icon.rgba.size(); i += 4) {
    out[i + 0] = icon.rgba[i + 2];
    out[i + 1] = icon.rgba[i + 1];
    out[i + 2] = icon.rgba[i + 0];
    out[i + 3] = icon.rgba[i + 3];
  }
  HBITMAP mask = CreateBitmap(icon.width, icon.height, 1, 1, nullptr);
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = color;
  info.hbmMask = mask;
  HICON result = CreateIconIndirect(&info);
  DeleteObject(color);
  if (mask) DeleteObject(mask);
  return result;
}

// The program file's first icon group, or none (test programs carry none).
std::optional<std::wstring> first_icon_group() {
  std::optional<std::wstring> name;
  EnumResourceNamesW(
      GetModuleHandleW(nullptr), MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */,
      [](HMODULE, LPCWSTR, LPWSTR found, LONG_PTR out) -> BOOL {
        auto& n = *reinterpret_cast<std::optional<std::wstring>*>(out);
        // An id is kept as "#id", which the resource functions take like the id itself.
        n = IS_INTRESOURCE(found) ? L"#" + std::to_wstring(reinterpret_cast<std::uintptr_t>(found)) : std::wstring(found);
        return FALSE;
      },
      reinterpret_cast<LONG_PTR>(&name));
  return name;
}

}  // namespace

struct Window::Impl {
  HWND hwnd = nullptr;
  Size logical;
  float scale = 1;
  UINT dpi = 96;
  std::shared_ptr<WakeTarget> wake = std::make_shared<WakeTarget>();
  std::vector<platform::Event> events;
  bool woken = false;
  bool in_wait = false;
  bool in_modal = false;
  bool pumping = false;
  bool quit = false;
  bool shown = false;
  int shown_repaints = 0;  // kShownRepaintTimer ticks so far
  bool tracking_leave = false;
  bool moving = false;  // a move-drag was asked for and has not ended
  unsigned buttons_down = 0;  // bit per platform::Button we reported pressed
  Point last_cursor;
  // The last left press, to count double and triple clicks.
  DWORD last_click_time = 0;
  POINT last_click_at{};
  int clicks = 0;
  unicode::Utf16Joiner joiner;
  ModalPump pump;
  DibPresenter presenter;
  FrameOwner* frame_owner = nullptr;
  bool owner_shows = false;  // the last frame was presented by the frame owner, not from the DIB

  // Repaints come from the owner while its frame shows.
  FrameOwner* repainter() const { return owner_shows ? frame_owner : nullptr; }
  HCURSOR cursor = LoadCursorW(nullptr, IDC_ARROW);
  HICON icon = nullptr;  // made from the description's pixels when the program has no icon group
  std::optional<std::wstring> icon_group;
  HICON icon_big = nullptr, icon_small = nullptr;
  bool ime_enabled = true;
  std::optional<Rect> ime_caret;  // logical px: placed again when the scale changes
  bool close_vetoed = false;  // the end of the session waits, with the system's block reason set

  Point logical_point(LPARAM lp) const {
    return {static_cast<float>(GET_X_LPARAM(lp)) / scale, static_cast<float>(GET_Y_LPARAM(lp)) / scale};
  }

  // A press within the system's double-click time and distance of the one before counts on
  // (1, 2, 3, then 1 again); the class has no CS_DBLCLKS, so every press comes as a button-down.
  int count_click(platform::Button b, LPARAM lp) {
    if (b != platform::Button::Left) return 1;
    const DWORD at = static_cast<DWORD>(GetMessageTime());
    const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    const bool nearby = std::abs(p.x - last_click_at.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                      std::abs(p.y - last_click_at.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    clicks = (clicks > 0 && nearby && at - last_click_time <= GetDoubleClickTime()) ? clicks % 3 + 1 : 1;
    last_click_time = at;
    last_click_at = p;
    return clicks;
  }

  void press(platform::Button b, WPARAM wp, LPARAM lp) {
    if (buttons_down == 0) SetCapture(hwnd);
    buttons_down |= 1u << unsigned(b);
    last_cursor = logical_point(lp);
    Modifiers m = current_modifiers();
    m.shift = (wp & MK_SHIFT) != 0;
    m.control = (wp & MK_CONTROL) != 0;
    events.push_back(platform::ButtonPressed{b, last_cursor, count_click(b, lp), m});
  }
  void release(platform::Button b, Point at) {
    if (!(buttons_down & (1u << unsigned(b)))) return;
    buttons_down &= ~(1u << unsigned(b));
    if (buttons_down == 0 && GetCapture() == hwnd) ReleaseCapture();
    events.push_back(platform::ButtonReleased{b, at});
  }
  void release_all(Point at) {
    for (auto b : {platform::Button::Left, platform::Button::Right, platform::Button::Middle}) release(b, at);
  }
  // The window will not see the buttons' releases (another window took the mouse or the focus):
  // they are released away from every widget, so a press cut short completes no click.
  void cancel_presses() { release_all({-1e6f, -1e6f}); }

  void run_pump() {
    if (!pump || pumping || !in_wait) return;
    pumping = true;
    auto result = pump(std::exchange(events, {}));
    woken = false;
    pumping = false;
    if (result.quit) {
      quit = true;
      KillTimer(hwnd, kModalTimer);
      // The move loop ends when the window loses the capture.
      ReleaseCapture();
      return;
    }
    UINT delay = 50;  // look again soon without news: the loop eats the window's own input
    if (result.deadline) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(*result.deadline - Clock::now()).count();
      delay = static_cast<UINT>(std::clamp<long long>(left, USER_TIMER_MINIMUM, 50));
    }
    SetTimer(hwnd, kModalTimer, delay, nullptr);
  }

  // The big and the small icon from the program's icon group at the sizes the system asks for at
  // this DPI (the group holds 16 to 256 px images), so the taskbar, Alt+Tab and the window
  // manager each get an image of their size rather than one picture scaled.
  void load_icons() {
    if (!icon_group) return;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    auto load = [&](int cx, int cy) {
      return static_cast<HICON>(LoadImageW(instance, icon_group->c_str(), IMAGE_ICON, system_metric(cx, dpi),
                                           system_metric(cy, dpi), LR_DEFAULTCOLOR));
    };
    HICON big = load(SM_CXICON, SM_CYICON), small = load(SM_CXSMICON, SM_CYSMICON);
    if (big) SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    if (small) SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    if (big && icon_big) DestroyIcon(icon_big);
    if (small && icon_small) DestroyIcon(icon_small);
    if (big) icon_big = big;
    if (small) icon_small = small;
  }

  // Puts the input method's composition and candidate windows at the caret, in device px.
  void place_ime() {
    if (!ime_caret) return;
    HIMC imc = ImmGetContext(hwnd);
    if (!imc) return;
    const LONG x = to_device(ime_caret->x, scale), y = to_device(ime_caret->y, scale);
    const LONG bottom = to_device(ime_caret->bottom(), scale);
    COMPOSITIONFORM composition{CFS_POINT, {x, y}, {}};
    ImmSetCompositionWindow(imc, &composition);
    CANDIDATEFORM candidate{0, CFS_EXCLUDE, {x, y}, {x, y, x + 1, bottom}};
    ImmSetCandidateWindow(imc, &candidate);
    ImmReleaseContext(hwnd, imc);
  }

  // The committed text of an input method, which then does not come again as WM_CHAR.
  void take_ime_result() {
    HIMC imc = ImmGetContext(hwnd);
    if (!imc) return;
    const LONG bytes = ImmGetCompositionStringW(imc, GCS_RESULTSTR, nullptr, 0);
    if (bytes > 0) {
      std::wstring text(std::size_t(bytes) / sizeof(wchar_t), L'\0');
      ImmGetCompositionStringW(imc, GCS_RESULTSTR, text.data(), bytes);
      std::erase_if(text, [](wchar_t u) { return u < 0x20 || u == 0x7F; });
      if (!text.empty()) events.push_back(platform::TextTyped{unicode::to_utf8(text)});
    }
    ImmReleaseContext(hwnd, imc);
  }

  LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case WM_NCCALCSIZE:
        if (wp) return 0;  // the whole window is client area: no system frame or caption
        break;
      case WM_NCHITTEST:
        // The program draws its own caption and starts drags itself, so it must see every press.
        return HTCLIENT;
      case WM_NCACTIVATE:
        // Keeps DefWindowProc from painting an inactive caption over the client area.
        return DefWindowProcW(hwnd, msg, wp, -1);
      case WM_ERASEBKGND:
        return 1;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC dc = BeginPaint(hwnd, &ps)) {
          if (!owner_shows) presenter.present_again(dc, ps.rcPaint);
          EndPaint(hwnd, &ps);
        }
        if (FrameOwner* owner = repainter()) owner->present_again();
        return 0;
      }
      case WM_QUERYENDSESSION:
        return close_vetoed ? FALSE : TRUE;
      case WM_CLOSE:
        events.push_back(platform::CloseRequested{});
        if (in_modal) run_pump();
        return 0;
      case kWakeMessage:
        woken = true;
        if (in_modal) run_pump();
        return 0;
      case WM_TIMER:
        if (wp == kModalTimer) {
          KillTimer(hwnd, kModalTimer);
          if (in_modal) run_pump();
          return 0;
        }
        if (wp == kShownRepaintTimer) {
          if (++shown_repaints >= kShownRepaints || !repainter()) KillTimer(hwnd, kShownRepaintTimer);
          if (FrameOwner* owner = repainter()) owner->present_again();
          return 0;
        }
        break;
      case WM_ENTERSIZEMOVE:
        in_modal = true;
        SetTimer(hwnd, kModalTimer, USER_TIMER_MINIMUM, nullptr);
        break;
      case WM_EXITSIZEMOVE:
        in_modal = false;
        KillTimer(hwnd, kModalTimer);
        break;
      case WM_NCLBUTTONDOWN:
        if (wp == HTCAPTION && moving) {
          // Without a move, DefWindowProc waits about half a second before the move loop starts.
          POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
          ScreenToClient(hwnd, &p);
          PostMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
          // The system's move loop runs inside and swallows the button's release; the widget that
          // saw the press still waits for it.
          LRESULT result = DefWindowProcW(hwnd, msg, wp, lp);
          moving = false;
          release_all(last_cursor);
          return result;
        }
        break;
      case WM_DPICHANGED: {
        dpi = HIWORD(wp);
        scale = static_cast<float>(dpi) / 96.f;
        // Take the suggested position but our own size: the suggestion is a scaled frame.
        const RECT* suggested = reinterpret_cast<const RECT*>(lp);
        SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, to_device(logical.width, scale),
                     to_device(logical.height, scale), SWP_NOZORDER | SWP_NOACTIVATE);
        place_ime();
        load_icons();
        events.push_back(platform::ScaleChanged{scale});
        return 0;
      }
      case WM_GETDPISCALEDSIZE: {
        const float next = static_cast<float>(wp) / 96.f;
        auto* size = reinterpret_cast<SIZE*>(lp);
        size->cx = to_device(logical.width, next);
        size->cy = to_device(logical.height, next);
        return TRUE;
      }
      case WM_MOUSEMOVE:
        if (!tracking_leave) {
          TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hwnd, 0};
          tracking_leave = TrackMouseEvent(&t) != FALSE;
        }
        last_cursor = logical_point(lp);
        events.push_back(platform::CursorMoved{last_cursor});
        return 0;
      case WM_MOUSELEAVE:
        tracking_leave = false;
        events.push_back(platform::CursorLeft{});
        return 0;
      case WM_LBUTTONDOWN: press(platform::Button::Left, wp, lp); return 0;
      case WM_RBUTTONDOWN: press(platform::Button::Right, wp, lp); return 0;
      case WM_MBUTTONDOWN: press(platform::Button::Middle, wp, lp); return 0;
      case WM_LBUTTONUP: release(platform::Button::Left, logical_point(lp)); return 0;
      case WM_RBUTTONUP: release(platform::Button::Right, logical_point(lp)); return 0;
      case WM_MBUTTONUP: release(platform::Button::Middle, logical_point(lp)); return 0;
      case WM_MOUSEWHEEL:
      case WM_MOUSEHWHEEL: {
        // The system's setting: lines (or characters, sideways) per notch, or a screen per notch.
        UINT lines = 3;
        SystemParametersInfoW(msg == WM_MOUSEWHEEL ? SPI_GETWHEELSCROLLLINES : SPI_GETWHEELSCROLLCHARS, 0, &lines, 0);
        platform::WheelScrolled w;
        w.pages = lines == WHEEL_PAGESCROLL;
        const float per_notch = w.pages ? 1.f : static_cast<float>(lines);
        // High-resolution wheels send parts of a notch (a delta below 120): they scroll that part.
        const float notches = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wp)) / WHEEL_DELTA;
        // WM_MOUSEHWHEEL is positive to the right; the toolkit's x is positive to the left, like y up.
        if (msg == WM_MOUSEWHEEL) w.lines_y = notches * per_notch;
        else w.lines_x = -notches * per_notch;
        events.push_back(w);
        return 0;
      }
      case WM_CAPTURECHANGED:
        // Another window took the mouse: no release will come for the buttons. (A move-drag lets
        // the capture go on purpose; its release is given back when the move ends.)
        if (reinterpret_cast<HWND>(lp) != hwnd && !moving) cancel_presses();
        return 0;
      case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE) events.push_back(platform::Activated{});
        break;
      case WM_KILLFOCUS:
        joiner.reset();
        cancel_presses();
        events.push_back(platform::FocusLost{});
        return 0;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        events.push_back(platform::KeyPressed{key_of(wp), current_modifiers()});
        if (msg == WM_SYSKEYDOWN) break;  // Alt+F4 and Alt+Space stay the system's
        return 0;
      case WM_KEYUP:
      case WM_SYSKEYUP:
        events.push_back(platform::KeyReleased{key_of(wp), current_modifiers()});
        if (msg == WM_SYSKEYUP) break;
        return 0;
      case WM_CHAR: {
        std::string text;
        for (char32_t c : joiner.push(static_cast<char16_t>(wp)))
          if (c >= 0x20 && c != 0x7F) unicode::append_utf8(text, c);  // controls arrive as keys
        if (!text.empty()) events.push_back(platform::TextTyped{std::move(text)});
        return 0;
      }
      case WM_IME_COMPOSITION:
        // The result is read here, before the composition that may follow it at once; the
        // composition itself stays the system's composition window, placed at the caret.
        if (lp & GCS_RESULTSTR) {
          take_ime_result();
          lp &= ~LPARAM(GCS_RESULTSTR | GCS_RESULTCLAUSE | GCS_RESULTREADSTR | GCS_RESULTREADCLAUSE);
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
      case WM_SETCURSOR:
        if (LOWORD(lp) == HTCLIENT) {
          SetCursor(cursor);
          return TRUE;
        }
        break;
      case WM_DROPFILES:
        DragFinish(reinterpret_cast<HDROP>(wp));
        return 0;
      default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
};

namespace {

LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
    auto* impl = static_cast<Window::Impl*>(create->lpCreateParams);
    impl->hwnd = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(impl));
  }
  auto* impl = reinterpret_cast<Window::Impl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!impl) return DefWindowProcW(hwnd, msg, wp, lp);
  return impl->handle(msg, wp, lp);
}

bool register_class(std::string& error) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (GetClassInfoExW(instance, kClassName, &wc)) return true;
  wc.cbSize = sizeof wc;
  // No CS_DBLCLKS: a quick second click is a press like any other (nothing uses double clicks).
  wc.lpfnWndProc = window_proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  if (!RegisterClassExW(&wc)) {
    error = "RegisterClassExW: " + error_text(GetLastError());
    return false;
  }
  return true;
}

}  // namespace

Expected<std::unique_ptr<Window>, std::string> Window::create(const WindowDesc& desc) {
  enable_per_monitor_dpi();
  std::string error;
  if (!register_class(error)) return Unexpected{error};

  auto impl = std::make_unique<Impl>();
  impl->logical = desc.size;
  // Created hidden at the primary monitor's corner: its DPI gives the size, then it is centred.
  const HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO mi{sizeof mi};
  GetMonitorInfoW(primary, &mi);
  const RECT work = mi.rcWork;
  // Without a display driver (no X display, or under Wine a desktop process that did not start)
  // the refusal sets no error, and every later try in this process is refused the same way.
  SetLastError(ERROR_SUCCESS);
  const HWND hwnd = CreateWindowExW(WS_EX_APPWINDOW | WS_EX_ACCEPTFILES, kClassName, unicode::to_wide(desc.title).c_str(),
                                    kStyle, work.left, work.top, 1, 1, nullptr, nullptr, GetModuleHandleW(nullptr), impl.get());
  if (!hwnd) {
    const DWORD error_code = GetLastError();
    return Unexpected{"CreateWindowExW: " + (error_code ? error_text(error_code) : std::string("no reason given"))};
  }

  impl->dpi = dpi_of(hwnd);
  impl->scale = static_cast<float>(impl->dpi) / 96.f;
  const int width = to_device(desc.size.width, impl->scale);
  const int height = to_device(desc.size.height, impl->scale);
  const int x = work.left + ((work.right - work.left) - width) / 2;
  const int y = work.top + ((work.bottom - work.top) - height) / 2;
  SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);

  request_round_corners(hwnd);
  request_shadow(hwnd);
  if (desc.dark) request_dark_frame(hwnd, true);
  DragAcceptFiles(hwnd, TRUE);
  impl->icon_group = first_icon_group();
  impl->load_icons();
  if (!impl->icon_big && desc.icon) {
    impl->icon = make_icon(*desc.icon);
    if (impl->icon) {
      SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(impl->icon));
      SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(impl->icon));
    }
  }
  {
    std::lock_guard lock(impl->wake->mutex);
    impl->wake->hwnd = hwnd;
  }
  return std::unique_ptr<Window>(new Window(std::move(impl)));
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Window::~Window() {
  {
    std::lock_guard lock(impl_->wake->mutex);
    impl_->wake->hwnd = nullptr;
  }
  if (impl_->hwnd) {
    SetWindowLongPtrW(impl_->hwnd, GWLP_USERDATA, 0);
    DestroyWindow(impl_->hwnd);
  }
  if (impl_->icon) DestroyIcon(impl_->icon);
  if (impl_->icon_big) DestroyIcon(impl_->icon_big);
  if (impl_->icon_small) DestroyIcon(impl_->icon_small);
}

void* Window::native_handle() const { return impl_->hwnd; }

const std::uint32_t* Window::last_frame(int& width, int& height) const {
  width = impl_->presenter.width();
  height = impl_->presenter.height();
  return impl_->presenter.pixels();
}

bool Window::make_presenter(std::string& error) {
  RECT r{};
  GetClientRect(impl_->hwnd, &r);
  return impl_->presenter.resize(r.right - r.left, r.bottom - r.top, error);
}

Clock::time_point Window::now() const { return Clock::now(); }
float Window::scale() const { return impl_->scale; }

std::vector<platform::Event> Window::wait(std::optional<Clock::time_point> deadline) {
  Impl& d = *impl_;
  d.in_wait = true;
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        d.events.push_back(platform::CloseRequested{});
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (!d.events.empty() || d.woken || d.quit) break;
    DWORD timeout = INFINITE;
    if (deadline) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      if (left <= 0) break;
      timeout = static_cast<DWORD>(std::min<long long>(left, 0x7FFFFFFF));
    }
    MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
  d.in_wait = false;
  d.woken = false;
  return std::exchange(d.events, {});
}

std::function<void()> Window::waker() {
  return [target = impl_->wake] {
    std::lock_guard lock(target->mutex);
    if (target->hwnd) PostMessageW(target->hwnd, kWakeMessage, 0, 0);
  };
}

void Window::set_modal_pump(ModalPump pump) { impl_->pump = std::move(pump); }

void Window::set_frame_owner(FrameOwner* owner) {
  impl_->frame_owner = owner;
  if (!owner) impl_->owner_shows = false;
}

void Window::present(const Surface& frame, std::span<const IRect> damage) {
  Impl& d = *impl_;
  std::string error;
  d.owner_shows = false;
  d.presenter.present(d.hwnd, frame, damage, error);
  if (!d.shown) {
    // Shown with its first frame, so it never flashes an empty window.
    d.shown = true;
    ShowWindow(d.hwnd, SW_SHOWNORMAL);
    UpdateWindow(d.hwnd);
  }
}

void Window::presented_by_renderer() {
  Impl& d = *impl_;
  const bool taken_over = !d.owner_shows;
  d.owner_shows = d.frame_owner != nullptr;
  if (!d.shown) {
    d.shown = true;
    ShowWindow(d.hwnd, SW_SHOWNORMAL);
    UpdateWindow(d.hwnd);
  } else if (!taken_over) {
    return;
  }
  // Its frames may be hidden for a while after the window shows, or after the owner took over.
  d.shown_repaints = 0;
  SetTimer(d.hwnd, kShownRepaintTimer, 250, nullptr);
}

void Window::set_title(const std::string& text) { SetWindowTextW(impl_->hwnd, unicode::to_wide(text).c_str()); }

void Window::set_dark(bool dark) { request_dark_frame(impl_->hwnd, dark); }

void Window::set_cursor(platform::CursorIcon icon) {
  const wchar_t* id = icon == platform::CursorIcon::Text ? IDC_IBEAM
                      : icon == platform::CursorIcon::Hand ? IDC_HAND
                                                           : IDC_ARROW;
  impl_->cursor = LoadCursorW(nullptr, id);
  // Takes effect now when the pointer is over the window, not only on its next move.
  POINT p;
  if (GetCursorPos(&p) && WindowFromPoint(p) == impl_->hwnd) SetCursor(impl_->cursor);
}

void Window::set_ime_area(std::optional<Rect> caret) {
  Impl& d = *impl_;
  d.ime_caret = caret;
  if (!caret) {
    if (d.ime_enabled) ImmAssociateContextEx(d.hwnd, nullptr, 0);
    d.ime_enabled = false;
    return;
  }
  if (!d.ime_enabled) ImmAssociateContextEx(d.hwnd, nullptr, IACE_DEFAULT);
  d.ime_enabled = true;
  d.place_ime();
}

void Window::set_close_veto(const std::optional<std::string>& reason) {
  Impl& d = *impl_;
  // The reason is shown by the system only while a session end waits on this window.
  if (reason) ShutdownBlockReasonCreate(d.hwnd, unicode::to_wide(*reason).c_str());
  else if (d.close_vetoed) ShutdownBlockReasonDestroy(d.hwnd);
  d.close_vetoed = reason.has_value();
}

void Window::begin_move_drag() {
  const int vk = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  if (!(GetAsyncKeyState(vk) & 0x8000)) return;  // released before the task ran: no drag
  POINT p;
  GetCursorPos(&p);
  // Posted, not sent: the system's move loop must not start inside the runtime's turn.
  impl_->moving = true;
  ReleaseCapture();
  PostMessageW(impl_->hwnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(p.x, p.y));
}

std::optional<std::string> Window::read_clipboard() {
  // Another program may hold the clipboard for a moment.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (OpenClipboard(impl_->hwnd)) {
      std::optional<std::string> text;
      if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
          text = unicode::to_utf8(wide);
          GlobalUnlock(data);
        }
      }
      CloseClipboard();
      return text;
    }
    Sleep(5);
  }
  return std::nullopt;
}

void Window::write_clipboard(const std::string& text) {
  const std::wstring wide = unicode::to_wide(text);
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (OpenClipboard(impl_->hwnd)) {
      EmptyClipboard();
      if (HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t))) {
        if (void* p = GlobalLock(mem)) {
          std::memcpy(p, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
          GlobalUnlock(mem);
          if (!SetClipboardData(CF_UNICODETEXT, mem)) GlobalFree(mem);
        } else {
          GlobalFree(mem);
        }
      }
      CloseClipboard();
      return;
    }
    Sleep(5);
  }
}

}  // namespace gui::win32
