#pragma once
// An object stream taken apart into objects, records and values, and put
// together again in the format's standard form (shortest integers, False and
// True as their own tags). Written from the format's description alone, apart
// from the program's reader and writer, so that the tests can check the
// program's files against it: a file the program writes must come back from
// Encode(Parse(bytes)) byte for byte, and a test can build or damage files
// record by record.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/FileText.h"

namespace zv::test_support {

struct StreamValue {
  std::uint8_t tag = 0;
  std::int64_t integer = 0;          // tags 2, 3, 4
  std::vector<std::uint8_t> raw;     // tag 5 (10 bytes), 6 and 7 (the bytes), 10 (the block)
  std::vector<StreamValue> items;    // tag 1
  std::vector<std::string> members;  // tag 11

  static StreamValue Int(std::int64_t v);
  static StreamValue String(const std::string& bytes);
  static StreamValue Ident(const std::string& bytes);
  static StreamValue List(std::vector<StreamValue> items);
};

struct StreamObject {
  std::string className;
  std::string name;
  std::vector<std::pair<std::string, StreamValue>> records;
  std::vector<StreamObject> children;

  // The value of the first record of that name, or nullptr.
  StreamValue* Find(const std::string& record);
  std::vector<std::string> RecordNames() const;
};

// The root objects of a file; throws std::runtime_error on anything that is
// not the format.
std::vector<StreamObject> ParseStream(const std::vector<std::uint8_t>& bytes);
// The standard form of the root objects.
std::vector<std::uint8_t> EncodeStream(const std::vector<StreamObject>& roots);

}  // namespace zv::test_support
