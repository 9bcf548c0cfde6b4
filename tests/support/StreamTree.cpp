/*
 * Turns the bytes of an object stream into a tree of objects and back. ParseStream runs one Parser
 * over the buffer, and its Object and Value recurse for child objects and nested lists, sharing a
 * single read position. EncodeStream walks the tree in the same order through the Encode
 * overloads, appending to one output vector. Parsing keeps the tags as read; the standard form is
 * chosen only while encoding, so a parsed tree can still hold a wider integer than the one written
 * back.
 */
#include "support/StreamTree.h"

#include <stdexcept>

namespace zv::test_support {

namespace {

// Reads go through Byte or Peek, which check the end, so input that is cut short throws instead of
// being read past. The buffer is held by reference and must outlive the parser.
class Parser {
 public:
  explicit Parser(const std::vector<std::uint8_t>& b) : b_(b) {}
  bool AtEnd() const { return p_ >= b_.size(); }
  std::uint8_t Byte() {
    if (p_ >= b_.size()) throw std::runtime_error("truncated");
    return b_[p_++];
  }
  std::uint8_t Peek() const {
    if (p_ >= b_.size()) throw std::runtime_error("truncated");
    return b_[p_];
  }
  // Assembles n bytes, lowest first. With sign set, a top bit of 1 fills the higher bits: the
  // single byte 0xFE gives 254, then -2. n must stay below 8, or the fill would shift by the full
  // 64 bits.
  std::int64_t Little(int n, bool sign) {
    std::uint64_t u = 0;
    for (int k = 0; k < n; ++k) u |= std::uint64_t(Byte()) << (8 * k);
    if (sign && (u >> (8 * n - 1)) & 1) u |= ~std::uint64_t(0) << (8 * n);
    return static_cast<std::int64_t>(u);
  }
  // Grows byte by byte, so a false large length ends in the truncation error rather than in a huge
  // allocation up front.
  std::vector<std::uint8_t> Raw(std::size_t n) {
    std::vector<std::uint8_t> v;
    for (std::size_t k = 0; k < n; ++k) v.push_back(Byte());
    return v;
  }
  std::string Short() {
    const auto raw = Raw(Byte());
    return std::string(raw.begin(), raw.end());
  }
  StreamValue Value() {
    StreamValue v;
    v.tag = Byte();
    switch (v.tag) {
      // Peek leaves a nonzero byte in place because it is the next item's own tag; the closing
      // zero is then consumed.
      case 1:
        while (Peek() != 0) v.items.push_back(Value());
        Byte();
        break;
      case 2:
        v.integer = Little(1, true);
        break;
      case 3:
        v.integer = Little(2, true);
        break;
      case 4:
        v.integer = Little(4, true);
        break;
      case 5:
        // Kept as bytes, with no conversion to a number, so the value is written back unchanged.
        v.raw = Raw(10);
        break;
      case 6:
      case 7:
        v.raw = Raw(Byte());
        break;
      case 8:
      case 9:
        break;
      case 10:
        // The length is read unsigned, so a set top bit does not make it negative.
        v.raw = Raw(static_cast<std::size_t>(Little(4, false)));
        break;
      case 11:
        // The empty string that ends the set is a lone zero length byte, which Short has already
        // consumed.
        for (std::string m = Short(); !m.empty(); m = Short()) v.members.push_back(m);
        break;
      default:
        throw std::runtime_error("unknown tag");
    }
    return v;
  }
  StreamObject Object() {
    StreamObject o;
    o.className = Short();
    o.name = Short();
    while (Peek() != 0) {
      // The name is read in its own statement because the order in which call arguments are
      // evaluated is not fixed.
      std::string name = Short();
      o.records.emplace_back(name, Value());
    }
    Byte();
    while (Peek() != 0) o.children.push_back(Object());
    Byte();
    return o;
  }

