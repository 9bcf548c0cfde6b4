/*
 * Encodes tagged values into a growing byte vector and decodes them again, either from bytes in
 * memory or from a file read through a 64 KB buffer. Typed reads take the tag first and then the
 * payload, so they must come in the order of the writes, and a wrong tag ends in EInvalidValue.
 * The reader hands out bytes between cur_ and end_, and Need refills that window from the file or
 * raises the read error. Multi-byte numbers travel with their lowest byte first.
 */
#include "Fund/ObjectStream.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Fund/CodePage.h"
#include "Fund/Text.h"

namespace zv {

namespace {

// Large enough for any single item (a short string is at most 256 bytes).
constexpr std::size_t kFileBuffer = 64 * 1024;

[[noreturn]] void ReadFailed() { throw EStreamError(streammsg::ReadError); }

}  // namespace

// Inserted arguments are not scanned again, so a "%s" inside a file name stays as it is. When the
// arguments run out, further "%s" are copied literally, and surplus arguments are ignored.
std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  auto next = args.begin();
  for (std::size_t k = 0; k < pattern.size(); ++k) {
    if (pattern[k] == '%' && k + 1 < pattern.size() && pattern[k + 1] == 's' &&
        next != args.end()) {
      out += *next++;
      ++k;
    } else {
      out += pattern[k];
    }
  }
  return out;
}

// ---- writer ----

void TStreamWriter::WriteShortString(std::string_view utf8) {
  std::string bytes = Utf8ToCp1251(utf8);
  // The length must fit the one length byte. The cut comes after the conversion, where each
  // character is one byte, so it cannot split a character.
  if (bytes.size() > 255) bytes.resize(255);
  bytes_.push_back(static_cast<std::uint8_t>(bytes.size()));
  WriteRaw(bytes);
}

// The narrowest tag that holds v is chosen: -1 becomes the byte FF under Int8Value, 200 no longer
// fits a signed byte and becomes C8 00 under Int16Value, and 40000 needs Int32Value.
void TStreamWriter::WriteInteger(std::int32_t v) {
  if (v >= -128 && v <= 127) {
    WriteValueType(TValueType::Int8Value);
    bytes_.push_back(static_cast<std::uint8_t>(v));
  } else if (v >= -32768 && v <= 32767) {
    WriteValueType(TValueType::Int16Value);
    const auto u = static_cast<std::uint16_t>(v);
    bytes_.push_back(static_cast<std::uint8_t>(u));
    bytes_.push_back(static_cast<std::uint8_t>(u >> 8));
  } else {
    WriteValueType(TValueType::Int32Value);
    const auto u = static_cast<std::uint32_t>(v);
    for (int k = 0; k < 4; ++k) bytes_.push_back(static_cast<std::uint8_t>(u >> (8 * k)));
  }
}

void TStreamWriter::WriteExtended(long double v) {
  // The ten bytes of the x87 format, as Real.h asserts long double to be.
  std::uint8_t raw[10];
  // Only ten bytes are copied because a long double may occupy more in memory, and its padding
  // must not reach the stream.
  std::memcpy(raw, &v, 10);
  WriteValueType(TValueType::ExtendedValue);
  bytes_.insert(bytes_.end(), raw, raw + 10);
}

void TStreamWriter::WriteExtendedList(std::span<const Real> values) {
  const std::size_t start = bytes_.size();
  // Each value takes 11 bytes, one for the tag and ten for the number. Reserve comes before resize
  // so that many short lists written in turn still get its twofold growth.
  Reserve(values.size() * 11);
  bytes_.resize(start + values.size() * 11);
  std::uint8_t* out = bytes_.data() + start;
  for (const Real x : values) {
    // Every element value is a normal double or zero, so its extended form
    // is its bits moved: the leading bit made explicit, the exponent rebiased.
    out[0] = static_cast<std::uint8_t>(TValueType::ExtendedValue);
    // Zero has no leading bit to make explicit, so it keeps these all-zero fields and is written
    // as ten zero bytes.
    std::uint64_t significand = 0;
    std::uint16_t top = 0;
    if (!x.IsZero()) {
      const auto bits = std::bit_cast<std::uint64_t>(x.AsDouble());
      // The 52 fraction bits move up by 11 to end just below bit 63, which holds the explicit
      // leading one: 1.5 gives C000000000000000 in hex.
      significand = (std::uint64_t{1} << 63) | ((bits & ((std::uint64_t{1} << 52) - 1)) << 11);
      // The double's bias 1023 is exchanged for the extended bias 16383. For -2.0 the stored 1024
      // becomes 16384 (4000 in hex), and with the sign in bit 15 top is C000.
      const auto exponent = static_cast<std::uint16_t>(((bits >> 52) & 0x7FF) - 1023 + 16383);
      top = static_cast<std::uint16_t>(((bits >> 63) << 15) | exponent);
    }
    std::memcpy(out + 1, &significand, 8);
    std::memcpy(out + 9, &top, 2);
    out += 11;
  }
}

