#pragma once
// Descriptions of data contracts, arrays, enumerations and port types. The
// contract generator writes them as static tables; the writer, the reader,
// comparison and release walk them instead of per-class code.
#include <cstddef>
#include <cstdint>

namespace orvex::soap {

class TRemotable;

enum class Kind : uint8_t {
  String,    // std::string (UTF-8)
  Int,       // int32_t
  Long,      // int64_t
  Short,     // int16_t
  UByte,     // uint8_t
  Boolean,   // bool
  Double,    // double
  Decimal,   // std::unique_ptr<TXSDecimal>
  DateTime,  // std::unique_ptr<TXSDateTime>
  Variant,   // orvex::Variant (anyType)
  Enum,      // int32_t-sized enumeration; type: EnumDesc
  Record,    // Owned<T>; type: ClassDesc of T
  Array,     // per item kind (see ArrayDesc); type: ArrayDesc
  Bytes,     // soap::Bytes (base64Binary)
  Xml,       // std::shared_ptr<TXMLDocument>: an embedded XML document
};

// Occurrence and form bits of an element or parameter. 1 and 4 are the
// values the contract registrations carry; the others serve other bindings.
enum : uint8_t {
  kOptional = 1,      // may be absent; written only when its presence flag is set
  kUnbounded = 2,
  kNillable = 4,      // may carry xsi:nil
  kUnqualified = 8,   // written without a namespace
  kReference = 16,
};

struct EnumDesc {
  const char* name;  // the type's own name
  const char* const* values;
  uint16_t count;
};

// A text type registered under an XML name of its own; its values are
// std::string.
struct TextDesc {
  const char* name;
};

struct ClassDesc;

// Storage by item kind: Record -> ObjArrayBase, Enum -> EnumArrayBase,
// Int -> std::vector<int32_t>, String -> std::vector<std::string>,
// Variant -> std::vector<orvex::Variant>, UByte -> soap::Bytes (a byte
// stream, written as one base64Binary text).
struct ArrayDesc {
  const char* name;  // the type's own name
  Kind item;
  const void* itemType;  // ClassDesc* or EnumDesc* for Record / Enum items
};

struct FieldDesc {
  const char* name;     // element name
  Kind kind;
  uint8_t index;        // occurrence bits
  uint32_t offset;      // of the field within the type class
  int32_t flagOffset;   // of the presence flag, -1 when the element has none
  const void* type;     // ClassDesc*, ArrayDesc* or EnumDesc*, by kind
  // An element inherited from a base contract: the type class that declares
  // it, whose namespace qualifies it and whose item name it keeps. Null for
  // the class's own elements. A derived type class lists its base's elements
  // first, then its own.
  const ClassDesc* declaredBy = nullptr;
};

struct ClassDesc {
  const char* name;          // the class's own name
  const ClassDesc* base;     // element class: its type class; type class: null
  const FieldDesc* fields;   // of a type class; an element class uses its base's
  uint16_t count;
  TRemotable* (*create)();

  const ClassDesc& TypeClass() const { return base ? *base : *this; }
};

enum class Direction : uint8_t { In, InOut, Out };

// An operation parameter or its result as the port type declares it. In-out
// parameters are sent and read back from the answer by name; out parameters
// are only read back.
struct ParamDesc {
  const char* name;
  Kind kind;
  const void* type;
  Direction direction = Direction::In;
};

struct OperationDesc {
  const char* name;
  const ParamDesc* params;
  uint16_t count;
  const ClassDesc* result;           // a record result
  Kind resultKind = Kind::Record;    // with result null: the kind of a simple result,
  const void* resultType = nullptr;  // its ArrayDesc or EnumDesc,
  bool noResult = false;             // or an operation that answers nothing
};

struct PortTypeDesc {
  const char* name;
  const char* guid;
  const OperationDesc* operations;
  uint16_t count;
};

// One parameter value handed to an invocation: a pointer to a value of the
// kind's storage type (for Record: a TRemotable*, possibly null). For an
// in-out or out parameter, out is the storage its answer is read into.
struct Arg {
  Kind kind;
  const void* value;
  void* out = nullptr;
};

}  // namespace orvex::soap
