/*
 * Creates a throwaway certificate authority with OpenSSL and issues certificates from it, all as
 * files in one temporary folder. The constructor makes a self-signed CA and keeps its key and
 * certificate in memory; Issue signs each new certificate with them, and IssueServer, IssueClient
 * and IssueClientPkcs12 go through it. They share serial_, so each certificate gets its own
 * number: 1 for the CA, 2 for the first one issued. The files disappear with the object, so it
 * must outlive their use.
 */
#include "tests/support/test_ca.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <stdexcept>

namespace orvex::testing {

namespace {

// The caller owns the key and must free it with EVP_PKEY_free.
EVP_PKEY* NewKey() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (!key) throw std::runtime_error("test CA: key generation failed");
  return key;
}

// Writes the private key, unencrypted, when key is given, otherwise the certificate; callers pass
// exactly one of them.
void Write(const std::filesystem::path& path, EVP_PKEY* key, X509* cert) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) throw std::runtime_error("test CA: cannot write " + path.string());
  bool ok = key ? PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) : PEM_write_X509(f, cert);
  std::fclose(f);
  if (!ok) throw std::runtime_error("test CA: PEM write failed");
}

void AddExt(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The context tells OpenSSL which certificates to derive values from: "hash" uses the subject's
  // public key, "keyid" the issuer's key identifier.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) throw std::runtime_error("test CA: bad extension");
  // X509_add_ext stores a copy, so ext is freed here; -1 appends it.
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

X509* NewCert(EVP_PKEY* key, const std::string& cn, long serial) {
  X509* cert = X509_new();
  // Version numbers are zero-based: 2 means X.509 v3, which extensions require.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  // Valid from one hour ago, which tolerates a small clock difference, until one day from now.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
  return cert;
}

}  // namespace

TestCA::TestCA(const std::string& name) {
  static std::atomic<int> counter{0};
  std::random_device rd;
  dir_ = std::filesystem::temp_directory_path() /
         ("orvex-ca-" + std::to_string(rd()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(dir_);
  EVP_PKEY* key = NewKey();
  X509* cert = NewCert(key, name, serial_++);
  X509_set_issuer_name(cert, X509_get_subject_name(cert));
  AddExt(cert, cert, NID_basic_constraints, "critical,CA:TRUE");
  AddExt(cert, cert, NID_key_usage, "critical,keyCertSign,cRLSign");
  // Issued certificates refer to this identifier through "keyid", so it must be on the CA
  // certificate before Issue runs.
  AddExt(cert, cert, NID_subject_key_identifier, "hash");
  // Signing comes after all fields and extensions are set, because the signature covers them.
  X509_sign(cert, key, EVP_sha256());
  key_ = key;
  cert_ = cert;
  certFile_ = (dir_ / "ca.pem").string();
  Write(certFile_, nullptr, cert);
}

TestCA::~TestCA() {
  X509_free(static_cast<X509*>(cert_));
  EVP_PKEY_free(static_cast<EVP_PKEY*>(key_));
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

TestCA::Issued TestCA::Issue(const std::string& tag, const std::string& cn, bool server,
                             const std::string& altNames) {
  EVP_PKEY* key = NewKey();
  X509* ca = static_cast<X509*>(cert_);
  X509* cert = NewCert(key, cn, serial_++);
  X509_set_issuer_name(cert, X509_get_subject_name(ca));
  AddExt(cert, ca, NID_basic_constraints, "critical,CA:FALSE");
  AddExt(cert, ca, NID_authority_key_identifier, "keyid");
  if (server) {
    AddExt(cert, ca, NID_subject_alt_name, altNames.c_str());
    AddExt(cert, ca, NID_ext_key_usage, "serverAuth");
  } else {
    AddExt(cert, ca, NID_ext_key_usage, "clientAuth");
  }
  X509_sign(cert, static_cast<EVP_PKEY*>(key_), EVP_sha256());
  // A repeated tag overwrites the earlier pair of files.
  Issued out{(dir_ / (tag + ".pem")).string(), (dir_ / (tag + ".key")).string()};
  Write(out.certFile, nullptr, cert);
  Write(out.keyFile, key, nullptr);
  X509_free(cert);
  EVP_PKEY_free(key);
  return out;
}

TestCA::Issued TestCA::IssueServer(const std::string& tag, const std::string& altNames) {
  return Issue(tag, "127.0.0.1", true, altNames);
}
TestCA::Issued TestCA::IssueClient(const std::string& commonName) { return Issue("client-" + commonName, commonName, false); }

std::string TestCA::IssueClientPkcs12(const std::string& commonName, const std::string& password) {
  Issued pem = IssueClient(commonName);
  auto read = [](const std::string& path, bool key) -> void* {
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) throw std::runtime_error("test CA: cannot read " + path);
    void* out = key ? static_cast<void*>(PEM_read_PrivateKey(f, nullptr, nullptr, nullptr))
                    : static_cast<void*>(PEM_read_X509(f, nullptr, nullptr, nullptr));
    std::fclose(f);
    if (!out) throw std::runtime_error("test CA: PEM read failed");
    return out;
  };
  auto* key = static_cast<EVP_PKEY*>(read(pem.keyFile, true));
  auto* cert = static_cast<X509*>(read(pem.certFile, false));
  // The null list adds no further certificates, so the file holds only the client's pair; the
  // zeros select OpenSSL's default algorithms and iteration counts.
  PKCS12* p12 = PKCS12_create(password.c_str(), commonName.c_str(), key, cert, nullptr, 0, 0, 0, 0, 0);
  X509_free(cert);
  EVP_PKEY_free(key);
  if (!p12) throw std::runtime_error("test CA: PKCS#12 creation failed");
  std::string path = (dir_ / ("client-" + commonName + ".p12")).string();
  FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f && i2d_PKCS12_fp(f, p12) == 1;
  if (f) std::fclose(f);
  PKCS12_free(p12);
  if (!ok) throw std::runtime_error("test CA: cannot write " + path);
  return path;
}

}  // namespace orvex::testing
