/*
 * Answers HTTP/1.1 requests on loopback, one connection at a time, on a background thread. Both
 * constructors end in Start, which binds a port chosen by the kernel and launches Run; Run accepts
 * a connection, hands it to Serve and closes it. Serve does the TLS handshake when there is a
 * context, parses the request, records it under the mutex, then calls the handler and writes its
 * answer. The handler thus runs on the server thread, not on the test's.
 */
#include "tests/support/http_server.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cctype>
#include <chrono>
#include <stdexcept>

namespace orvex::testing {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// One accepted connection, plain when ssl is null. It owns neither member: Serve frees the SSL and
// Run closes the descriptor. Read and Write return a positive byte count or, on end or failure,
// zero or less, so callers need one test for both kinds.
struct Conn {
  int fd;
  SSL* ssl;
  long Read(char* buf, size_t n) {
    if (ssl) return SSL_read(ssl, buf, static_cast<int>(n));
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) return -1;
    return recv(fd, buf, n, 0);
  }
  long Write(const char* buf, size_t n) {
    if (ssl) return SSL_write(ssl, buf, static_cast<int>(n));
    // MSG_NOSIGNAL covers the plain path; SSL_write takes no such flag and relies on Start
    // ignoring SIGPIPE.
    return send(fd, buf, n, MSG_NOSIGNAL);
  }
};

// Returns false when the peer closes or a read fails before the request is whole, or when the
// request line lacks two spaces. Serve then records nothing and sends no answer.
bool ReadRequest(Conn& conn, ServerRequest& req) {
  std::string data;
  char buf[8192];
  size_t headerEnd = std::string::npos;
  while (headerEnd == std::string::npos) {
    long n = conn.Read(buf, sizeof buf);
    if (n <= 0) return false;
    data.append(buf, static_cast<size_t>(n));
    // The blank line may be split between two reads, so the search covers all the data so far.
    headerEnd = data.find("\r\n\r\n");
  }
  std::string head = data.substr(0, headerEnd);
  // The last read may have taken body bytes too. With Content-Length 10 and 4 bytes already here,
  // the loop below waits for 6 more.
  std::string rest = data.substr(headerEnd + 4);
  size_t lineEnd = head.find("\r\n");
  std::string first = head.substr(0, lineEnd);
  // For "GET /a?b=1 HTTP/1.1", s1 is 3 and s2 is 10, so the target is the 6 characters from
  // position 4.
  size_t s1 = first.find(' '), s2 = first.find(' ', s1 + 1);
  if (s1 == std::string::npos || s2 == std::string::npos) return false;
  req.method = first.substr(0, s1);
  req.target = first.substr(s1 + 1, s2 - s1 - 1);
  // A request without headers has no line break in head; starting at its end skips the loop.
  size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
  while (pos < head.size()) {
    size_t e = head.find("\r\n", pos);
    if (e == std::string::npos) e = head.size();
    std::string line = head.substr(pos, e - pos);
    size_t c = line.find(':');
    if (c != std::string::npos) {
      std::string v = line.substr(c + 1);
      // A value of spaces alone gives npos here, and the erase then leaves it empty.
      v.erase(0, v.find_first_not_of(' '));
      req.headers.emplace_back(line.substr(0, c), v);
    }
    pos = e + 2;
  }
  size_t length = 0;
  std::string cl = req.Header("Content-Length");
  if (!cl.empty()) length = std::stoul(cl);
  while (rest.size() < length) {
    long n = conn.Read(buf, sizeof buf);
    if (n <= 0) return false;
    rest.append(buf, static_cast<size_t>(n));
  }
  req.body = rest.substr(0, length);
  return true;
}

// A write may take only part of the data, so it resumes at off. When the client has gone, the rest
// is dropped silently.
void WriteAll(Conn& conn, const std::string& s) {
  size_t off = 0;
  while (off < s.size()) {
    long n = conn.Write(s.data() + off, s.size() - off);
    if (n <= 0) return;
    off += static_cast<size_t>(n);
  }
}

}  // namespace

// When a header is repeated, the first one sent wins.
std::string ServerRequest::Header(const std::string& name) const {
  for (const auto& [k, v] : headers)
    if (Lower(k) == Lower(name)) return v;
  return {};
}

