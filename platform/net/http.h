#pragma once
// Synchronous HTTP(S) client. The server's certificate is always verified;
// a CA file may replace the system store. Redirects are never followed by
// the transport: a caller that wants them passes a policy of its own.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/exception.h"

namespace orvex::net {

// The kind of a transport failure, for a message a user can read.
enum class NetFailure { Other, Resolve, Connect, Timeout, Certificate, Tls, TooLarge, Redirects, Incomplete };

// A transport failure: no answer came (connect, TLS, time-out, bad URL).
class ENetError : public Exception {
public:
  using Exception::Exception;
  ENetError(const std::string& message, NetFailure kind) : Exception(message), kind_(kind) {}
  NetFailure Kind() const { return kind_; }

private:
  NetFailure kind_ = NetFailure::Other;
};

// The cause of a transport failure in Portuguese, for the user
// ("o certificado do servidor foi recusado", "tempo de espera esgotado").
std::string CausaDaFalha(const ENetError& e);

struct Header {
  std::string name;
  std::string value;
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<Header> headers;
  std::string body;
};

struct HttpResponse {
  long status = 0;
  std::string reason;           // the status line's text ("Not Found"); empty when the server sent none
  std::vector<Header> headers;  // in the order received, of the last answer
  std::string body;
  std::string url;              // address that gave this answer

  // First header of that name, compared without case.
  std::optional<std::string> HeaderValue(const std::string& name) const;
};

struct BasicAuth {
  std::string user;
  std::string password;
};

enum class CertificateFormat { Pem, Pkcs12 };

// PEM: the certificate and its key in two files. PKCS#12: certFile is the
// bundle (certificate and key) and keyPassword opens it; keyFile is unused.
// The material may come from memory instead: certData in place of certFile
// (the certificate, or the PKCS#12 bundle), keyData in place of keyFile.
// Content holding a "-----BEGIN" line is read as PEM, any other as DER.
struct ClientCertificate {
  std::string certFile;
  std::string keyFile;
  std::string keyPassword;
  CertificateFormat format = CertificateFormat::Pem;
  std::string certData{};
  std::string keyData{};
};

// Decides what to do with a 3xx answer. Returns the next request to send,
// or nothing to hand the 3xx answer back to the caller.
using RedirectPolicy =
    std::function<std::optional<HttpRequest>(const HttpRequest& sent, const HttpResponse& answer)>;

struct HttpOptions {
  std::chrono::milliseconds connectTimeout{10000};
  std::chrono::milliseconds timeout{60000};  // whole operation, the redirects followed included
  std::chrono::seconds readTimeout{0};        // no byte for this long ends the exchange; 0: none
  std::string caFile;                         // empty: the system store
  std::string proxy;                          // empty: none (the environment's proxy variables are not used)
  std::string proxyUser, proxyPassword;       // Basic credentials for the proxy; empty user: none
  std::optional<BasicAuth> basic;
  std::string bearerToken;                    // sent as "Authorization: Bearer ..."
  std::optional<ClientCertificate> clientCert;
  RedirectPolicy redirect;                    // empty: 3xx answers are returned
  int maxRedirects = 10;
  size_t maxResponseBytes = 64u << 20;        // an answer beyond this is refused
  // Answers whose Content-Encoding is gzip, deflate or compress are decoded
  // (the header stays as received); maxResponseBytes then caps the decoded
  // body too. The caller asks for such answers with its own Accept-Encoding.
  bool decodeContent = false;
};

// Undoes the Content-Encoding named (a list such as "gzip" or "deflate, gzip",
// applied in that order): gzip and x-gzip, deflate (zlib or bare), compress
// and x-compress (LZW), identity. Throws ENetError for a body that does not
// decode or decodes beyond `limit` bytes; answers nothing for a coding it
// does not know, leaving the body to the caller.
std::optional<std::string> DecodeContent(std::string_view contentEncoding, std::string_view body,
                                         size_t limit);

// Percent-encodes a query value: everything but letters, digits and "-._~".
std::string PercentEncode(std::string_view value);

// Sends one request (and the redirects the policy asks for). Throws ENetError
// when no complete HTTP answer arrives (a connection closed inside the header
// block included); any status, 4xx and 5xx included, is returned.
HttpResponse Send(const HttpRequest& request, const HttpOptions& options = {});

// Whether two absolute URLs share scheme, host and port (the scheme's
// default port when none is written; letter case ignored in scheme and host).
// A URL without "://" shares no origin.
bool SameOrigin(std::string_view a, std::string_view b);

// A URL as messages may show it: without its user information (user and
// password) and without its query and fragment, which may carry keys.
std::string UrlForMessage(std::string_view url);

}  // namespace orvex::net