 private:
  const std::vector<std::uint8_t>& b_;
  std::size_t p_ = 0;
};

// The length takes one byte, so s may hold at most 255 bytes.
void Short(std::vector<std::uint8_t>& out, const std::string& s) {
  out.push_back(static_cast<std::uint8_t>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}

void Encode(std::vector<std::uint8_t>& out, const StreamValue& v) {
  const std::uint8_t tag = v.tag;
  if (tag >= 2 && tag <= 4) {
    const std::int64_t x = v.integer;
    // The width follows from the value, not from the stored tag: 200 does not fit a signed byte,
    // so it goes out as tag 3 with bytes C8 00.
    const int n = x >= -128 && x <= 127 ? 1 : x >= -32768 && x <= 32767 ? 2 : 4;
    out.push_back(static_cast<std::uint8_t>(n == 1 ? 2 : n == 2 ? 3 : 4));
    for (int k = 0; k < n; ++k)
      out.push_back(static_cast<std::uint8_t>(std::uint64_t(x) >> (8 * k)));
    return;
  }
  if (tag == 7 && (std::string(v.raw.begin(), v.raw.end()) == "False" ||
                   std::string(v.raw.begin(), v.raw.end()) == "True")) {
    // Length tells the two words apart: five letters is False, tag 8; otherwise True, tag 9.
    out.push_back(v.raw.size() == 5 ? 8 : 9);
    return;
  }
  out.push_back(tag);
  switch (tag) {
    case 1:
      for (const auto& item : v.items) Encode(out, item);
      out.push_back(0);
      break;
    case 5:
      out.insert(out.end(), v.raw.begin(), v.raw.end());
      break;
    case 6:
    case 7:
      Short(out, std::string(v.raw.begin(), v.raw.end()));
      break;
    case 10:
      for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v.raw.size() >> (8 * k)));
      out.insert(out.end(), v.raw.begin(), v.raw.end());
      break;
    case 11:
      for (const auto& m : v.members) Short(out, m);
      out.push_back(0);
      break;
    default:
      break;
  }
}

void Encode(std::vector<std::uint8_t>& out, const StreamObject& o) {
  Short(out, o.className);
  Short(out, o.name);
  // Record names and the class names of children must not be empty, since their zero length byte
  // would read as the end of the list.
  for (const auto& [name, value] : o.records) {
    Short(out, name);
    Encode(out, value);
  }
  out.push_back(0);
  for (const auto& child : o.children) Encode(out, child);
  out.push_back(0);
}

}  // namespace

StreamValue StreamValue::Int(std::int64_t v) {
  StreamValue value;
  // Any of the tags 2 to 4 would do here, as Encode picks the width.
  value.tag = 2;
  value.integer = v;
  return value;
}
StreamValue StreamValue::String(const std::string& bytes) {
  StreamValue value;
  value.tag = 6;
  value.raw.assign(bytes.begin(), bytes.end());
  return value;
}
StreamValue StreamValue::Ident(const std::string& bytes) {
  StreamValue value = String(bytes);
  value.tag = 7;
  return value;
}
StreamValue StreamValue::List(std::vector<StreamValue> items) {
  StreamValue value;
  value.tag = 1;
  value.items = std::move(items);
  return value;
}

// The pointer leads into records, so adding or removing records can invalidate it.
StreamValue* StreamObject::Find(const std::string& record) {
  for (auto& [name, value] : records)
    if (name == record) return &value;
  return nullptr;
}

std::vector<std::string> StreamObject::RecordNames() const {
  std::vector<std::string> names;
  for (const auto& r : records) names.push_back(r.first);
  return names;
}

std::vector<StreamObject> ParseStream(const std::vector<std::uint8_t>& bytes) {
  Parser p(bytes);
  std::vector<StreamObject> roots;
  while (!p.AtEnd()) {
    // Each root carries its own signature, while child objects have none.
    const auto sig = p.Raw(4);
    if (std::string(sig.begin(), sig.end()) != "TPF0") throw std::runtime_error("signature");
    roots.push_back(p.Object());
  }
  return roots;
}

std::vector<std::uint8_t> EncodeStream(const std::vector<StreamObject>& roots) {
  std::vector<std::uint8_t> out;
  for (const auto& root : roots) {
    out.insert(out.end(), {'T', 'P', 'F', '0'});
    Encode(out, root);
  }
  return out;
}

}  // namespace zv::test_support
