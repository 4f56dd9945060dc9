/*
 * Runs each request on a detached thread while the calling thread waits. send() checks the address
 * and method, then starts a thread that runs perform(), which calls performOnce() once per hop and
 * resolves each redirect against the address before it, all under one deadline. The thread stores
 * the Response in the shared Exchange and sets done under its mutex. The caller waits for done, a
 * stop or the deadline plus a grace; otherwise it sets abandoned and returns without the answer.
 */
#include "platform/http_client.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/detached_thread.h"
#include "platform/handles.h"
#include "platform/text_codec.h"
#include "platform/web_address.h"

namespace zelvo::http {
namespace {

using Clock = std::chrono::steady_clock;

// Request, connection and session handles all close through InternetCloseHandle. performOnce
// declares them session first, so the request handle closes first.
struct InternetHandleTraits {
  using Handle = HINTERNET;
  static Handle empty() { return nullptr; }
  static bool valid(Handle h) { return h != nullptr; }
  static void close(Handle h) { InternetCloseHandle(h); }
};
using ScopedInternet = platform::Scoped<InternetHandleTraits>;

constexpr DWORD kChunk = 16 * 1024;

// One exchange, shared by the caller and the thread that does the work: the
// caller may stop waiting and go, and the thread then finishes on its own.
struct Exchange {
  std::mutex mutex;
  std::condition_variable_any finished;
  bool done = false;
  // The caller sets this and the working thread reads it without the mutex, hence atomic; done and
  // response are touched only under the mutex.
  std::atomic<bool> abandoned{false};
  Response response;
};

bool isRedirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

DWORD millisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // At least 1, so a deadline already passed still gives a positive WinINet time-out; at most
  // 0x7FFFFFFF. Example: 2.5 s left gives 2500.
  return static_cast<DWORD>(std::clamp<long long>(left, 1, 0x7FFFFFFF));
}

Failure failureOfLastError() {
  // Must run straight after the failed WinINet call, before anything else can change the thread's
  // last error.
  return GetLastError() == ERROR_INTERNET_TIMEOUT ? Failure::timedOut : Failure::cannotConnect;
}

// One request and its answer, blocking; bounded by WinINet's time-outs, set
// to what is left until the deadline, and by the deadline between reads. A
// redirect is not followed here: its target comes back in `location`.
struct Hop {
  Response response;
  std::string location;
};

Hop performOnce(const Request& request, Clock::time_point deadline, const std::atomic<bool>& abandoned) {
  Hop hop;
  Response& response = hop.response;
  std::wstring url = text::widen(request.url);
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof parts;
  // Nonzero lengths ask for pointers into the input instead of copies. The pieces are not
  // null-terminated, so they are copied out by length below while `url` is still alive.
  parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = 1;  // pointers into `url`
  if (!InternetCrackUrlW(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts) || parts.dwHostNameLength == 0 ||
      (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)) {
    response.failure = Failure::badAddress;
    return hop;
  }
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  // The request asks for the path with whatever follows it (the query); an address with neither
  // asks for '/'.
  std::wstring path(parts.lpszUrlPath ? parts.lpszUrlPath : L"", parts.dwUrlPathLength);
  if (parts.lpszExtraInfo) path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (path.empty()) path = L"/";

  ScopedInternet session(InternetOpenW(L"Zelvo", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  if (!session) {
    response.failure = Failure::cannotConnect;
    return hop;
  }
  // Each of the three time-outs gets the whole time left, so one slow step can use all of it; the
  // deadline checks in the read loop bound the rest.
  DWORD timeout = millisecondsLeft(deadline);
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT})
    InternetSetOptionW(session.get(), option, &timeout, sizeof timeout);
  ScopedInternet connection(
      InternetConnectW(session.get(), host.c_str(), parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection) {
    response.failure = Failure::cannotConnect;
    return hop;
  }
  // Redirects are followed by send(), which counts them: WinINet's own
  // following has no bound that holds everywhere.
  DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTH | INTERNET_FLAG_NO_AUTO_REDIRECT;
  if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
  const bool post = request.method == "POST";
  ScopedInternet handle(HttpOpenRequestW(connection.get(), post ? L"POST" : L"GET", path.c_str(), nullptr, nullptr,
                                         nullptr, flags, 0));
  if (!handle) {
    response.failure = Failure::cannotConnect;
    return hop;
  }
  std::wstring headers;
  if (post) headers = L"Content-Type: " + text::widen(request.contentType) + L"\r\n";
  std::string body = post ? request.body : std::string();
  if (!HttpSendRequestW(handle.get(), headers.empty() ? nullptr : headers.c_str(), static_cast<DWORD>(headers.size()),
                        body.empty() ? nullptr : body.data(), static_cast<DWORD>(body.size()))) {
    response.failure = failureOfLastError();
    return hop;
  }
  DWORD status = 0, size = sizeof status;
  if (HttpQueryInfoW(handle.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
    response.status = static_cast<int>(status);
  if (isRedirect(response.status)) {
    wchar_t location[2048];
    DWORD bytes = sizeof location;
    if (HttpQueryInfoW(handle.get(), HTTP_QUERY_LOCATION, location, &bytes, nullptr)) {
      // bytes comes back as a byte count. Dividing by the character size and clamping to the
      // buffer keeps the copy inside it, and trailing nulls are trimmed.
      std::wstring target(location, std::min<std::size_t>(bytes / sizeof(wchar_t), std::size(location)));
      while (!target.empty() && target.back() == L'\0') target.pop_back();
      hop.location = text::narrow(target);
    }
    // A redirect whose Location cannot be read is handled as a final answer, and its body is read
    // below.
    if (!hop.location.empty()) return hop;
  }

  char buffer[kChunk];
  while (true) {
    if (abandoned) {
      response.failure = Failure::stopped;
      return hop;
    }
    if (Clock::now() >= deadline) {
      response.failure = Failure::timedOut;
      return hop;
    }
    DWORD read = 0;
    // One byte more than the cap allows tells a body that is too long.
    const std::size_t room = request.bodyCap - response.body.size() + 1;
    if (!InternetReadFile(handle.get(), buffer, static_cast<DWORD>(std::min<std::size_t>(kChunk, room)), &read)) {
      response.failure = failureOfLastError();
      return hop;
    }
    if (read == 0) break;
    response.body.append(buffer, read);
    if (response.body.size() > request.bodyCap) {
      response.body.resize(request.bodyCap);
      response.truncated = true;
      break;
    }
  }
  return hop;
}

// `location` read against the address it came from.
std::string resolveLocation(const std::string& base, const std::string& location) {
  // The combined address must fit in 4096 characters; on failure the empty result goes to
  // web::isWebAddress like any target.
  const std::wstring wideBase = text::widen(base), wideLocation = text::widen(location);
  std::wstring combined(4096, L'\0');
  DWORD length = static_cast<DWORD>(combined.size());
  if (!InternetCombineUrlW(wideBase.c_str(), wideLocation.c_str(), combined.data(), &length, ICU_NO_ENCODE))
    return std::string();
  combined.resize(length);
  return text::narrow(combined);
}

// The whole exchange with its redirects: at most kMaxRedirects of them, each
// to an http or https address. A 301, 302 or 303 answer to a POST goes on
// as a GET without the body, as browsers do; 307 and 308 repeat the POST.
Response perform(Request request, Clock::time_point deadline, const std::atomic<bool>& abandoned) {
  // The first answer is checked at redirects 0. The sixth answer, if it is also a redirect, meets
  // redirects == 5 and ends the exchange, so five redirects are followed.
  for (int redirects = 0;; ++redirects) {
    Hop hop = performOnce(request, deadline, abandoned);
    if (hop.location.empty()) return std::move(hop.response);
    // A failure after a redirect keeps that redirect's status but no body.
    Response failed;
    failed.status = hop.response.status;
    if (redirects == kMaxRedirects) {
      failed.failure = Failure::tooManyRedirects;
      return failed;
    }
    request.url = resolveLocation(request.url, hop.location);
    if (!web::isWebAddress(request.url)) {
      failed.failure = Failure::badAddress;
      return failed;
    }
    if (request.method == "POST" && hop.response.status != 307 && hop.response.status != 308) {
      request.method = "GET";
      request.body.clear();
    }
  }
}

}  // namespace

Response send(const Request& request, std::stop_token stop) {
  Response refused;
  refused.failure = Failure::badAddress;
  // Refused before any thread starts: nothing is sent for a bad address or method, or when a stop
  // was already requested.
  if (!web::isWebAddress(request.url) || (request.method != "GET" && request.method != "POST")) return refused;
  if (stop.stop_requested()) {
    refused.failure = Failure::stopped;
    return refused;
  }
  // Shared by caller and thread, so whichever finishes last frees it; the thread gets its own copy
  // of the request.
  auto exchange = std::make_shared<Exchange>();
  const Clock::time_point deadline = Clock::now() + request.timeout;
  const bool started = platform::startDetachedThread([exchange, request, deadline] {
    Response response = perform(request, deadline, exchange->abandoned);
    std::lock_guard lock(exchange->mutex);
    exchange->response = std::move(response);
    exchange->done = true;
    exchange->finished.notify_all();
  });
  if (!started) {
    refused.failure = Failure::cannotConnect;
    return refused;
  }
  std::unique_lock lock(exchange->mutex);
  // A little past the deadline: the exchange reports its own time-out
  // then, with what it knows.
  exchange->finished.wait_until(lock, stop, deadline + std::chrono::milliseconds(500), [&] { return exchange->done; });
  if (!exchange->done) {
    // The thread sees this only between reads. A WinINet call already under way runs to its own
    // time-out, and its result is then dropped.
    exchange->abandoned = true;
    Response gone;
    gone.failure = stop.stop_requested() ? Failure::stopped : Failure::timedOut;
    return gone;
  }
  return std::move(exchange->response);
}

std::string getBody(std::string_view url, std::stop_token stop, std::size_t cap, std::chrono::milliseconds timeout) {
  Request request;
  request.url = std::string(url);
  request.bodyCap = cap;
  request.timeout = timeout;
  Response response = send(request, std::move(stop));
  // A truncated body still counts, since succeeded() looks only at failure and status.
  return response.succeeded() ? std::move(response.body) : std::string();
}

Response postForm(std::string_view url, std::string_view formBody, std::stop_token stop,
                  std::chrono::milliseconds timeout) {
  Request request;
  request.method = "POST";
  request.url = std::string(url);
  request.body = std::string(formBody);
  request.timeout = timeout;
  return send(request, std::move(stop));
}

}  // namespace zelvo::http
