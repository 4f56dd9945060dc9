/*
 * Hands the work to a new system thread, which owns it from then on and frees it after running it.
 */
#include "platform/detached_thread.h"

#include <windows.h>

#include <memory>

#include "platform/handles.h"

namespace zelvo::platform {
namespace {

DWORD WINAPI runWork(void* parameter) {
  const std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(parameter));
  if (*work) (*work)();
  return 0;
}

}  // namespace

bool startDetachedThread(std::function<void()> work) {
  auto owned = std::make_unique<std::function<void()>>(std::move(work));
  ScopedHandle thread(CreateThread(nullptr, 0, runWork, owned.get(), 0, nullptr));
  // When no thread starts, `owned` still frees the unrun work.
  if (!thread) return false;
  owned.release();  // the thread frees it
  return true;
}

}  // namespace zelvo::platform
