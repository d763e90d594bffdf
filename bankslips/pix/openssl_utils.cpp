/*
 * Holds one private key and signs certificate requests with it. A key must be loaded, from text or
 * from a file, before a request can be created; the file path reads the bytes and joins the text
 * path. Failures surface as EPkPixException, after the OpenSSL objects in use are released.
 */
#include "bankslips/pix/openssl_utils.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <fstream>
#include <iterator>

#include "bankslips/pix/pix_tipos.h"

namespace orvex::bankslips {

namespace {

// OpenSSL's password callback: u is the password string, and the result is the number of bytes
// copied. No terminator is needed, and a password longer than the buffer is cut to size.
int Senha(char* buf, int size, int, void* u) {
  const auto* s = static_cast<const std::string*>(u);
  const int n = static_cast<int>(std::min<size_t>(s->size(), static_cast<size_t>(size)));
  std::copy_n(s->data(), n, buf);
  return n;
}

}  // namespace

TPkOpenSSLUtils::~TPkOpenSSLUtils() { EVP_PKEY_free(static_cast<EVP_PKEY*>(key_)); }

void TPkOpenSSLUtils::LoadPrivateKeyFromString(const std::string& conteudo, const std::string& senha) {
  BIO* bio = BIO_new_mem_buf(conteudo.data(), static_cast<int>(conteudo.size()));
  EVP_PKEY* k = nullptr;
  // PEM is recognised by its header; anything else is parsed as binary DER, where the password
  // plays no part.
  if (conteudo.find("-----BEGIN") != std::string::npos)
    k = PEM_read_bio_PrivateKey(bio, nullptr, Senha, const_cast<std::string*>(&senha));
  else
    k = d2i_PrivateKey_bio(bio, nullptr);
  BIO_free(bio);
  // Emptying the error queue keeps this attempt's errors from being reported by a later OpenSSL
  // call on the thread.
  ERR_clear_error();
  if (!k) throw EPkPixException("Chave privada inválida ou senha incorreta");
  // The old key is released after the new one has parsed, so a failed load leaves the earlier key
  // usable.
  EVP_PKEY_free(static_cast<EVP_PKEY*>(key_));
  key_ = k;
}

void TPkOpenSSLUtils::LoadPrivateKeyFromFile(const std::string& arquivo, const std::string& senha) {
  std::ifstream in(arquivo, std::ios::binary);
  if (!in) throw EPkPixException("Arquivo de chave privada não encontrado: " + arquivo);
  LoadPrivateKeyFromString(std::string(std::istreambuf_iterator<char>(in), {}), senha);
}

std::string TPkOpenSSLUtils::CreateCertificateSignRequest(const std::string& CN, const std::string& O,
                                                          const std::string& OU, const std::string& L,
                                                          const std::string& ST, const std::string& C,
                                                          const std::string& EMail, TPkOpenSSLDigest digest) {
  if (!key_) throw EPkPixException("Chave privada não carregada");
  X509_REQ* req = X509_REQ_new();
  // Version 0 is how the request format encodes its version 1.
  X509_REQ_set_version(req, 0);
  X509_NAME* nome = X509_REQ_get_subject_name(req);
  // Each entry is appended as its own component, so the order of the calls below is the order of
  // the subject.
  auto add = [&](const char* campo, const std::string& valor) {
    if (!valor.empty())
      X509_NAME_add_entry_by_txt(nome, campo, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(valor.c_str()),
                                 -1, -1, 0);
  };
  add("CN", CN);
  add("O", O);
  add("OU", OU);
  add("L", L);
  add("ST", ST);
  add("C", C);
  add("emailAddress", EMail);
  std::string pem;
  // The public key is part of the signed content and must be set first. Signing returns the
  // signature's size, hence the test for more than zero.
  const bool ok = X509_REQ_set_pubkey(req, static_cast<EVP_PKEY*>(key_)) == 1 &&
                  X509_REQ_sign(req, static_cast<EVP_PKEY*>(key_),
                                digest == TPkOpenSSLDigest::algSHA512 ? EVP_sha512() : EVP_sha256()) > 0;
  if (ok) {
    BIO* out = BIO_new(BIO_s_mem());
    PEM_write_bio_X509_REQ(out, req);
    char* data = nullptr;
    // data points into the BIO's own memory, so the text is copied before BIO_free.
    const long n = BIO_get_mem_data(out, &data);
    pem.assign(data, static_cast<size_t>(n));
    BIO_free(out);
  }
  X509_REQ_free(req);
  ERR_clear_error();
  if (!ok) throw EPkPixException("Não foi possível gerar a requisição de certificado (CSR)");
  return pem;
}

}  // namespace orvex::bankslips
