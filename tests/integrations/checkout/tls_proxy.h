#pragma once
// TLS in front of the plain test HTTP server: accepts HTTPS on 127.0.0.1,
// forwards the bytes to the plain server and its answer back. Certificates
// are made at test time with the openssl tool.
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace orvex::testing {

struct TestPki {
  std::filesystem::path caFile;
  std::filesystem::path certFile, keyFile;            // for 127.0.0.1
  std::filesystem::path wrongCertFile, wrongKeyFile;  // for another host name
};
// Makes a CA and two server certificates signed by it under `dir`.
TestPki MakeTestPki(const std::filesystem::path& dir);

class TlsProxy {
public:
  TlsProxy(int backendPort, const std::filesystem::path& certFile,
           const std::filesystem::path& keyFile);
  ~TlsProxy();
  TlsProxy(const TlsProxy&) = delete;
  TlsProxy& operator=(const TlsProxy&) = delete;
  std::string Url(const std::string& path = "/") const;
  int Handshakes() const { return handshakes_; }  // completed ones

private:
  void Run();
  void Serve(int client);
  int backendPort_;
  int listenFd_ = -1;
  int port_ = 0;
  void* ctx_ = nullptr;
  std::atomic<bool> stop_{false};
  std::atomic<int> handshakes_{0};
  std::thread thread_;
};

}  // namespace orvex::testing
