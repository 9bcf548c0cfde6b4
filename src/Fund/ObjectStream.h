#pragma once
// The binary object stream of the document files: tagged values, short
// strings, property records and objects, byte for byte as other readers and
// writers of the format expect them.
//
// A value is one tag byte and a payload (TValueType). Integers are written in
// their shortest form and read from any integer tag; identifiers "False" and
// "True" travel as their own tags; texts are short strings in code page 1251
// (UTF-8 inside the program). An object is its class name, its object name,
// its records (name, value) up to an end mark, and its children up to an end
// mark; a root object is preceded by the signature "TPF0".

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Mass2D/Errors.h"
#include "Mass2D/Real.h"

namespace zv {

// Messages of the object stream and of the document files, as the user sees them.
namespace streammsg {
inline constexpr const char* ReadError = "Stream read error";
inline constexpr const char* WriteError = "Stream write error";
inline constexpr const char* InvalidFormat = "Invalid stream format";
inline constexpr const char* ClassNotFound = "Class %s not found";
inline constexpr const char* CannotOpen = "Cannot open file %s";
inline constexpr const char* CannotCreate = "Cannot create file %s";
// Object (its name, or its class when the name is empty), record, cause.
inline constexpr const char* RecordError = "Error reading %s.%s: %s";
inline constexpr const char* InvalidValue = "Invalid property value";
}  // namespace streammsg

// The message with every "%s" replaced by the next argument in turn.
std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string_view> args);

// A value of a tag that the record cannot take, or a list not closed where its
// count ends: the cause of a record error, never shown alone.
class EInvalidValue : public Exception {
 public:
  EInvalidValue() : Exception(streammsg::InvalidValue) {}
};

enum class TValueType : std::uint8_t {
  EndMark = 0,
  ListValue = 1,
  Int8Value = 2,
  Int16Value = 3,
  Int32Value = 4,
  ExtendedValue = 5,
  StringValue = 6,
  IdentValue = 7,
  FalseValue = 8,
  TrueValue = 9,
  BytesValue = 10,
  SetValue = 11,
};

inline constexpr std::string_view StreamSignature = "TPF0";

// Collects the bytes of a stream in memory; the document files write them out
// in one piece.
class TStreamWriter {
 public:
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::vector<std::uint8_t> TakeBytes() { return std::move(bytes_); }

  // Room for n more bytes (growing at least twofold, so that writing many
  // documents one after another copies little).
  void Reserve(std::size_t n) {
    const std::size_t needed = bytes_.size() + n;
    if (bytes_.capacity() < needed) bytes_.reserve(std::max(needed, 2 * bytes_.capacity()));
  }

  void WriteSignature() { WriteRaw(StreamSignature); }
  void WriteValueType(TValueType t) { bytes_.push_back(static_cast<std::uint8_t>(t)); }
  void WriteEndMark() { WriteValueType(TValueType::EndMark); }
  void WriteListBegin() { WriteValueType(TValueType::ListValue); }
  // A short string: length byte and the text in code page 1251, cut after 255 bytes.
  void WriteShortString(std::string_view utf8);

  // Values.
  void WriteInteger(std::int32_t v);
  void WriteExtended(long double v);
  // Element values, each widened exactly to an extended value (the items of
  // a store's element list, without the list's start and end).
  void WriteExtendedList(std::span<const Real> values);
  void WriteString(std::string_view utf8);
  void WriteIdent(std::string_view ident);
  void WriteBoolean(bool v) { WriteValueType(v ? TValueType::TrueValue : TValueType::FalseValue); }
  void WriteSet(std::span<const std::string_view> members);

  // A property record's name (a short string; never empty).
  void WritePropName(std::string_view name) { WriteShortString(name); }

 private:
  void WriteRaw(std::string_view bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
  std::vector<std::uint8_t> bytes_;
};

// Reads a stream from memory or from a file (through a buffer of its own, so
// that no file is ever read into memory whole). Running out of data raises
// "Stream read error"; a typed read of a value of another tag raises
// EInvalidValue.
class TStreamReader {
 public:
  explicit TStreamReader(std::span<const std::uint8_t> bytes);
  // The file is read from its current position on; size is its whole length.
  TStreamReader(std::FILE* file, std::uint64_t size);
  TStreamReader(const TStreamReader&) = delete;
  TStreamReader& operator=(const TStreamReader&) = delete;

  std::uint64_t Position() const { return consumed_ + std::uint64_t(cur_ - begin_); }
  std::uint64_t Size() const { return size_; }
  bool AtEnd() const { return Position() >= size_; }

  // Four bytes that must be "TPF0", else "Invalid stream format".
  void ReadSignature();
  std::uint8_t ReadByte() {
    if (cur_ == end_) Need(1);
    return *cur_++;
  }
  TValueType ReadValueType() { return static_cast<TValueType>(ReadByte()); }
  // The tag of the next value, not consumed.
  TValueType NextValue() {
    if (cur_ == end_) Need(1);
    return static_cast<TValueType>(*cur_);
  }
  // True (and nothing consumed) when an end mark follows.
  bool EndOfList() { return NextValue() == TValueType::EndMark; }
  // Consumes the end mark of a list, a record list or a child list.
  void ReadListEnd();
  std::string ReadShortString();

  // Typed values.
  std::int32_t ReadInteger();
  long double ReadExtended();
  // count extended values, each narrowed into the element format (which may
  // raise EOverflow).
  void ReadExtendedList(Real* target, std::size_t count);
  std::string ReadString();
  // An identifier; FalseValue and TrueValue read as "False" and "True".
  std::string ReadIdent();
  bool ReadBoolean();
  std::vector<std::string> ReadSet();
  // Consumes a list's start.
  void ReadListBegin();

  // Skips one value of any tag by its payload: a list with everything up to
  // its end mark (nested lists included), a set up to its empty name, a byte
  // block by its length. A tag the format does not know has no payload.
  void SkipValue();

 private:
  // Makes at least n (<= the buffer's size) bytes available at cur_.
  void Need(std::size_t n);
  void ReadInto(void* target, std::size_t n);
  void Skip(std::uint64_t n);

  const std::uint8_t* begin_ = nullptr;
  const std::uint8_t* cur_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  std::uint64_t consumed_ = 0;  // bytes before begin_
  std::uint64_t size_ = 0;
  std::FILE* file_ = nullptr;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace zv
