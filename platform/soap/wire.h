#pragma once
// The wire choices of the runtime, in one place. They follow what a WCF
// (DataContractSerializer, basicHttpBinding) service sends and accepts.
//
// - Envelope: SOAP 1.1, "text/xml; charset=utf-8", the SOAPAction header in
//   double quotes.
// - Document style: the body holds one element named after the operation in
//   the port-type namespace; each parameter is a child element of that name
//   in the same namespace. The answer is <op>Response holding <op>Result.
// - Elements of a record are qualified with the record's own namespace; the
//   items of an array with the array's namespace (the item type's, or the
//   serialization-arrays namespace for primitive items). Prefixes are
//   declared on the element whose children first need them: a, b, c, ...
// - Nil: xsi:nil="true" (prefix i) for an absent record, decimal, dateTime or
//   variant. Strings and arrays cannot be nil here: an empty string and an
//   empty array are written as an empty element; a nil one reads as empty.
// - A dateTime or decimal element that may not be nil but holds no object is
//   written as the default WCF writes for the type: 0001-01-01T00:00:00 and 0.
// - Reading: elements are matched by name in any order; an element whose name
//   the record does not declare is skipped, as WCF skips unknown data; a
//   declared element in another namespace is an error.
// - A variant carries its xsi:type (xs:string, xs:int, ...).
// - A byte stream is one base64Binary text with CR LF after every 76
//   characters; the CR goes out as &#xD; so that it survives XML parsing.
// - RPC style (a port type registered without ioDocument): SOAP encoding,
//   the operation element prefixed n: with s:encodingStyle on it, parts and
//   record elements unqualified with their xsi:type (xsd prefix d), arrays as
//   SOAP-ENC:Array with arrayType and items named "item"; an answer's
//   href="#id" references are followed among the Body's children.
// - Message encoding: UTF-8, or ISO-8859-1 where the port type registers it
//   (characters beyond Latin-1 then go out as character references); a port
//   type that registers none speaks UTF-8. An answer is read in the encoding
//   its XML declaration names.
// - Parameters and results registered unqualified go without a namespace, and
//   so do the items of an unqualified array. An unbounded array member is
//   written inline: one element per item, named by its item name, no wrapper.
// - An embedded XML document member is its own element (a reference to a
//   global element, in any namespace): kept as received, with the
//   declarations it uses, and written back unchanged; none held, none written.
// - No DOCTYPE is accepted, so no entity is ever expanded or fetched.
namespace orvex::soap::wire {

inline constexpr const char* kSoapEnvNs = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr const char* kSoapEncNs = "http://schemas.xmlsoap.org/soap/encoding/";
inline constexpr const char* kXsiNs = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr const char* kXsdNs = "http://www.w3.org/2001/XMLSchema";

// Namespace bases the platform's WCF toolchain uses.
inline constexpr const char* kDataContractBase = "http://schemas.datacontract.org/2004/07/";
inline constexpr const char* kSerializationArraysNs = "http://schemas.microsoft.com/2003/10/Serialization/Arrays";
inline constexpr const char* kMessageNs = "http://schemas.microsoft.com/Message";
inline constexpr const char* kDefaultPortTypeNs = "http://tempuri.org/";

inline constexpr const char* kContentType = "text/xml; charset=utf-8";
inline constexpr const char* kNilDateTime = "0001-01-01T00:00:00";
inline constexpr const char* kNilDecimal = "0";

// Limits on an answer, which is outside input.
inline constexpr size_t kMaxDocumentBytes = 64u << 20;
inline constexpr int kMaxDepth = 100;

}  // namespace orvex::soap::wire
