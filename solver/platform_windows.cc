#include "solver/system_platform.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "solver/windows_errors.h"

namespace solver {
namespace {

// Set by the console control handler, which runs on a thread of its own.
std::atomic<bool> interrupted{false};

// Whether the main thread is in a read; guarded by readLock. The control
// handler cancels I/O only while this is set, so a write is never cut short.
SRWLOCK readLock = SRWLOCK_INIT;
bool reading = false;
HANDLE mainThread = nullptr;

// The thread that ran the interrupt handler, once it has run; set before
// `interrupted`, so that a main thread that sees the flag finds it.
std::atomic<HANDLE> handlerThread{nullptr};

void setReading(bool value) {
  AcquireSRWLockExclusive(&readLock);
  reading = value;
  ReleaseSRWLockExclusive(&readLock);
}

// The user's interrupt (see windowsInterruptEvent): records it and makes a
// blocked read return. The main thread may have marked itself as reading
// but not yet entered ReadFile, when there is nothing to cancel: it then
// sees the flag before it blocks, or the cancel is tried again until the
// read has begun and is cancelled, or has ended. The handler runs on a
// thread of its own, so waiting here holds up nothing else.
BOOL WINAPI onControl(DWORD event) {
  if (!windowsInterruptEvent(event)) return FALSE;
  if (!handlerThread) handlerThread = OpenThread(SYNCHRONIZE, FALSE, GetCurrentThreadId());
  interrupted = true;
  for (;;) {
    AcquireSRWLockExclusive(&readLock);
    const bool done = !reading || CancelSynchronousIo(mainThread);
    ReleaseSRWLockExclusive(&readLock);
    if (done) break;
    Sleep(1);
  }
  return TRUE;
}

// The standard handles through ReadFile and WriteFile, as bytes: no C
// runtime stream and no text mode.
class WindowsPlatform final : public Platform {
 public:
  WindowsPlatform()
      : input_(GetStdHandle(STD_INPUT_HANDLE)), output_(GetStdHandle(STD_OUTPUT_HANDLE)) {
    // A medium that is not ready or write-protected fails the operation
    // instead of asking the user.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX | SEM_NOGPFAULTERRORBOX);
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    SetConsoleCtrlHandler(onControl, TRUE);
  }
  WindowsPlatform(const WindowsPlatform&) = delete;
  WindowsPlatform& operator=(const WindowsPlatform&) = delete;

  Transfer read(std::span<char> into) override {
    setReading(true);
    if (interrupted) {
      setReading(false);
      return {};
    }
    DWORD got = 0;
    const BOOL ok = ReadFile(input_, into.data(), clamp(into.size()), &got, nullptr);
    const DWORD error = ok ? 0 : GetLastError();
    setReading(false);
    if (interrupted) return {};
    if (!ok) return windowsReadFailure(error);
    return {got, 0, false};
  }

  Transfer write(std::span<const char> bytes) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      DWORD wrote = 0;
      if (!WriteFile(output_, bytes.data() + done, clamp(bytes.size() - done), &wrote, nullptr)) {
        return windowsWriteFailure(done + wrote, GetLastError());
      }
      if (wrote == 0) break;
      done += wrote;
    }
    return {done, 0, false};
  }

  bool outputIsCharacterDevice() override { return GetFileType(output_) == FILE_TYPE_CHAR; }

  bool interruptPending() override { return interrupted; }

 private:
  static DWORD clamp(std::size_t n) { return static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30)); }

  // After an interrupt the handler's thread is let end first: a process
  // that ends while another of its threads still runs has that thread
  // stopped by force, and a loaded system may take long enough over it to
  // kill the whole process instead (Wine does), losing the exit status.
  void exitProcess(int status) override {
    if (const HANDLE handler = handlerThread) WaitForSingleObject(handler, kHandlerEndMilliseconds);
    ExitProcess(static_cast<UINT>(status));
  }

  static constexpr DWORD kHandlerEndMilliseconds = 10000;

  const HANDLE input_;
  const HANDLE output_;
};

}  // namespace

Platform& systemPlatform() {
  static WindowsPlatform platform;
  return platform;
}

}  // namespace solver
