/*
 * Runs a loopback HTTP server for tests and hands out ports that refuse connections. The
 * constructor binds a listener to a port the system picks and starts an accept thread. Each
 * accepted connection gets a worker thread that reads one request, records it, looks up its route
 * under the shared mutex, answers in the route's mode and closes. The destructor sets the stop
 * flag, closes the listener so that accept fails, then joins the acceptor and every worker.
 */
#include "support/http_test_server.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>

namespace zelvo::test {
namespace {

using namespace std::chrono_literals;

// An endless body stops by itself after this long or this much.
constexpr auto kEndlessLimit = 60s;
// 2^30 bytes: at 64 KiB a chunk, an endless body ends after 16384 chunks at most.
constexpr std::size_t kEndlessBytes = std::size_t{1} << 30;

// Loops because send may take only part of the buffer. Each call offers at most 64 KiB, so the int
// cast cannot overflow. A send that fails or sends nothing returns false and leaves the rest
// unsent.
bool sendAll(SOCKET s, const char* data, std::size_t size) {
  while (size > 0) {
    const int sent = ::send(s, data, static_cast<int>(std::min<std::size_t>(size, 65536)), 0);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// Reads the request head and as much body as Content-Length says, within
// a few seconds.
bool readRequest(SOCKET s, SeenRequest& seen) {
  // Each recv below waits at most 5000 ms, so a client that goes quiet ends the read instead of
  // holding the worker.
  DWORD timeout = 5000;
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
  std::string data;
  char buffer[4096];
  std::size_t headEnd = std::string::npos;
  while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
    const int got = recv(s, buffer, sizeof buffer, 0);
    if (got <= 0 || data.size() > 1 << 20) return false;
    data.append(buffer, got);
  }
  const std::string head = data.substr(0, headEnd);
  // The request line is split at its first two spaces: "POST /x?a=1 HTTP/1.1" gives method "POST"
  // and path "/x?a=1", with the query.
  const auto space = head.find(' ');
  const auto space2 = head.find(' ', space + 1);
  if (space == std::string::npos || space2 == std::string::npos) return false;
  seen.method = head.substr(0, space);
  seen.path = head.substr(space + 1, space2 - space - 1);
  std::size_t length = 0;
  // Lowercasing keeps the length, so an index found in the copy also points into head, and
  // strtoull skips the blanks after the colon. Without the header, length stays 0 and the body is
  // whatever came with the head.
  std::string lower = head;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(tolower(c)); });
  if (const auto at = lower.find("content-length:"); at != std::string::npos)
    length = static_cast<std::size_t>(std::strtoull(head.c_str() + at + 15, nullptr, 10));
  seen.body = data.substr(headEnd + 4);
  while (seen.body.size() < length) {
    const int got = recv(s, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    seen.body.append(buffer, got);
  }
  return true;
}

// Only 200 and 404 get their own reason phrase; any other status, such as 302, goes out with the
// word Status.
std::string statusLine(int status) {
  switch (status) {
    case 200: return "HTTP/1.1 200 OK\r\n";
    case 404: return "HTTP/1.1 404 Not Found\r\n";
    default: return "HTTP/1.1 " + std::to_string(status) + " Status\r\n";
  }
}

struct WinsockUser {
  WinsockUser() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }
  ~WinsockUser() { WSACleanup(); }
};

// Sockets kept bound until the process ends.
class HeldSockets {
 public:
  ~HeldSockets() {
    for (SOCKET s : sockets_) closesocket(s);
  }
  void keep(SOCKET s) {
    std::lock_guard lock(mutex_);
    sockets_.push_back(s);
  }

 private:
  std::mutex mutex_;
  std::vector<SOCKET> sockets_;
};

}  // namespace

HttpTestServer::HttpTestServer() {
  static WinsockUser winsock;
  const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 in the zeroed address lets the system pick a free port, and getsockname reads which
  // one. port_ is set before the acceptor starts.
  bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  int size = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
  listen(listener, 16);
  listener_ = listener;
  acceptor_ = std::thread([this] { acceptLoop(); });
}

// Closing the listener makes the blocked accept return INVALID_SOCKET, which ends acceptLoop. Once
// the acceptor is joined, no worker can be added, so the list is swapped out and joined outside
// the lock, which serve also takes.
HttpTestServer::~HttpTestServer() {
  stop_ = true;
  closesocket(static_cast<SOCKET>(listener_));
  acceptor_.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    workers.swap(workers_);
  }
  for (std::thread& worker : workers) worker.join();
}

