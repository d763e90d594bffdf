/*
 * Sends HTTP requests through libcurl and returns the answer in memory, with failures sorted into
 * kinds. Send runs one SendOnce per hop, under a shared deadline, and asks the caller's redirect
 * callback for the next request. SendOnce uses a fresh curl handle each time, collects headers and
 * body through callbacks, and decodes the body if asked. URLs are stripped of user information and
 * query before they enter an error message.
 */
#include "platform/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

namespace orvex::net {

namespace {

// TooLarge and Redirects do not come from here: SendOnce and Send throw them directly, since curl
// has no code that tells them apart.
NetFailure FailureOf(CURLcode rc) {
  switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return NetFailure::Resolve;
    case CURLE_COULDNT_CONNECT: return NetFailure::Connect;
    case CURLE_OPERATION_TIMEDOUT: return NetFailure::Timeout;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE: return NetFailure::Certificate;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND: return NetFailure::Tls;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_WEIRD_SERVER_REPLY: return NetFailure::Incomplete;
    default: return NetFailure::Other;
  }
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  // The size test comes first because std::equal reads as many characters of b as a has. The
  // lambda takes unsigned char since tolower is undefined for negative values.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// Initialises curl once for the process, even when several threads send their first request
// together.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State shared with OnBody. The overflow flag tells our own stop from a genuine write error, as
// curl reports both with the same code.
struct Sink {
  HttpResponse* response;
  size_t limit;
  bool overflow = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  size_t n = size * count;
  // Tested before the append, so the stored body never exceeds the limit; one of exactly that size
  // is accepted.
  if (sink->response->body.size() + n > sink->limit) {
    sink->overflow = true;
    return 0;  // makes curl stop with a write error
  }
  sink->response->body.append(data, n);
  return n;
}

struct HeaderSink {
  HttpResponse* response;
  bool complete = false;  // the blank line that ends the block was seen
};

// curl calls this once per header line, status line and closing blank line included. Returning
// anything but n would abort the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<HeaderSink*>(user);
  HttpResponse* response = sink->response;
  size_t n = size * count;
  std::string line(data, n);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  if (line.empty()) {
    sink->complete = true;
    return n;
  }
  if (line.rfind("HTTP/", 0) == 0) {
    sink->complete = false;
    response->headers.clear();  // a new answer (100 Continue, proxy) starts over
    // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, so the reason is "Not Found". A
    // status line without a second space gives an empty reason.
    size_t code = line.find(' ');
    size_t text = code == std::string::npos ? std::string::npos : line.find(' ', code + 1);
    response->reason = text == std::string::npos ? std::string() : line.substr(text + 1);
    return n;
  }
  auto colon = line.find(':');
  if (colon != std::string::npos) {
    // Blanks before the value are dropped. Repeated headers stay separate entries, in the order
    // received.
    std::string value = line.substr(colon + 1);
    size_t start = value.find_first_not_of(" \t");
    value = start == std::string::npos ? std::string() : value.substr(start);
    response->headers.push_back({line.substr(0, colon), value});
  }
  return n;
}

// The user information and query of a URL, where a message may carry them.
struct UrlSecrets {
  // Both are views into the URL passed to SecretsOf, which must outlive them.
  std::string_view userInfo, query;
};
UrlSecrets SecretsOf(std::string_view url, size_t& authorityStart, size_t& authorityEnd) {
  UrlSecrets out;
  size_t scheme = url.find("://");
  authorityStart = scheme == std::string_view::npos ? 0 : scheme + 3;
  authorityEnd = url.find_first_of("/?#", authorityStart);
  if (authorityEnd == std::string_view::npos) authorityEnd = url.size();
  // The search runs backwards from the end of the authority, so a password that contains '@' is
  // covered whole, and an '@' in the path does not count.
  size_t at = url.rfind('@', authorityEnd == 0 ? 0 : authorityEnd - 1);
  if (at != std::string_view::npos && at >= authorityStart && at < authorityEnd)
    out.userInfo = url.substr(authorityStart, at - authorityStart);
  // A fragment counts as part of the query, and one without a query is taken as well.
  size_t q = url.find_first_of("?#", authorityEnd);
  if (q != std::string_view::npos) out.query = url.substr(q + 1);
  return out;
}

// curl's own text may quote parts of the URL.
std::string WithoutSecrets(std::string text, std::string_view url) {
  size_t a = 0, b = 0;
  UrlSecrets secrets = SecretsOf(url, a, b);
  for (std::string_view secret : {secrets.userInfo, secrets.query}) {
    if (secret.empty()) continue;
    // The search resumes after the three asterisks; otherwise a secret that is itself "*" would be
    // found in its own replacement for ever.
    for (size_t p = text.find(secret); p != std::string::npos; p = text.find(secret, p + 3))
      text.replace(p, secret.size(), "***");
  }
  return text;
}

bool IsPem(const std::string& data) { return data.find("-----BEGIN") != std::string::npos; }

// curl copies the blobs (CURL_BLOB_COPY), so the request's strings may go.
void SetClientCertificate(CURL* h, const ClientCertificate& cc) {
  const bool p12 = cc.format == CertificateFormat::Pkcs12;
  // Data in memory takes precedence over the file name, for the certificate here and for the key
  // below.
  if (!cc.certData.empty()) {
    curl_blob blob{const_cast<char*>(cc.certData.data()), cc.certData.size(), CURL_BLOB_COPY};
    curl_easy_setopt(h, CURLOPT_SSLCERT_BLOB, &blob);
    curl_easy_setopt(h, CURLOPT_SSLCERTTYPE, p12 ? "P12" : IsPem(cc.certData) ? "PEM" : "DER");
  } else {
    curl_easy_setopt(h, CURLOPT_SSLCERT, cc.certFile.c_str());
    curl_easy_setopt(h, CURLOPT_SSLCERTTYPE, p12 ? "P12" : "PEM");
  }
  // A PKCS#12 container holds the private key too, so it needs only its password and no separate
  // key option.
  if (p12) {
    curl_easy_setopt(h, CURLOPT_KEYPASSWD, cc.keyPassword.c_str());
    return;
  }
  if (!cc.keyData.empty()) {
    curl_blob blob{const_cast<char*>(cc.keyData.data()), cc.keyData.size(), CURL_BLOB_COPY};
    curl_easy_setopt(h, CURLOPT_SSLKEY_BLOB, &blob);
    curl_easy_setopt(h, CURLOPT_SSLKEYTYPE, IsPem(cc.keyData) ? "PEM" : "DER");
  } else {
    curl_easy_setopt(h, CURLOPT_SSLKEY, cc.keyFile.c_str());
    curl_easy_setopt(h, CURLOPT_SSLKEYTYPE, "PEM");
  }
  if (!cc.keyPassword.empty()) curl_easy_setopt(h, CURLOPT_KEYPASSWD, cc.keyPassword.c_str());
}

// Performs a single exchange and returns any complete answer, whatever its status; exceptions are
// for transfers that failed.
HttpResponse SendOnce(const HttpRequest& request, const HttpOptions& options) {
  GlobalInit();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw ENetError("HTTP: cannot create a transfer");
  CURL* h = curl.get();
  HttpResponse response;
  Sink sink{&response, options.maxResponseBytes};
  HeaderSink headerSink{&response};
  char error[CURL_ERROR_SIZE] = {0};

  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
  // Keeps curl from using signals for its time-outs, which is unsuitable in a program with several
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // Redirects are left to Send, which lets the caller decide on each one.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  // Set even when empty, because curl then ignores the proxy environment variables.
  curl_easy_setopt(h, CURLOPT_PROXY, options.proxy.c_str());
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
  // Bounds silence rather than the whole transfer: curl gives up when the speed stays below one
  // byte per second for this period.
  if (options.readTimeout.count() > 0) {
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.readTimeout.count()));
  }
  // The first option checks the certificate chain, the second that the certificate matches the
  // host name.
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, options.caFile.c_str());
  if (options.clientCert) SetClientCertificate(h, *options.clientCert);
  if (!options.proxy.empty() && !options.proxyUser.empty()) {
    curl_easy_setopt(h, CURLOPT_PROXYAUTH, CURLAUTH_BASIC);
    curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, options.proxyUser.c_str());
    curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, options.proxyPassword.c_str());
  }
  if (options.basic) {
    curl_easy_setopt(h, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    curl_easy_setopt(h, CURLOPT_USERNAME, options.basic->user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, options.basic->password.c_str());
  }

  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> list(nullptr, curl_slist_free_all);
  auto add = [&](const std::string& line) {
    // Appending returns the head of the list, normally the same pointer as before. Ownership is
    // released first because reset would otherwise free the list it is about to hold. If the
    // append fails, the old list is still owned and gets freed.
    curl_slist* next = curl_slist_append(list.get(), line.c_str());
    if (!next) throw ENetError("HTTP: out of memory for headers");
    list.release();
    list.reset(next);
  };
  for (const auto& hd : request.headers) {
    // A CR or LF would start another header line, and a colon in the name would move the boundary
    // between name and value.
    if (hd.name.find_first_of("\r\n:") != std::string::npos ||
        hd.value.find_first_of("\r\n") != std::string::npos)
      throw ENetError("HTTP: invalid header " + hd.name);
    // curl reads "Name:" as an order to leave the header out; "Name;" is its way to send one with
    // an empty value.
    add(hd.value.empty() ? hd.name + ";" : hd.name + ": " + hd.value);
  }
  if (!options.bearerToken.empty()) {
    if (options.bearerToken.find_first_of("\r\n") != std::string::npos)
      throw ENetError("HTTP: invalid bearer token");
    add("Authorization: Bearer " + options.bearerToken);
  }
  add("Expect:");  // no 100-continue round trip for small bodies
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, list.get());

  if (request.method == "GET") {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else if (request.method == "HEAD") {
    // Tells curl not to wait for a body, which an answer to HEAD lacks even when it states a
    // length.
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  // These three methods set the body even when it is empty, so that a length of 0 is sent.
  if (!request.body.empty() || request.method == "POST" || request.method == "PUT" ||
      request.method == "PATCH") {
    // curl keeps this pointer without copying, so the request must live until the transfer ends.
    // The explicit size lets the body contain zero bytes.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &headerSink);

  CURLcode rc = curl_easy_perform(h);
  // Must precede the test of rc: the stopped transfer also fails with a write error, which
  // FailureOf would report as Other.
  if (sink.overflow)
    throw ENetError("HTTP: answer larger than " + std::to_string(sink.limit) + " bytes", NetFailure::TooLarge);
  if (rc != CURLE_OK) {
    // The buffer holds the more detailed text but may be empty, in which case the general text for
    // the code is used.
    std::string text = error[0] ? error : curl_easy_strerror(rc);
    text = WithoutSecrets(WithoutSecrets(text, request.url), options.proxy);
    throw ENetError("HTTP " + request.method + " " + UrlForMessage(request.url) + ": " + text, FailureOf(rc));
  }
  // curl takes a connection closed inside the header block for an empty
  // "200 OK"; no complete answer came.
  if (!headerSink.complete)
    throw ENetError("HTTP " + request.method + " " + UrlForMessage(request.url) +
                    ": connection closed before the answer's headers ended");
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
  response.url = request.url;
  if (options.decodeContent) {
    // An answer with a coding that DecodeContent does not know keeps its body as received. The
    // size limit applies again to the decoded bytes.
    if (std::optional<std::string> coding = response.HeaderValue("Content-Encoding")) {
      if (std::optional<std::string> decoded = DecodeContent(*coding, response.body, options.maxResponseBytes))
        response.body = std::move(*decoded);
    }
  }
  return response;
}

}  // namespace

// Works on bytes, so a UTF-8 "é" becomes %C3%A9. A slash is encoded too, as %2F: pass single
// components, not whole URLs.
std::string PercentEncode(std::string_view value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Returns the first match when a header occurs more than once.
std::optional<std::string> HttpResponse::HeaderValue(const std::string& name) const {
  for (const auto& h : headers)
    if (EqualNoCase(h.name, name)) return h.value;
  return std::nullopt;
}

namespace {

struct Origin {
  std::string scheme, host, port;
  bool operator==(const Origin&) const = default;
};

std::optional<Origin> OriginOf(std::string_view url) {
  const size_t sep = url.find("://");
  if (sep == std::string_view::npos) return std::nullopt;
  auto lower = [](std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  Origin o;
  o.scheme = lower(url.substr(0, sep));
  const size_t end = url.find_first_of("/?#", sep + 3);
  std::string_view authority = url.substr(sep + 3, end == std::string_view::npos ? std::string_view::npos : end - sep - 3);
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  const size_t colon = authority.rfind(':');
  // In "[::1]" the last colon is inside the brackets and has a ']' after it, so it does not
  // introduce a port; in "[::1]:8080" it does.
  if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    o.host = lower(authority.substr(0, colon));
    o.port = std::string(authority.substr(colon + 1));
  } else {
    o.host = lower(authority);
  }
  if (o.port.empty()) o.port = o.scheme == "https" ? "443" : "80";
  return o;
}

}  // namespace

// False when either URL lacks a scheme, even if the two strings are identical.
bool SameOrigin(std::string_view a, std::string_view b) {
  std::optional<Origin> x = OriginOf(a), y = OriginOf(b);
  return x && y && *x == *y;
}

std::string UrlForMessage(std::string_view url) {
  size_t authorityStart = 0, authorityEnd = 0;
  UrlSecrets secrets = SecretsOf(url, authorityStart, authorityEnd);
  size_t host = secrets.userInfo.empty() ? authorityStart : authorityStart + secrets.userInfo.size() + 1;
  // find_first_of answers npos, the largest size_t, when nothing is found, so min then picks the
  // end of the URL.
  size_t end = std::min(url.find_first_of("?#", authorityEnd), url.size());
  return std::string(url.substr(0, authorityStart)) + std::string(url.substr(host, end - host));
}

HttpResponse Send(const HttpRequest& request, const HttpOptions& options) {
  // One deadline for the whole operation: each redirect gets what is left.
  using Clock = std::chrono::steady_clock;
  // A time-out of zero means no limit, and the deadline is then not consulted.
  const bool bounded = options.timeout.count() > 0;
  const Clock::time_point deadline = Clock::now() + options.timeout;
  HttpOptions hopOptions = options;
  HttpRequest current = request;
  for (int hop = 0;; ++hop) {
    if (bounded && hop > 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0)  // curl would read a zero time-out as none
        throw ENetError("HTTP " + current.method + " " + UrlForMessage(current.url) +
                        ": operation timed out across redirects");
      hopOptions.timeout = left;
      // Connecting may not take longer than what is left of the whole; with no connect time-out of
      // its own it gets all of that.
      hopOptions.connectTimeout =
          options.connectTimeout.count() > 0 ? std::min(options.connectTimeout, left) : left;
    }
    HttpResponse response = SendOnce(current, hopOptions);
    // Every 3xx status reaches the callback, 304 included; if it returns no request, the answer
    // goes back to the caller as it is.
    if (response.status < 300 || response.status >= 400 || !options.redirect) return response;
    std::optional<HttpRequest> next = options.redirect(current, response);
    if (!next) return response;
    // With maxRedirects at 5, hops 0 to 5 may be sent, six requests in all; a further redirect
    // that the callback accepts throws.
    if (hop >= options.maxRedirects) throw ENetError("HTTP: too many redirects from " + UrlForMessage(request.url), NetFailure::Redirects);
    current = std::move(*next);
  }
}

// Gives a short Portuguese cause for the user from the failure kind alone, without the technical
// text of the exception.
std::string CausaDaFalha(const ENetError& e) {
  switch (e.Kind()) {
    case NetFailure::Resolve: return "servidor não encontrado (endereço desconhecido)";
    case NetFailure::Connect: return "o servidor recusou a conexão ou não está acessível";
    case NetFailure::Timeout: return "o servidor não respondeu no tempo limite";
    case NetFailure::Certificate: return "o certificado do servidor foi recusado (não confiável ou de outro endereço)";
    case NetFailure::Tls: return "falha na conexão segura (TLS) com o servidor";
    case NetFailure::TooLarge: return "a resposta do servidor passou do tamanho aceito";
    case NetFailure::Redirects: return "o servidor redirecionou a consulta vezes demais";
    case NetFailure::Incomplete: return "o servidor encerrou a conexão sem uma resposta completa";
    case NetFailure::Other: break;
  }
  return "falha de comunicação com o servidor";
}

}  // namespace orvex::net
