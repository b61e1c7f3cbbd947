#include "runtime/runtime.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace gui {
namespace {

using namespace std::chrono_literals;
namespace pf = platform;

// A window system that plays a script: each wait() returns the next batch of events; an
// `advance` entry lets time run to the deadline the loop asked for. The end of the script
// closes the window.
class FakePlatform final : public Platform {
 public:
  struct Advance {};
  using Step = std::variant<std::vector<pf::Event>, Advance, std::function<void()>>;
  std::deque<Step> script;
  Clock::time_point clock = Clock::time_point{} + 1h;
  std::vector<std::string> titles;
  std::vector<bool> modes;
  int drags = 0, presents = 0;
  std::atomic<int> wakes = 0;
  std::vector<std::optional<Clock::time_point>> deadlines;
  std::optional<std::string> clipboard;
  std::vector<std::optional<std::string>> vetoes;

  Clock::time_point now() const override { return clock; }
  float scale() const override { return 1; }
  std::vector<pf::Event> wait(std::optional<Clock::time_point> deadline) override {
    deadlines.push_back(deadline);
    if (script.empty()) return {pf::CloseRequested{}};
    Step step = std::move(script.front());
    script.pop_front();
    if (auto* events = std::get_if<std::vector<pf::Event>>(&step)) return std::move(*events);
    if (std::holds_alternative<Advance>(step)) {
      if (deadline) clock = std::max(clock, *deadline);
      return {};
    }
    std::get<std::function<void()>>(step)();
    return {};
  }
  std::function<void()> waker() override {
    return [this] { ++wakes; };
  }
  void set_modal_pump(ModalPump) override {}
  void present(const Surface&, std::span<const IRect>) override { ++presents; }
  void presented_by_renderer() override {}
  void set_title(const std::string& text) override { titles.push_back(text); }
  void set_dark(bool dark) override { modes.push_back(dark); }
  void set_cursor(pf::CursorIcon) override {}
  void set_ime_area(std::optional<Rect>) override {}
  void set_close_veto(const std::optional<std::string>& reason) override { vetoes.push_back(reason); }
  void begin_move_drag() override { ++drags; }
  std::optional<std::string> read_clipboard() override { return clipboard; }
  void write_clipboard(const std::string& text) override { clipboard = text; }
};

// A view whose only widget turns each typed text into a message and each key into "key".
class FakeScreen final : public Screen<std::string> {
 public:
  int rebuilds = 0, frames = 0;
  bool dirty = true;
  const Surface* surface = reinterpret_cast<const Surface*>(this);  // never read by the fake

