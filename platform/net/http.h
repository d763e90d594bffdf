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

// A transport failure: no answer came (connect, TLS, time-out, bad URL).
class ENetError : public Exception {
public:
  using Exception::Exception;
};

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
struct ClientCertificate {
  std::string certFile;
  std::string keyFile;
  std::string keyPassword;
  CertificateFormat format = CertificateFormat::Pem;
};

// Decides what to do with a 3xx answer. Returns the next request to send,
// or nothing to hand the 3xx answer back to the caller.
using RedirectPolicy =
    std::function<std::optional<HttpRequest>(const HttpRequest& sent, const HttpResponse& answer)>;

struct HttpOptions {
  std::chrono::milliseconds connectTimeout{10000};
  std::chrono::milliseconds timeout{60000};  // whole exchange, per request
  std::chrono::seconds readTimeout{0};        // no byte for this long ends the exchange; 0: none
  std::string caFile;                         // empty: the system store
  std::string proxy;                          // empty: none (the environment's proxy variables are not used)
  std::optional<BasicAuth> basic;
  std::string bearerToken;                    // sent as "Authorization: Bearer ..."
  std::optional<ClientCertificate> clientCert;
  RedirectPolicy redirect;                    // empty: 3xx answers are returned
  int maxRedirects = 10;
  size_t maxResponseBytes = 64u << 20;        // an answer beyond this is refused
};

// Percent-encodes a query value: everything but letters, digits and "-._~".
std::string PercentEncode(std::string_view value);

// Sends one request (and the redirects the policy asks for). Throws ENetError
// when no HTTP answer arrives; any status, 4xx and 5xx included, is returned.
HttpResponse Send(const HttpRequest& request, const HttpOptions& options = {});

// A URL as messages may show it: without its user information (user and
// password) and without its query and fragment, which may carry keys.
std::string UrlForMessage(std::string_view url);

}  // namespace orvex::net
