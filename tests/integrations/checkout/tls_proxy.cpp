/*
 * Creates short-lived certificates with the openssl tool and relays TLS connections to a plain
 * server on the loopback address. MakeTestPki has to run before a proxy is built from its files,
 * because the constructor loads them. The constructor opens the listening socket and then starts
 * one thread, where the member Run accepts clients and passes them to Serve one at a time. The
 * stop flag and the handshake counter are atomic because that thread and the test's thread both
 * use them. The destructor joins the thread before it releases the socket and the TLS context.
 */
#include "tests/integrations/checkout/tls_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace orvex::testing {

namespace {

void Run(const std::string& command) {
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
    throw std::runtime_error("command failed: " + command);
}

// Needs ca.pem and ca.key in `dir` already, so the CA is made first. `san` lists the hosts the
// certificate is valid for, in openssl's own syntax.
void MakeServerCert(const std::filesystem::path& dir, const std::string& name,
                    const std::string& san) {
  const std::string d = dir.string() + "/";
  Run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + d + name +
      ".key -out " + d + name + ".csr -subj /CN=" + name);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before openssl reads it below.
  std::ofstream(d + name + ".ext") << "subjectAltName=" << san << "\n"
                                   << "basicConstraints=CA:FALSE\n"
                                   << "extendedKeyUsage=serverAuth\n";
  // The extensions come from the file because signing a request this way does not by default copy
  // any from the request.
  Run("openssl x509 -req -in " + d + name + ".csr -CA " + d + "ca.pem -CAkey " + d +
      "ca.key -CAcreateserial -days 2 -out " + d + name + ".pem -extfile " + d + name + ".ext");
}

}  // namespace

TestPki MakeTestPki(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  const std::string d = dir.string() + "/";
  Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + d +
      "ca.key -out " + d + "ca.pem -days 2 -subj /CN=Orvex-Test-CA"
      " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign");
  MakeServerCert(dir, "local", "IP:127.0.0.1,DNS:localhost");
  // Signed by the same CA but naming another host, so a client that trusts the CA must still
  // refuse it for 127.0.0.1.
  MakeServerCert(dir, "wrong", "DNS:checkout.example.com");
  return {dir / "ca.pem", dir / "local.pem", dir / "local.key", dir / "wrong.pem", dir / "wrong.key"};
}

TlsProxy::TlsProxy(int backendPort, const std::filesystem::path& certFile,
                   const std::filesystem::path& keyFile)
    : backendPort_(backendPort) {
  // A client that drops the handshake must not end the test run: OpenSSL
  // writes to the socket without MSG_NOSIGNAL.
  signal(SIGPIPE, SIG_IGN);
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  // The certificate goes in first: loading the key then also fails if it does not belong to that
  // certificate.
  if (!ctx || SSL_CTX_use_certificate_chain_file(ctx, certFile.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
    throw std::runtime_error("TLS proxy: cannot load the certificate");
  ctx_ = ctx;
  listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port was left at 0, so the system picks a free one; getsockname below reads it back for
  // Url.
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listenFd_, 16) != 0)
    throw std::runtime_error("TLS proxy: cannot listen");
  socklen_t len = sizeof addr;
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Started last, when the fields the thread reads are set. Connections queue from listen onwards,
  // so Url can be used at once. Inside the class, Run() is the member and not the shell helper
  // above.
  thread_ = std::thread([this] { Run(); });
}

TlsProxy::~TlsProxy() {
  stop_ = true;
  thread_.join();
  close(listenFd_);
  SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

std::string TlsProxy::Url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

void TlsProxy::Run() {
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    // The 50 ms limit lets an idle loop notice stop_ soon; without it the destructor's join could
    // wait forever.
    if (poll(&p, 1, 50) <= 0) continue;
    int client = accept(listenFd_, nullptr, nullptr);
    if (client < 0) continue;
    Serve(client);
    close(client);
  }
}

void TlsProxy::Serve(int client) {
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
  SSL_set_fd(ssl, client);
  // With one thread, a client that connects and stays silent would hold up all the others, so
  // reads give up after 5 seconds.
  timeval tv{5, 0};
  setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  if (SSL_accept(ssl) != 1) {  // the client refused our certificate
    SSL_free(ssl);
    ERR_clear_error();
    return;
  }
  ++handshakes_;
  int backend = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(backendPort_));
  if (connect(backend, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    char buf[16384];
    bool clientOpen = true;
    for (;;) {
      // Bytes OpenSSL has already decrypted are invisible to poll on the socket. Without this
      // check the loop could wait while part of the request sits in its buffer.
      const bool pending = clientOpen && SSL_pending(ssl) > 0;
      // poll ignores a negative descriptor, so once the client side has ended just the backend is
      // watched.
      pollfd fds[2] = {{clientOpen ? client : -1, POLLIN, 0}, {backend, POLLIN, 0}};
      if (!pending && poll(fds, 2, 10000) <= 0) break;
      if (clientOpen && (pending || (fds[0].revents & (POLLIN | POLLHUP | POLLERR)))) {
        int n = SSL_read(ssl, buf, sizeof buf);
        if (n <= 0) {
          clientOpen = false;  // the answer may still come back
          shutdown(backend, SHUT_WR);
        } else if (send(backend, buf, static_cast<size_t>(n), MSG_NOSIGNAL) < 0) {
          break;
        }
      }
      if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
        ssize_t n = recv(backend, buf, sizeof buf, 0);
        if (n <= 0) break;  // the plain server closes after its answer
        if (SSL_write(ssl, buf, static_cast<int>(n)) <= 0) break;
      }
    }
  }
  close(backend);
  // Sends the TLS close notice, so the client can tell a finished answer from one cut short.
  SSL_shutdown(ssl);
  SSL_free(ssl);
  ERR_clear_error();
}

}  // namespace orvex::testing
