// An HTTP or HTTPS download on a thread of its own (WinINet), appending to a
// DownloadBuffer as the bytes arrive.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "byte_source.h"
#include "zelvo_audio_api.h"

namespace zelvo::audiolib {

class Download {
 public:
  Download(std::wstring url, DWORD offset, std::shared_ptr<DownloadBuffer> buffer, DOWNLOADPROC* proc, void* user);
  ~Download();
  Download(const Download&) = delete;
  Download& operator=(const Download&) = delete;
  // Any thread: aborts the transfer (a blocked WinINet call returns).
  void cancel();
  void join();

 private:
  void run();
  void closeHandles();

  std::wstring url_;
  DWORD offset_;
  std::shared_ptr<DownloadBuffer> buffer_;
  DOWNLOADPROC* proc_;
  void* user_;
  struct InternetCloser {
    void operator()(void* handle) const { InternetCloseHandle(handle); }
  };
  using InternetHandle = std::unique_ptr<void, InternetCloser>;

  // Owned here so that cancel() can close them from another thread: a
  // WinINet call blocked on them in run() then returns.
  std::mutex handleMutex_;
  InternetHandle session_;
  InternetHandle request_;
  bool cancelled_ = false;
  std::thread thread_;
};

}  // namespace zelvo::audiolib
