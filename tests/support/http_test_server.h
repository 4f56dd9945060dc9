// A small HTTP server of the tests' own on 127.0.0.1 (a free port the system
// picks), so that no test sends traffic off this machine. Each path answers
// the way its route says: a body with a status (and any headers), silence,
// a body that never ends, a slow trickle, or an answer that comes late. Every
// connection runs on its own thread, every wait is bounded, and the
// destructor stops the whole server.
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace zelvo::test {

struct HttpRoute {
  enum class Mode { answer, silent, endless, trickle };
  Mode mode = Mode::answer;
  int status = 200;
  std::string contentType = "text/html";
  std::string body;
  // trickle: bytes per step and the pause between steps.
  std::size_t step = 8192;
  std::chrono::milliseconds pause{20};
  // silent: how long the connection is held before it is closed.
  std::chrono::milliseconds hold{60000};
  // Further header lines, each ending in CR LF (a redirect's Location).
  std::string headers;
  // answer: how long the server keeps quiet before it answers, at most:
  // release() of the path ends the wait sooner.
  std::chrono::milliseconds delay{0};
};

struct SeenRequest {
  std::string method, path, body;
};

class HttpTestServer {
 public:
  HttpTestServer();
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  // Paths without a route answer 404.
  void route(const std::string& path, HttpRoute route);
  // Answers to `path` that wait for their delay go now, and later ones at
  // once: for a test that wants the answer after a step of its own.
  void release(const std::string& path);
  int port() const { return port_; }
  // "http://127.0.0.1:PORT" followed by `path`.
  std::string url(const std::string& path) const;
  std::vector<SeenRequest> requests() const;
  int connectionCount() const { return connections_; }
  // Connections still being served.
  int openConnections() const { return open_; }

 private:
  void acceptLoop();
  void serve(std::uintptr_t client);
  bool stopping() const { return stop_; }
  bool released(const std::string& path) const;

  std::uintptr_t listener_ = ~std::uintptr_t{0};
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::atomic<int> open_{0};
  mutable std::mutex mutex_;
  std::map<std::string, HttpRoute> routes_;
  std::set<std::string> released_;
  std::vector<SeenRequest> requests_;
  std::vector<std::thread> workers_;
  std::thread acceptor_;
};

// A port on 127.0.0.1 where nobody listens: kept bound by this process, so
// that no other program can take it meanwhile.
int closedPort();

}  // namespace zelvo::test
