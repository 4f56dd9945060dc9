// The program's one HTTP client (WinINet): a request of a whole body, GET or
// POST of a form, answered with the status and the body. Used to fetch share
// pages now, and by the update and presence check and the feedback form.
// The audio library keeps its own streaming download.
//
// Every request is bounded: only http and https addresses are fetched (also
// as redirect targets, of which only a few are followed), the
// body is cut off at a size cap, the whole exchange ends at a time-out, and a
// stop request ends the wait at once. No cache is read or written and no
// cookies are sent; the client adds no request headers of its own beyond
// what WinINet always sends (and the content type of a POST).
//
// Threads: any thread except the UI thread (it blocks until the answer, the
// time-out or a stop). A request that is stopped or times out is abandoned:
// its connection is closed by WinINet's own time-outs on a thread of its
// own, and its answer is dropped.
#pragma once

#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>
#include <string_view>

namespace zelvo::http {

inline constexpr std::size_t kDefaultBodyCap = 4u << 20;  // 4 MiB
inline constexpr std::chrono::milliseconds kDefaultTimeout{10000};
// Redirects followed in one exchange; one more ends it as a failure.
inline constexpr int kMaxRedirects = 5;

struct Request {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;             // UTF-8; http or https only
  std::string body;            // sent as is with a POST
  std::string contentType = "application/x-www-form-urlencoded";  // of a POST body
  std::size_t bodyCap = kDefaultBodyCap;
  std::chrono::milliseconds timeout = kDefaultTimeout;  // the whole exchange
};

enum class Failure {
  none,           // an answer came; see status
  badAddress,     // not an http or https address: nothing was sent
  cannotConnect,  // no connection, or the exchange broke off
  timedOut,
  stopped,
  tooManyRedirects,  // a redirect loop, or a chain longer than kMaxRedirects
};

struct Response {
  Failure failure = Failure::none;
  int status = 0;          // the HTTP status of the answer, 0 without one
  std::string body;        // bytes as received (at most the cap)
  bool truncated = false;  // the body was longer than the cap and was cut there

  bool succeeded() const { return failure == Failure::none && status >= 200 && status < 300; }
};

// Sends the request and waits for the whole answer, the time-out or `stop`.
Response send(const Request& request, std::stop_token stop = {});

// A GET whose body counts only when the answer is a success (2xx); empty
// otherwise. A body cut off at the cap is still returned.
std::string getBody(std::string_view url, std::stop_token stop = {}, std::size_t cap = kDefaultBodyCap,
                    std::chrono::milliseconds timeout = kDefaultTimeout);

// A POST of a form body (application/x-www-form-urlencoded).
Response postForm(std::string_view url, std::string_view formBody, std::stop_token stop = {},
                  std::chrono::milliseconds timeout = kDefaultTimeout);

}  // namespace zelvo::http