void HttpTestServer::route(const std::string& path, HttpRoute route) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(route);
}

void HttpTestServer::release(const std::string& path) {
  std::lock_guard lock(mutex_);
  released_.insert(path);
}

bool HttpTestServer::released(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return released_.count(path) > 0;
}

std::string HttpTestServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<SeenRequest> HttpTestServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void HttpTestServer::acceptLoop() {
  while (!stopping()) {
    const SOCKET client = accept(static_cast<SOCKET>(listener_), nullptr, nullptr);
    if (client == INVALID_SOCKET) return;
    ++connections_;
    ++open_;
    std::lock_guard lock(mutex_);
    workers_.emplace_back([this, client] { serve(client); });
  }
}

void HttpTestServer::serve(std::uintptr_t handle) {
  const auto client = static_cast<SOCKET>(handle);
  SeenRequest seen;
  if (readRequest(client, seen)) {
    HttpRoute route;
    route.status = 404;
    route.body = "<html>not found</html>";
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(seen);
      const std::string path = seen.path.substr(0, seen.path.find('?'));
      // The path with its query is tried first, then the path cut at '?': "/a?x=1" uses a route
      // for "/a?x=1" if there is one, else the one for "/a", else the 404 set above.
      if (const auto it = routes_.find(seen.path); it != routes_.end())
        route = it->second;
      else if (const auto plain = routes_.find(path); plain != routes_.end())
        route = plain->second;
    }
    // release() is matched against the path without its query, so releasing "/a" also ends waits
    // on "/a?x=1".
    const std::string routePath = seen.path.substr(0, seen.path.find('?'));
    std::string head = statusLine(route.status) + "Content-Type: " + route.contentType + "\r\n" + route.headers;
    const auto started = std::chrono::steady_clock::now();
    switch (route.mode) {
      case HttpRoute::Mode::silent:
        while (!stopping() && std::chrono::steady_clock::now() - started < std::min<std::chrono::milliseconds>(route.hold, kEndlessLimit))
          std::this_thread::sleep_for(20ms);
        break;
      // No Content-Length is sent, so the body runs until the connection closes: 64 KiB chunks go
      // out until the server stops, 1 GiB has gone, 60 s have passed or a send fails.
      case HttpRoute::Mode::endless: {
        head += "Connection: close\r\n\r\n";
        if (!sendAll(client, head.data(), head.size())) break;
        const std::string chunk(65536, 'z');
        std::size_t sent = 0;
        while (!stopping() && sent < kEndlessBytes && std::chrono::steady_clock::now() - started < kEndlessLimit &&
               sendAll(client, chunk.data(), chunk.size()))
          sent += chunk.size();
        break;
      }
      case HttpRoute::Mode::trickle: {
        head += "Content-Length: " + std::to_string(route.body.size()) + "\r\nConnection: close\r\n\r\n";
        if (!sendAll(client, head.data(), head.size())) break;
        // A 20000-byte body with step 8192 goes out as 8192, 8192 and 3616 bytes, with a pause
        // after each.
        for (std::size_t at = 0; at < route.body.size() && !stopping(); at += route.step) {
          if (!sendAll(client, route.body.data() + at, std::min(route.step, route.body.size() - at))) break;
          std::this_thread::sleep_for(route.pause);
        }
        break;
      }
      // With the default delay of 0 the answer goes out at once. Otherwise it waits up to
      // min(delay, 60 s), checking every 20 ms for a release or a stop.
      case HttpRoute::Mode::answer:
        while (!stopping() && !released(routePath) &&
               std::chrono::steady_clock::now() - started < std::min<std::chrono::milliseconds>(route.delay, kEndlessLimit))
          std::this_thread::sleep_for(20ms);
        head += "Content-Length: " + std::to_string(route.body.size()) + "\r\nConnection: close\r\n\r\n";
        if (sendAll(client, head.data(), head.size())) sendAll(client, route.body.data(), route.body.size());
        break;
    }
  }
  shutdown(client, SD_BOTH);
  closesocket(client);
  --open_;
}

// held is built after winsock, so it is destroyed first and the held sockets close before
// WSACleanup.
int closedPort() {
  static WinsockUser winsock;
  // The socket stays bound, never listening, until the process ends: a
  // connection is refused as by a closed port, and no other program (the
  // server of a test running beside this one) can be given the port.
  static HeldSockets held;
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  int size = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
  held.keep(s);
  return ntohs(address.sin_port);
}

}  // namespace zelvo::test
