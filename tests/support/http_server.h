#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: one thread, one request per
// connection, answers from a handler the test supplies.
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace orvex::testing {

struct ServerRequest {
  std::string clientCN;  // common name of the client certificate, when one was shown
  std::string method;
  std::string target;  // path and query as sent
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string Header(const std::string& name) const;  // "" when absent; case-insensitive
};

struct ServerResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  int delayMs = 0;  // wait before answering (time-out tests)
  std::string reason{};  // status line text; empty: the usual one for the status
  std::optional<std::string> raw{};  // sent as it stands in place of the whole answer (broken answers)
};

// HTTPS: the server's PEM certificate and key; with clientCAFile set, a
// client certificate signed by that CA is required (or, with
// clientCertOptional, checked when one is shown and recorded in clientCN).
struct TlsOptions {
  std::string certFile, keyFile;
  std::string clientCAFile;
  bool clientCertOptional = false;
};

class HttpServer {
public:
  using Handler = std::function<ServerResponse(const ServerRequest&)>;
  explicit HttpServer(Handler handler);
  HttpServer(Handler handler, const TlsOptions& tls);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  int Port() const { return port_; }
  std::string Url(const std::string& path = "/") const;
  std::vector<ServerRequest> Requests() const;  // every request seen, in order

private:
  void Start();
  void Run();
  void Serve(int fd);
  Handler handler_;
  void* tls_ = nullptr;  // SSL_CTX*
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<ServerRequest> requests_;
  std::thread thread_;
};

}  // namespace orvex::testing