void TStreamWriter::WriteString(std::string_view utf8) {
  WriteValueType(TValueType::StringValue);
  WriteShortString(utf8);
}

// The two Boolean names become bare tags without text, and ReadIdent turns them back. The
// comparison is exact, so "true" is written as an ordinary identifier.
void TStreamWriter::WriteIdent(std::string_view ident) {
  if (ident == "False") {
    WriteValueType(TValueType::FalseValue);
  } else if (ident == "True") {
    WriteValueType(TValueType::TrueValue);
  } else {
    WriteValueType(TValueType::IdentValue);
    WriteShortString(ident);
  }
}

void TStreamWriter::WriteSet(std::span<const std::string_view> members) {
  WriteValueType(TValueType::SetValue);
  for (std::string_view m : members) WriteShortString(m);
  // The empty name ends the set, since no count is written. A member must therefore not be empty,
  // or ReadSet would stop there and take the rest for other values.
  WriteShortString("");
}

// ---- reader ----

TStreamReader::TStreamReader(std::span<const std::uint8_t> bytes)
    : begin_(bytes.data()),
      cur_(bytes.data()),
      end_(bytes.data() + bytes.size()),
      size_(bytes.size()) {}

// The window starts empty, so the first read goes through Need. The reader does not close the
// file, which has to stay open as long as reading goes on.
TStreamReader::TStreamReader(std::FILE* file, std::uint64_t size)
    : size_(size), file_(file), buffer_(kFileBuffer) {
  begin_ = cur_ = end_ = buffer_.data();
}

void TStreamReader::Need(std::size_t n) {
  const auto available = static_cast<std::size_t>(end_ - cur_);
  if (available >= n) return;
  // A reader over memory already has all its data in the window, so a shortage there is final.
  if (!file_) ReadFailed();
  // Keep what is left, then fill the rest of the buffer from the file (never
  // past the size the file had when it was opened).
  consumed_ += static_cast<std::uint64_t>(cur_ - begin_);
  // The unread tail may overlap its new place at the front, hence memmove. With 6 bytes left at
  // offset 65530, consumed_ grows by 65530, the 6 bytes move to the front and 65530 are free for
  // reading; Position() stays the same.
  std::memmove(buffer_.data(), cur_, available);
  begin_ = cur_ = buffer_.data();
  end_ = begin_ + available;
  const std::uint64_t left = size_ > consumed_ + available ? size_ - consumed_ - available : 0;
  const std::size_t room = buffer_.size() - available;
  const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(room, left));
  const std::size_t got = want > 0 ? std::fread(buffer_.data() + available, 1, want, file_) : 0;
  end_ += got;
  // A short read is an error only if it leaves less than the caller asked for. Near the end of the
  // file the buffer is normally not full.
  if (available + got < n) ReadFailed();
}

void TStreamReader::ReadInto(void* target, std::size_t n) {
  Need(n);
  std::memcpy(target, cur_, n);
  cur_ += n;
}

void TStreamReader::Skip(std::uint64_t n) {
  // The length is checked against the whole remainder before anything is consumed. The min keeps
  // the unsigned subtraction from wrapping when the position is already past size_.
  if (n > size_ - std::min(size_, Position())) ReadFailed();
  while (n > 0) {
    // A skipped block may be longer than the buffer, so it is passed window by window, refilling
    // whenever one is used up.
    if (cur_ == end_) Need(1);
    const auto step = static_cast<std::size_t>(
        std::min<std::uint64_t>(n, static_cast<std::uint64_t>(end_ - cur_)));
    cur_ += step;
    n -= step;
  }
}

// Fewer than four bytes raise the read error, four other bytes the format error.
void TStreamReader::ReadSignature() {
  char sig[4];
  ReadInto(sig, 4);
  if (std::string_view(sig, 4) != StreamSignature) throw EStreamError(streammsg::InvalidFormat);
}

// The tag is consumed even when it is the wrong one, so after the exception the reader stands
// behind it.
void TStreamReader::ReadListEnd() {
  if (ReadValueType() != TValueType::EndMark) throw EInvalidValue();
}

void TStreamReader::ReadListBegin() {
  if (ReadValueType() != TValueType::ListValue) throw EInvalidValue();
}

std::string TStreamReader::ReadShortString() {
  const std::size_t n = ReadByte();
  // The view below points into the window and holds only until the next Need, so the text is
  // copied out before returning. A length of at most 255 always fits the buffer.
  Need(n);
  const std::string_view bytes(reinterpret_cast<const char*>(cur_), n);
  cur_ += n;
  // Pure ASCII (names and identifiers) needs no conversion.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; }))
    return std::string(bytes);
  return Cp1251ToUtf8(bytes);
}

