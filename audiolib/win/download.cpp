/*
 * Runs one HTTP or HTTPS transfer on its own thread: the constructor starts run(), which opens a
 * WinINet session, then the URL, and appends each chunk to the shared DownloadBuffer, also passing
 * it to the optional callback. Each handle is stored under handleMutex_ so that cancel() can close
 * it from another thread. The destructor cancels, then joins. Every path out of run() calls finish
 * on the buffer, with true only when the whole body arrived and the buffer was not cancelled.
 */
#include "download.h"

#include <string>
#include <utility>
#include <vector>

namespace zelvo::audiolib {

namespace {
constexpr DWORD kConnectTimeoutMs = 5000;
constexpr DWORD kReceiveTimeoutMs = 10000;
}  // namespace

Download::Download(std::wstring url, DWORD offset, std::shared_ptr<DownloadBuffer> buffer, DOWNLOADPROC* proc,
                   void* user)
    : url_(std::move(url)), offset_(offset), buffer_(std::move(buffer)), proc_(proc), user_(user) {
  thread_ = std::thread([this] { run(); });
}

Download::~Download() {
  cancel();
  join();
}

void Download::cancel() {
  std::lock_guard lock(handleMutex_);
  cancelled_ = true;
  request_.reset();
  session_.reset();
}

void Download::join() {
  if (thread_.joinable()) thread_.join();
}

void Download::closeHandles() {
  std::lock_guard lock(handleMutex_);
  request_.reset();
  session_.reset();
}

void Download::run() {
  // Whatever way run() ends, the handles it opened are closed.
  struct Closer {
    Download* download;
    ~Closer() { download->closeHandles(); }
  } closer{this};

  InternetHandle owned(InternetOpenW(L"Zelvo", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  const HINTERNET session = owned.get();
  {
    std::lock_guard lock(handleMutex_);
    // A cancel that came before the session was stored had nothing to close, so it is checked here
    // under the same lock; owned then closes the session on return.
    if (cancelled_ || !session) {
      buffer_->finish(false);
      return;
    }
    session_ = std::move(owned);
  }
  // Connecting and sending each get 5 seconds; receiving gets 10.
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT}) {
    DWORD value = kConnectTimeoutMs;
    InternetSetOptionW(session, option, &value, sizeof value);
  }
  DWORD receive = kReceiveTimeoutMs;
  InternetSetOptionW(session, INTERNET_OPTION_RECEIVE_TIMEOUT, &receive, sizeof receive);

  std::wstring headers;
  // Offset 1000 sends "Range: bytes=1000-", asking for the rest of the file; offset 0 sends no
  // header.
  if (offset_ > 0) headers = L"Range: bytes=" + std::to_wstring(offset_) + L"-\r\n";
  const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                      INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_COOKIES;
  owned.reset(InternetOpenUrlW(session, url_.c_str(), headers.empty() ? nullptr : headers.c_str(),
                               headers.empty() ? 0 : static_cast<DWORD>(-1), flags, 0));
  const HINTERNET request = owned.get();
  {
    std::lock_guard lock(handleMutex_);
    if (cancelled_ || !request) {
      // Closing the session on cancel closed the request with it.
      if (cancelled_) (void)owned.release();
      buffer_->finish(false);
      return;
    }
    request_ = std::move(owned);
  }

  DWORD status = 0, size = sizeof status;
  // If the status cannot be read, the body is still read.
  if (HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) &&
      status >= 400) {
    buffer_->finish(false);
    return;
  }
  wchar_t lengthText[32] = {};
  DWORD lengthSize = sizeof lengthText;
  if (HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH, lengthText, &lengthSize, nullptr))
    buffer_->setTotal(std::wcstoll(lengthText, nullptr, 10));

  std::vector<std::uint8_t> chunk(16 * 1024);
  bool ok = true;
  while (!buffer_->isCancelled()) {
    DWORD got = 0;
    if (!InternetReadFile(request, chunk.data(), static_cast<DWORD>(chunk.size()), &got)) {
      ok = false;
      break;
    }
    if (got == 0) break;
    buffer_->append(chunk.data(), got);
    if (proc_) proc_(chunk.data(), got, user_);
  }
  const std::int64_t announced = buffer_->total();
  // 5000 bytes announced but 3000 received fails the download even though the last read returned
  // no error.
  if (announced >= 0 && buffer_->downloaded() < announced) ok = false;  // closed early
  // A null chunk of size 0 tells the callback that the transfer has ended.
  if (proc_) proc_(nullptr, 0, user_);
  buffer_->finish(ok && !buffer_->isCancelled());
}

}  // namespace zelvo::audiolib