HttpServer::HttpServer(Handler handler) : handler_(std::move(handler)) { Start(); }

HttpServer::HttpServer(Handler handler, const TlsOptions& tls) : handler_(std::move(handler)) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx || SSL_CTX_use_certificate_file(ctx, tls.certFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx, tls.keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
    throw std::runtime_error("test server: TLS setup failed");
  if (!tls.clientCAFile.empty()) {
    if (SSL_CTX_load_verify_locations(ctx, tls.clientCAFile.c_str(), nullptr) != 1)
      throw std::runtime_error("test server: client CA");
    // In both modes a certificate that is shown but does not verify fails the handshake. The flag
    // decides only whether showing none is refused too.
    SSL_CTX_set_verify(ctx, tls.clientCertOptional ? SSL_VERIFY_PEER : SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT,
                       nullptr);
  }
  // Set before Start, since the server thread reads it without a lock.
  tls_ = ctx;
  Start();
}

void HttpServer::Start() {
  // A TLS write to a client that gave up on the handshake (a refused
  // certificate) must fail with EPIPE, not end the test process.
  std::signal(SIGPIPE, SIG_IGN);
  listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
  if (listenFd_ < 0) throw std::runtime_error("test server: socket");
  int one = 1;
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listenFd_, 16) != 0)
    throw std::runtime_error("test server: bind/listen");
  socklen_t len = sizeof addr;
  // The bind asked for port 0, so the real number has to be read back for Port and Url.
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Started last, once the socket listens: a client may connect at once and waits in the backlog
  // until Run accepts it.
  thread_ = std::thread([this] { Run(); });
}

HttpServer::~HttpServer() {
  // The order matters: the thread uses the socket and the context until it is joined. An idle Run
  // sees the flag within about 50 ms; a connection being served is finished first.
  stop_ = true;
  thread_.join();
  close(listenFd_);
  SSL_CTX_free(static_cast<SSL_CTX*>(tls_));
}

std::string HttpServer::Url(const std::string& path) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<ServerRequest> HttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void HttpServer::Run() {
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    int fd = accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    timeval tv{5, 0};
    // Conn::Read polls only on plain connections, so this 5-second limit is what bounds each wait
    // during a TLS handshake or read.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    Serve(fd);
    close(fd);
  }
}

void HttpServer::Serve(int fd) {
  Conn conn{fd, nullptr};
  ServerRequest req;
  if (tls_) {
    conn.ssl = SSL_new(static_cast<SSL_CTX*>(tls_));
    SSL_set_fd(conn.ssl, fd);
    if (SSL_accept(conn.ssl) != 1) {  // refused handshake: the client sees a TLS error
      ERR_clear_error();
      SSL_free(conn.ssl);
      return;
    }
    // This call returns a reference of its own, hence the X509_free below.
    if (X509* peer = SSL_get1_peer_certificate(conn.ssl)) {
      char cn[256] = {0};
      X509_NAME_get_text_by_NID(X509_get_subject_name(peer), NID_commonName, cn, sizeof cn);
      req.clientCN = cn;
      X509_free(peer);
    }
  }
  if (ReadRequest(conn, req)) {
    {
      // Recorded before the answer goes out, so a client that has its response finds the request
      // in Requests. The lock ends before the handler runs, which lets the handler call Requests
      // itself.
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(req);
    }
    ServerResponse resp = handler_(req);
    if (resp.delayMs > 0) {
      auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(resp.delayMs);
      // Slept in 10 ms slices so that the destructor need not wait out a long delay.
      while (!stop_ && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string out = "HTTP/1.1 " + std::to_string(resp.status) + " " +
                      (resp.reason.empty() ? std::string(Reason(resp.status)) : resp.reason) + "\r\n";
    for (const auto& [k, v] : resp.headers) out += k + ": " + v + "\r\n";
    out += "Content-Length: " + std::to_string(resp.body.size()) + "\r\nConnection: close\r\n\r\n";
    out += resp.body;
    WriteAll(conn, resp.raw ? *resp.raw : out);
  }
  if (conn.ssl) {
    SSL_shutdown(conn.ssl);
    SSL_free(conn.ssl);
  }
}

}  // namespace orvex::testing