std::int32_t TStreamReader::ReadInteger() {
  switch (ReadValueType()) {
    case TValueType::Int8Value:
      return static_cast<std::int8_t>(ReadByte());
    case TValueType::Int16Value: {
      std::uint8_t b[2];
      ReadInto(b, 2);
      // The cast to the signed 16-bit type restores the sign: 2C 01 gives 300, FF FF gives -1.
      return static_cast<std::int16_t>(std::uint16_t(b[0] | (b[1] << 8)));
    }
    case TValueType::Int32Value: {
      std::uint8_t b[4];
      ReadInto(b, 4);
      return static_cast<std::int32_t>(std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) |
                                       (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24));
    }
    default:
      throw EInvalidValue();
  }
}

long double TStreamReader::ReadExtended() {
  if (ReadValueType() != TValueType::ExtendedValue) throw EInvalidValue();
  // Only the ten value bytes are read. The initial zero gives the remaining bytes of v a defined
  // content.
  long double v = 0;
  ReadInto(&v, 10);
  return v;
}

void TStreamReader::ReadExtendedList(Real* target, std::size_t count) {
  std::size_t k = 0;
  while (k < count) {
    // Whole values in the window are decoded without a Need for each. A full buffer holds 5957 of
    // them (65527 bytes), and the 9 bytes left over make whole 0, so ReadExtended refills for the
    // next value.
    const auto whole = static_cast<std::size_t>(end_ - cur_) / 11;
    if (whole == 0) {
      // Near the end of the data or of the buffer: one value the careful way,
      // so that a wrong tag is told from missing data.
      target[k++] = Real(ReadExtended());
      continue;
    }
    const std::size_t n = std::min(whole, count - k);
    for (std::size_t t = 0; t < n; ++t) {
      // A wrong tag in mid-list leaves the values before it already stored in target, so after an
      // exception the caller has a partly filled list.
      if (cur_[0] != static_cast<std::uint8_t>(TValueType::ExtendedValue)) throw EInvalidValue();
      target[k++] = Real::FromExtendedBytes(cur_ + 1);
      cur_ += 11;
    }
  }
}

std::string TStreamReader::ReadString() {
  if (ReadValueType() != TValueType::StringValue) throw EInvalidValue();
  return ReadShortString();
}

std::string TStreamReader::ReadIdent() {
  switch (ReadValueType()) {
    case TValueType::IdentValue:
      return ReadShortString();
    case TValueType::FalseValue:
      return "False";
    case TValueType::TrueValue:
      return "True";
    default:
      throw EInvalidValue();
  }
}

// Goes through ReadIdent, so a Boolean stored as an ordinary identifier is accepted as well as the
// two bare tags.
bool TStreamReader::ReadBoolean() {
  const std::string ident = ReadIdent();
  // Identifiers of enumerations are matched without their case.
  if (SameIgnoringAsciiCase(ident, "True")) return true;
  if (SameIgnoringAsciiCase(ident, "False")) return false;
  throw EInvalidValue();
}

std::vector<std::string> TStreamReader::ReadSet() {
  if (ReadValueType() != TValueType::SetValue) throw EInvalidValue();
  std::vector<std::string> members;
  for (;;) {
    std::string name = ReadShortString();
    if (name.empty()) return members;
    members.push_back(std::move(name));
  }
}

void TStreamReader::SkipValue() {
  // Iterative, so that deeply nested lists cannot exhaust the call stack.
  std::uint64_t depth = 0;
  for (;;) {
    const TValueType t = ReadValueType();
    switch (t) {
      case TValueType::ListValue:
        ++depth;
        continue;
      case TValueType::EndMark:
        // An end mark met at depth 0 is itself consumed as the whole value.
        if (depth > 0) --depth;
        if (depth == 0) return;
        continue;
      case TValueType::Int8Value:
        Skip(1);
        break;
      case TValueType::Int16Value:
        Skip(2);
        break;
      case TValueType::Int32Value:
        Skip(4);
        break;
      case TValueType::ExtendedValue:
        Skip(10);
        break;
      case TValueType::StringValue:
      case TValueType::IdentValue:
        // Both kinds carry a short string, whose length byte says how much follows.
        Skip(ReadByte());
        break;
      case TValueType::BytesValue: {
        std::uint8_t b[4];
        ReadInto(b, 4);
        // The length is put together in 64 bits, so a block of 2 GB or more does not turn
        // negative.
        Skip(std::uint64_t(b[0]) | (std::uint64_t(b[1]) << 8) | (std::uint64_t(b[2]) << 16) |
             (std::uint64_t(b[3]) << 24));
        break;
      }
      case TValueType::SetValue:
        for (std::size_t n = ReadByte(); n != 0; n = ReadByte()) Skip(n);
        break;
      default:  // FalseValue, TrueValue and unknown tags: no payload
        break;
    }
    // A plain value outside any list is complete here; inside a list the loop goes on to the next
    // item.
    if (depth == 0) return;
  }
}

}  // namespace zv