  void handle(const pf::Event& e, Clock::time_point, Clipboard& clip, std::vector<std::string>& out) override {
    if (auto* t = std::get_if<pf::TextTyped>(&e)) out.push_back(t->text);
    if (std::holds_alternative<pf::KeyPressed>(e)) out.push_back("paste:" + clip.read().value_or(""));
  }
  void rebuild() override {
    ++rebuilds;
    dirty = true;
  }
  void rescale(float) override { dirty = true; }
  std::optional<NewFrame> frame(Clock::time_point) override {
    if (!dirty) return std::nullopt;
    dirty = false;
    ++frames;
    return NewFrame{surface};
  }
  std::span<const IRect> damage() const override { return {}; }
  pf::CursorIcon cursor() const override { return pf::CursorIcon::Arrow; }
  std::optional<Rect> caret() const override { return std::nullopt; }
  std::optional<Clock::time_point> redraw_at() const override { return std::nullopt; }
};

struct State {
  std::vector<std::string> seen;
  std::vector<std::thread::id> threads;
  std::string title = "A";
  bool dark = false;
  bool ticking = false;
  std::optional<std::string> busy;
};

// update: "x>y" answers with done(y); "perform:v" runs a job delivering "result:v";
// "title:t" and "dark" change the title and mode; "tick-on"/"tick-off" the 100 ms timer;
// "busy:r" and "idle" set and clear the close veto's reason; "exit" and "drag" give those tasks.
Task<std::string> update(State& s, std::string m) {
  s.seen.push_back(m);
  s.threads.push_back(std::this_thread::get_id());
  if (auto arrow = m.find('>'); arrow != std::string::npos) return Task<std::string>::done(m.substr(arrow + 1));
  if (m.rfind("perform:", 0) == 0)
    return Task<std::string>::perform([v = m.substr(8)] { return v; }, [](std::string v) { return "result:" + v; });
  if (m.rfind("title:", 0) == 0) s.title = m.substr(6);
  if (m == "dark") s.dark = true;
  if (m == "tick-on") s.ticking = true;
  if (m == "tick-off") s.ticking = false;
  if (m.rfind("busy:", 0) == 0) s.busy = m.substr(5);
  if (m == "idle") s.busy.reset();
  if (m == "exit") return Task<std::string>::exit();
  if (m == "drag") return Task<std::string>::drag_window();
  return {};
}

LoopHooks<State, std::string> hooks() {
  return {update, [](const State& s) { return s.title; }, [](const State& s) { return s.dark; },
          [](const State& s) {
            return s.ticking ? Subscription<std::string>::every(100ms, "tick") : Subscription<std::string>::none();
          },
          [](const State& s) { return s.busy; }};
}

std::vector<pf::Event> typed(std::initializer_list<const char*> texts) {
  std::vector<pf::Event> out;
  for (auto t : texts) out.push_back(pf::TextTyped{t});
  return out;
}

struct Fixture : ::testing::Test {
  State state;
  FakePlatform platform;
  FakeScreen screen;
  InlineExecutor executor;
  void run(Task<std::string> boot = {}) {
    Runtime<State, std::string> rt(state, hooks(), platform, executor, screen);
    rt.start(std::move(boot));
    rt.run();
  }
};

TEST_F(Fixture, MessagesReachUpdateInOrderAndADoneMessageQueuesBehind) {
  platform.script.push_back(typed({"a>b", "c"}));
  run(Task<std::string>::done("boot"));
  // b was produced while a was handled, but is handled after a and before c.
  EXPECT_EQ(state.seen, (std::vector<std::string>{"boot", "a>b", "b", "c"}));
  // The view is rebuilt once at start and after every message.
  EXPECT_EQ(screen.rebuilds, 1 + 4);
  // ...but drawn and shown once per turn at most.
  EXPECT_EQ(platform.presents, 2);
}

TEST_F(Fixture, APerformedTaskDeliversOneMessageThroughTheInboxAndRingsTheWaker) {
  platform.script.push_back(typed({"perform:1", "perform:2"}));
  platform.script.push_back([this] {
    EXPECT_EQ(executor.pending(), 2u);
    executor.run_all();
  });
  run();
  EXPECT_EQ(state.seen, (std::vector<std::string>{"perform:1", "perform:2", "result:1", "result:2"}));
  EXPECT_EQ(platform.wakes, 1);
}

// A deliver_later job returns at once; its message, sent later from a thread of its own, comes
// through the inbox, rings the waker and is handled on the main thread. A deliver dropped
// uncalled sends nothing.
TEST_F(Fixture, ALaterMessageFromAForeignThreadArrivesAfterTheJobReturned) {
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  std::thread sender;
  std::thread::id sender_id;
  std::vector<Task<std::string>> boot;
  boot.push_back(Task<std::string>::deliver_later([&, open](Deliver<std::string> deliver) {
                   sender = std::thread([&sender_id, open, deliver = std::move(deliver)]() mutable {
                     open.wait();
                     sender_id = std::this_thread::get_id();
                     deliver("late");
                   });
                 }).map([](std::string m) { return "mapped:" + m; }));
  boot.push_back(Task<std::string>::deliver_later([](Deliver<std::string>) {}));
  platform.script.push_back([&] {
    EXPECT_EQ(executor.run_all(), 2u);  // both jobs have returned; nothing is sent yet
    EXPECT_EQ(platform.wakes, 0);
    gate.set_value();
    sender.join();
    EXPECT_EQ(platform.wakes, 1);
  });
  platform.script.push_back(typed({"after"}));
  run(Task<std::string>::batch(std::move(boot)));
  EXPECT_EQ(state.seen, (std::vector<std::string>{"mapped:late", "after"}));
  EXPECT_EQ(state.threads[0], std::this_thread::get_id());
  EXPECT_NE(sender_id, std::this_thread::get_id());
  EXPECT_EQ(platform.wakes, 1);
}

TEST_F(Fixture, TaskMessagesFromWorkersAreHandledOnTheMainThread) {
  auto made = ThreadPool::create();
  ASSERT_TRUE(made);
  auto& pool = *made.value();
  platform.script.push_back(typed({"perform:x"}));
  // Wait like the window would until the doorbell rings.
  platform.script.push_back([this] {
    for (int i = 0; i < 5000 && platform.wakes == 0; ++i) std::this_thread::sleep_for(1ms);
  });
  Runtime<State, std::string> rt(state, hooks(), platform, pool, screen);
  rt.start({});
  rt.run();
  ASSERT_EQ(state.seen, (std::vector<std::string>{"perform:x", "result:x"}));
  EXPECT_EQ(state.threads[1], std::this_thread::get_id());
}

TEST_F(Fixture, TheTimerTicksOnScheduleAcrossOtherMessagesAndStopsWithTheSubscription) {
  platform.script.push_back(typed({"tick-on"}));  // at t0: first tick due t0 + 100
  platform.script.push_back(FakePlatform::Advance{});  // t0+100: tick
  platform.script.push_back([this] { platform.clock += 50ms; });
  platform.script.push_back(typed({"other"}));          // t0+150, must not restart the timer
  platform.script.push_back(FakePlatform::Advance{});  // t0+200: tick
  platform.script.push_back(typed({"tick-off"}));
  platform.script.push_back(FakePlatform::Advance{});  // no deadline any more
  const auto t0 = platform.clock;
  run();
  EXPECT_EQ(state.seen, (std::vector<std::string>{"tick-on", "tick", "other", "tick", "tick-off"}));
  EXPECT_EQ(platform.clock, t0 + 200ms);
  EXPECT_EQ(platform.deadlines.back(), std::nullopt);
}

TEST_F(Fixture, TitleAndModeAreSetOnlyWhenTheyChange) {
  platform.script.push_back(typed({"x", "title:A", "title:B", "y", "title:B", "title:A", "dark", "dark"}));
  run();
  EXPECT_EQ(platform.titles, (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(platform.modes, std::vector<bool>{true});
}

TEST_F(Fixture, TitlesAreComparedAsBytes) {
  // "ệ" precomposed and as e + combining marks look alike but are different bytes.
  state.title = "Vi\xE1\xBB\x87t";
  platform.script.push_back(typed({"title:Vi\xE1\xBB\x87t", "title:Vie\xCC\xA3\xCC\x82t"}));
  run();
  EXPECT_EQ(platform.titles, std::vector<std::string>{"Vie\xCC\xA3\xCC\x82t"});
}

TEST_F(Fixture, ExitEndsTheRunAndDropsWhatIsStillQueued) {
  platform.script.push_back(typed({"a>exit", "never"}));
  platform.script.push_back(typed({"never either"}));
  run();
  EXPECT_EQ(state.seen, (std::vector<std::string>{"a>exit", "exit"}));
  EXPECT_EQ(platform.script.size(), 1u);
}

TEST_F(Fixture, ACloseRequestEndsTheRunAtOnce) {
  platform.script.push_back(std::vector<pf::Event>{pf::TextTyped{"a"}, pf::CloseRequested{}, pf::TextTyped{"b"}});
  platform.script.push_back(typed({"c"}));
  run();
  EXPECT_EQ(state.seen, std::vector<std::string>{"a"});
}

// The platform hears each change of the reason, and none again when the run ends while refusing.
TEST_F(Fixture, ACloseRequestIsRefusedWhileTheVetoGivesAReason) {
  struct Case {
    std::optional<std::string> at_boot;
    std::vector<std::vector<pf::Event>> turns;
    std::vector<std::string> seen;
    std::vector<std::optional<std::string>> vetoes;
  };
  const std::vector<Case> cases = {
      {std::nullopt,
       {typed({"busy:Installing"}),
        {pf::CloseRequested{}, pf::TextTyped{"still"}},
        typed({"busy:Installing", "busy:Removing", "idle"}),
        {pf::CloseRequested{}, pf::TextTyped{"never"}}},
       {"busy:Installing", "still", "busy:Installing", "busy:Removing", "idle"},
       {"Installing", "Removing", std::nullopt}},
      {"Booting", {{pf::CloseRequested{}}, typed({"idle"})}, {"idle"}, {"Booting", std::nullopt}},
      {std::nullopt, {typed({"busy:Installing", "exit"})}, {"busy:Installing", "exit"}, {"Installing", std::nullopt}},
  };
  for (const auto& c : cases) {
    State fresh;
    fresh.busy = c.at_boot;
    state = fresh;
    platform.vetoes.clear();
    for (const auto& turn : c.turns) platform.script.push_back(turn);
    run();
    EXPECT_EQ(state.seen, c.seen);
    EXPECT_EQ(platform.vetoes, c.vetoes);
  }
}

TEST_F(Fixture, ExitFromBootEndsBeforeAnyEvent) {
  platform.script.push_back(typed({"a"}));
  run(Task<std::string>::exit());
  EXPECT_TRUE(state.seen.empty());
  EXPECT_EQ(platform.presents, 0);
}

TEST_F(Fixture, DragTaskAsksThePlatformAndClipboardReachesWidgets) {
  platform.clipboard = "Đà Lạt";
  platform.script.push_back(std::vector<pf::Event>{pf::TextTyped{"drag"}, pf::KeyPressed{Key::V, {}}});
  run();
  EXPECT_EQ(platform.drags, 1);
  EXPECT_EQ(state.seen.back(), "paste:Đà Lạt");
}

// The window becoming active again gives the hook's message, handled (and the view rebuilt) before
// the events behind it in the same batch: a click that activates the window meets the new view. A
// hook that gives none, or no hook, sends nothing.
TEST_F(Fixture, ActivationSendsTheHooksMessageBeforeTheEventsBehindIt) {
  const struct {
    std::function<std::optional<std::string>(const State&)> activated;
    std::vector<std::string> seen;
  } cases[] = {
      {[](const State& s) { return s.busy ? std::nullopt : std::optional<std::string>("active"); },
       {"a", "active", "b", "busy:x", "c", "exit"}},
      {nullptr, {"a", "b", "busy:x", "c", "exit"}},
  };
  for (const auto& c : cases) {
    state = State{};
    LoopHooks<State, std::string> with = hooks();
    with.activated = c.activated;
    Runtime<State, std::string> rt(state, with, platform, executor, screen);
    platform.script.push_back(std::vector<pf::Event>{pf::TextTyped{"a"}, pf::Activated{}, pf::TextTyped{"b"}});
    platform.script.push_back(
        std::vector<pf::Event>{pf::TextTyped{"busy:x"}, pf::Activated{}, pf::TextTyped{"c"}, pf::TextTyped{"exit"}});
    screen.rebuilds = 0;
    rt.start({});
    rt.run();
    EXPECT_EQ(state.seen, c.seen);
    EXPECT_EQ(screen.rebuilds, static_cast<int>(c.seen.size()));  // at start and after each, but the exit
  }
}

}  // namespace
}  // namespace gui
