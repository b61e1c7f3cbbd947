// The folder picker in a running program: the real dialog under Wine, answered from a second
// thread, while the program's window goes on with its timer and its messages.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/folder_picker.hpp"
#include "runtime/executor.hpp"
#include "runtime/inbox.hpp"
#include "runtime/spawn_work.hpp"
#include "test_support.hpp"
#include "testing/journal.hpp"
#include "testing/test_fonts.hpp"
#include "unicode/utf.hpp"
#include "widget/widgets.hpp"
#include "win32/run.hpp"

namespace nuvra_ui::dialogs {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Msg {
  enum Kind { Tick, Picked } kind;
  PickedFolder folder;
};

struct State {
  int ticks = 0;
  int answers = 0;
  PickedFolder folder;
};

using Journal = gui::test_support::Journal<State>;  // what the program did, for the driving thread to wait on

struct Flags {
  Journal* journal = nullptr;
  std::string title;
  std::optional<fs::path> start;
};

struct Program {
  State state;
  Journal* journal = nullptr;
};

// Boot opens the picker, as the wizard does for Browse; a 20 ms timer shows the loop turning.
gui::Application<Program, Msg, Flags> picker_program() {
  gui::Application<Program, Msg, Flags> app;
  app.boot = [](Flags f) {
    Program p;
    p.journal = f.journal;
    p.journal->record(p.state);
    auto task = pick_folder(std::move(f.title), std::move(f.start)).map([](PickedFolder folder) {
      return Msg{Msg::Picked, std::move(folder)};
    });
    return std::pair{std::move(p), std::move(task)};
  };
  app.update = [](Program& p, Msg m) {
    if (m.kind == Msg::Tick) {
      ++p.state.ticks;
    } else {
      ++p.state.answers;
      p.state.folder = std::move(m.folder);
    }
    p.journal->record(p.state);
    return gui::Task<Msg>::none();
  };
  app.view = [](const Program&) { return gui::Element<Msg>(gui::text("Nuvra")); };
  app.title = [](const Program&) { return std::string("Nuvra"); };
  app.theme = [](const Program&) { return gui::Theme(); };
  app.subscription = [](const Program&) { return gui::Subscription<Msg>::every(20ms, Msg{Msg::Tick}); };
  return app;
}

const gui::FontBook& fonts() { return gui::test_fonts(); }

// Polls `find` every 10 ms until it gives a window or `timeout` passes.
HWND wait_for_window(const std::function<HWND()>& find, std::chrono::milliseconds timeout) {
  auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (HWND h = find()) return h;
    if (std::chrono::steady_clock::now() > until) return nullptr;
    Sleep(10);
  }
}

bool wait_gone(HWND h, std::chrono::milliseconds timeout) {
  auto until = std::chrono::steady_clock::now() + timeout;
  while (IsWindow(h)) {
    if (std::chrono::steady_clock::now() > until) return false;
    Sleep(10);
  }
  return true;
}

