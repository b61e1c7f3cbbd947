// The main of every test program. It ends the way the setup program does: once the results are
// printed and flushed, the process is terminated. Returning from main would run the static
// destructors and every module's detach code while threads the tests started (the thread pool's
// workers, a Direct3D device's own threads) may still be ending; under Wine that teardown now and
// then crashed or hung after every test had passed.
#include <windows.h>

#include <gmock/gmock.h>

#include <cstdio>

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(result));
  return result;  // not reached
}
