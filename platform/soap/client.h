#pragma once
// Calls an operation of a registered port type: builds the SOAP 1.1 request
// from the registrations and the arguments, posts it through platform/net,
// and reads the typed result or raises the service's fault.
#include <memory>
#include <string>

#include "platform/net/http.h"
#include "platform/soap/descriptor.h"
#include "platform/soap/types.h"

namespace orvex::soap {

class RemoteCaller {
public:
  RemoteCaller(const PortTypeDesc& port, std::string url, net::HttpOptions options = {});

  // Index into the port type's operations. Returns the result record, or
  // null when the answer holds none (or holds it nil).
  std::unique_ptr<TRemotable> Call(uint16_t operation, const Arg* args, size_t count);
  // Any result: reads it into the storage of its kind at dest (for a record
  // an Owned<T>); dest is untouched when the answer holds no result. In-out
  // and out parameters are read into their arguments' out storage.
  void CallInto(uint16_t operation, const Arg* args, size_t count, void* dest);

  std::string BuildRequest(uint16_t operation, const Arg* args, size_t count) const;
  std::unique_ptr<TRemotable> ParseResponse(uint16_t operation, const std::string& xml) const;
  void ParseResponseInto(uint16_t operation, const std::string& xml, void* dest) const;
  // The same, and the in-out and out parameters into the out storage of
  // their arguments (one argument per parameter); a part the answer does not
  // hold leaves its storage untouched.
  void ParseResponseInto(uint16_t operation, const std::string& xml, void* dest, const Arg* args,
                         size_t count) const;
  std::string SOAPAction(uint16_t operation) const;

  const std::string& Url() const { return url_; }

private:
  const PortTypeDesc& port_;
  std::string url_;
  net::HttpOptions options_;
};

template <class T>
std::unique_ptr<T> ResultAs(std::unique_ptr<TRemotable> r) {
  return std::unique_ptr<T>(static_cast<T*>(r.release()));
}

// Raises the fault when the text is a SOAP fault envelope; returns otherwise.
void RaiseIfFault(const std::string& xml);

}  // namespace orvex::soap