// The dialog's file-name box.
HWND name_box(HWND dialog) {
  HWND found = nullptr;
  EnumChildWindows(
      dialog,
      [](HWND h, LPARAM out) {
        wchar_t cls[16];
        if (GetClassNameW(h, cls, 16) && lstrcmpiW(cls, L"Edit") == 0 && IsWindowVisible(h)) {
          *reinterpret_cast<HWND*>(out) = h;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

enum class Answer { CloseWindow, CancelButton, TypeAndOk };

struct Case {
  const char* what;
  std::string title;
  std::optional<fs::path> start;
  Answer answer;
  std::wstring typed;  // for TypeAndOk: a name in the folder the dialog opened in
  PickedFolder expected;
};

// Runs the picker program on this thread while a second thread answers the dialog. Every wait
// has a limit, and whatever happens the driver closes the dialog and the window in the end.
void run_case(const Case& c) {
  SCOPED_TRACE(c.what);
  Journal journal;
  std::thread driver([&] {
    HWND window = wait_for_window([] { return FindWindowW(L"NuvraGuiWindow", nullptr); }, 20s);
    const std::wstring title = unicode::to_wide(c.title);
    HWND dialog = wait_for_window([&] { return FindWindowW(L"#32770", title.c_str()); }, 30s);
    // Ends the run: a dialog still open is closed, then the window (which a picker blocking the
    // window's thread would only open now).
    auto finish = [&] {
      if (dialog && IsWindow(dialog)) PostMessageW(dialog, WM_CLOSE, 0, 0);
      if (!window) window = wait_for_window([] { return FindWindowW(L"NuvraGuiWindow", nullptr); }, 20s);
      if (window) PostMessageW(window, WM_CLOSE, 0, 0);
    };
    if (!window || !dialog) {
      ADD_FAILURE() << (window ? "no dialog titled " + c.title + " opened" : std::string("the window did not open"));
      return finish();
    }

    EXPECT_EQ(GetWindow(dialog, GW_OWNER), nullptr) << "the dialog has an owner window";
    EXPECT_NE(GetWindowThreadProcessId(dialog, nullptr), GetWindowThreadProcessId(window, nullptr))
        << "the dialog runs on the window's thread";

    // While the dialog is open the window's thread goes on: its timer ticks and it answers.
    const int ticks = journal.last().ticks;
    EXPECT_TRUE(journal.wait_until([&](const State& s) { return s.ticks >= ticks + 5; }, 30s))
        << "the timer stopped while the dialog was open: " << journal.last().ticks - ticks << " ticks";
    DWORD_PTR reply = 0;
    EXPECT_NE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &reply), 0)
        << "the window did not answer while the dialog was open";
    EXPECT_EQ(journal.last().answers, 0) << "an answer came before the dialog was answered";

    switch (c.answer) {
      case Answer::CloseWindow: PostMessageW(dialog, WM_CLOSE, 0, 0); break;
      case Answer::CancelButton: PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); break;
      case Answer::TypeAndOk: {
        HWND box = name_box(dialog);
        EXPECT_TRUE(box) << "the dialog has no file-name box";
        if (box)
          SendMessageTimeoutW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.typed.c_str()), SMTO_ABORTIFHUNG, 2000,
                              &reply);
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        break;
      }
    }
    EXPECT_TRUE(journal.wait_until([](const State& s) { return s.answers == 1; }, 60s)) << "no answer came";
    EXPECT_TRUE(wait_gone(dialog, 30s)) << "the dialog stayed open";
    Sleep(100);  // time for a second answer, which must not come
    finish();
  });

  // The software renderer keeps frames quick where OpenGL is Mesa's software one.
  gui::AppSettings settings{&fonts(), gui::TextStyle{}, gui::RendererChoice::Cpu};
  auto result = gui::win32::run(picker_program(), Flags{&journal, c.title, c.start},
                                settings, gui::WindowDesc{.size = {320, 200}});
  driver.join();
  EXPECT_FALSE(result) << result->describe();
  State end = journal.last();
  EXPECT_EQ(end.answers, 1);
  EXPECT_EQ(end.folder, c.expected) << "got " << (end.folder ? end.folder->string() : std::string("(none)"));
}

class FolderPickerDialog : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(root_ / "Data" / "Nuvra Office"); }
  test_support::TempDir dir_{L"picker"};
  const fs::path root_ = dir_.path();
};

TEST_F(FolderPickerDialog, ClosingOrCancellingGivesNoneAndTheWindowGoesOn) {
  const fs::path deep = root_ / "Data" / "New" / "Nuvra Office";
  wchar_t drive = 0;
  for (wchar_t d = L'Q'; d <= L'Y' && !drive; ++d)
    if (!(GetLogicalDrives() & (1u << (d - L'A')))) drive = d;
  ASSERT_TRUE(drive) << "every drive letter from Q to Y is in use";
  const fs::path missing_drive = std::wstring(1, drive) + L":\\Data\\Nuvra Office";
  const std::vector<Case> cases = {
      {"the dialog closed", "Chọn thư mục cài đặt", deep, Answer::CloseWindow, L"", std::nullopt},
      {"Cancel pressed", "Chọn thư mục — huỷ", deep, Answer::CancelButton, L"", std::nullopt},
      {"a drive that does not exist", "Chọn thư mục — ổ đĩa không có", missing_drive, Answer::CancelButton, L"",
       std::nullopt},
      {"no start path", "Chọn thư mục — không có đường dẫn", std::nullopt, Answer::CloseWindow, L"", std::nullopt},
  };
  for (const auto& c : cases) run_case(c);
}

TEST_F(FolderPickerDialog, AChosenFolderComesBackAsItsFullPath) {
  // The dialog opens in Data, the nearest existing folder, so the bare name is taken from there.
  run_case({"a folder chosen", "Chọn thư mục — chọn", root_ / "Data" / "New" / "Nuvra Office", Answer::TypeAndOk,
            L"Nuvra Office", root_ / "Data" / "Nuvra Office"});
}

