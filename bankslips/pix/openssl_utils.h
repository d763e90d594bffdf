#pragma once
// Keys and certificate signing requests through OpenSSL.
#include <string>

namespace orvex::bankslips {

enum class TPkOpenSSLCredential { crePubKey, crePrivKey, crePFX, creCertX09 };
enum class TPkOpenSSLDigest { algSHA256, algSHA512 };

class TPkOpenSSLUtils {
public:
  TPkOpenSSLUtils() = default;
  ~TPkOpenSSLUtils();
  TPkOpenSSLUtils(const TPkOpenSSLUtils&) = delete;
  TPkOpenSSLUtils& operator=(const TPkOpenSSLUtils&) = delete;

  // PEM or DER; `senha` opens an encrypted key. Throws EPkPixException.
  void LoadPrivateKeyFromString(const std::string& conteudo, const std::string& senha = "");
  void LoadPrivateKeyFromFile(const std::string& arquivo, const std::string& senha = "");
  bool TemChavePrivada() const { return key_ != nullptr; }

  // PEM text of a request signed with the loaded key; empty fields are left
  // out of the subject.
  std::string CreateCertificateSignRequest(const std::string& CN, const std::string& O, const std::string& OU,
                                           const std::string& L, const std::string& ST, const std::string& C,
                                           const std::string& EMail, TPkOpenSSLDigest digest);

private:
  void* key_ = nullptr;  // EVP_PKEY*
};

}  // namespace orvex::bankslips
