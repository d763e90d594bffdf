#pragma once
// A certificate authority made at test time: PEM files of a CA, and of
// server and client certificates it signs, in a temporary folder.
#include <filesystem>
#include <string>

namespace orvex::testing {

class TestCA {
public:
  // commonName of the CA; files go to a fresh folder under the temp dir.
  explicit TestCA(const std::string& name = "Orvex Test CA");
  ~TestCA();
  TestCA(const TestCA&) = delete;
  TestCA& operator=(const TestCA&) = delete;

  struct Issued {
    std::string certFile, keyFile;
  };
  // Server certificate valid for the IP address 127.0.0.1 and "localhost",
  // or for the subject alternative names given ("DNS:outro.example").
  Issued IssueServer(const std::string& tag = "server",
                     const std::string& altNames = "IP:127.0.0.1,DNS:localhost");
  Issued IssueClient(const std::string& commonName);
  // The same client certificate and key as one PKCS#12 file opened by
  // `password`; returns its path.
  std::string IssueClientPkcs12(const std::string& commonName, const std::string& password);
  std::string CertFile() const { return certFile_; }
  std::filesystem::path Dir() const { return dir_; }

private:
  Issued Issue(const std::string& tag, const std::string& cn, bool server,
               const std::string& altNames = {});
  std::filesystem::path dir_;
  std::string certFile_;
  void* key_ = nullptr;   // EVP_PKEY*
  void* cert_ = nullptr;  // X509*
  long serial_ = 1;
};

}  // namespace orvex::testing