// A pool worker runs the task and later other work, which may join COM's multi-threaded
// apartment (the shortcut step does): the dialog gets a thread of its own and leaves the worker
// as it found it. The worker's job returns while the dialog is still open; the dialog's thread
// delivers the answer.
TEST(FolderPickerThread, TheDialogRunsOnAThreadOfItsOwnAndLeavesTheWorkerOutOfItsApartment) {
  const std::string title = "Chọn thư mục — luồng riêng";
  std::atomic<DWORD> worker_id = 0;
  std::atomic<bool> returned = false;
  std::atomic<int> answers = 0;
  std::mutex mutex;
  PickedFolder answer = fs::path("not answered");
  HRESULT joined_after = E_FAIL;
  std::thread worker([&] {
    worker_id = GetCurrentThreadId();
    auto task = pick_folder(title, std::nullopt);
    if (task.actions().size() == 1) {
      if (auto* later = std::get_if<gui::Task<PickedFolder>::Later>(&task.actions()[0])) {
        later->job(gui::Deliver<PickedFolder>([&](PickedFolder folder) {
          std::lock_guard lock(mutex);
          answer = std::move(folder);
          ++answers;
        }));
      }
    }
    joined_after = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(joined_after)) CoUninitialize();
    returned = true;
  });

  const std::wstring wide = unicode::to_wide(title);
  HWND dialog = wait_for_window([&] { return FindWindowW(L"#32770", wide.c_str()); }, 30s);
  EXPECT_TRUE(dialog) << "no dialog opened";
  if (dialog) {
    EXPECT_NE(GetWindowThreadProcessId(dialog, nullptr), worker_id.load()) << "the dialog runs on the worker";
    auto until = std::chrono::steady_clock::now() + 60s;
    while (!returned && std::chrono::steady_clock::now() < until) Sleep(10);
    EXPECT_TRUE(returned) << "the worker's job waits for the dialog";
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_EQ(answers, 0);
    PostMessageW(dialog, WM_CLOSE, 0, 0);
  }
  auto until = std::chrono::steady_clock::now() + 60s;
  while (answers == 0 && std::chrono::steady_clock::now() < until) Sleep(10);
  worker.join();
  ASSERT_EQ(answers, 1) << "no answer came after the dialog closed";
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(answer, std::nullopt);
  }
  EXPECT_EQ(joined_after, S_OK) << "the worker was left in an apartment";
}

// On a one-processor machine the pool has one worker: with the dialog open it still runs the
// next task, and the answer comes through the inbox as a performed task's would.
TEST(FolderPickerThread, AOneWorkerPoolRunsOtherTasksWhileTheDialogIsOpen) {
  struct Note {
    std::string what;
    PickedFolder folder;
  };
  auto made = gui::ThreadPool::create(1);
  ASSERT_TRUE(made);
  gui::ThreadPool& pool = *made.value();
  auto inbox = std::make_shared<gui::Inbox<Note>>(nullptr);
  std::vector<Note> seen;
  // Collects what the inbox holds until `what` came or `timeout` passed.
  auto wait_for = [&](const std::string& what, std::chrono::milliseconds timeout) {
    auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      for (auto& n : inbox->take()) seen.push_back(std::move(n));
      for (const Note& n : seen)
        if (n.what == what) return true;
      if (std::chrono::steady_clock::now() > until) return false;
      Sleep(10);
    }
  };
  auto start = [&](gui::Task<Note> task) {
    for (auto& action : task.actions()) {
      if (auto* p = std::get_if<gui::Task<Note>::Perform>(&action)) gui::spawn_work<Note>(pool, inbox, std::move(*p));
      else if (auto* l = std::get_if<gui::Task<Note>::Later>(&action)) gui::spawn_work<Note>(pool, inbox, std::move(*l));
      else ADD_FAILURE() << "the task does no work";
    }
  };

  const std::string title = "Chọn thư mục — một luồng";
  start(pick_folder(title, std::nullopt).map([](PickedFolder f) { return Note{"picked", std::move(f)}; }));
  const std::wstring wide = unicode::to_wide(title);
  HWND dialog = wait_for_window([&] { return FindWindowW(L"#32770", wide.c_str()); }, 30s);
  ASSERT_TRUE(dialog) << "no dialog opened";

  start(gui::Task<Note>::perform([] { return Note{"other", std::nullopt}; }));
  EXPECT_TRUE(wait_for("other", 30s)) << "the only worker is still busy with the dialog";
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_FALSE(wait_for("picked", 0ms)) << "an answer came before the dialog was answered";

  PostMessageW(dialog, WM_CLOSE, 0, 0);
  ASSERT_TRUE(wait_for("picked", 60s)) << "no answer came after the dialog closed";
  EXPECT_TRUE(wait_gone(dialog, 30s));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].folder, std::nullopt);
}

}  // namespace
}  // namespace nuvra_ui::dialogs
