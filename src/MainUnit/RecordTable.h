#pragma once
// A stored class's records as one table: each row names a record, says when
// the object holds the record's default (a record at its default is left out
// of the file), writes the record's value and reads it back. The writer walks
// the rows in their declared order; the reader takes each record of a file to
// the first row of its name (compared without case, as the format's readers
// do) and skips a record that no row reads, the platform's records and
// unknown ones alike. So the records a class writes and those it reads are
// one list and cannot drift apart.

#include <functional>
#include <string_view>
#include <vector>

#include "Fund/ObjectStream.h"
#include "Fund/Text.h"

namespace zv {

template <class Object>
struct TRecord {
  // The record's name; for a group, the first part of the names of its
  // records ("Massiv" for "Massiv.mRow", "Massiv.nCol", ...).
  std::string_view name;
  // Whether the object holds the record's default; none: always written.
  std::function<bool(const Object&)> isDefault;
  // Writes the value after the record's name (a group writes its records,
  // names and all, given its first part); none: the record is only read.
  std::function<void(TStreamWriter&, const Object&)> write;
  // Reads the value into the object (a group's row gets the rest of the
  // record's name after "name."); none: the record is skipped.
  std::function<void(TStreamReader&, Object&, std::string_view field)> read;
  bool group = false;
};

template <class Object>
using TRecordTable = std::vector<TRecord<Object>>;

// The rest of a record name after "prefix." (the prefix compared without
// case); empty when the name does not start so.
inline std::string_view RecordNameRest(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size() + 1 || name[prefix.size()] != '.' ||
      !SameIgnoringAsciiCase(name.substr(0, prefix.size()), prefix))
    return {};
  return name.substr(prefix.size() + 1);
}

template <class Object>
void WriteRecords(TStreamWriter& w, const TRecordTable<Object>& table, const Object& o) {
  for (const TRecord<Object>& row : table) {
    if (!row.write || (row.isDefault && row.isDefault(o))) continue;
    if (!row.group) w.WritePropName(row.name);
    row.write(w, o);
  }
}

// Reads the value of the record `name` into the object, by the first row of
// that name.
template <class Object>
void ReadRecord(TStreamReader& r, const TRecordTable<Object>& table, Object& o,
                std::string_view name) {
  for (const TRecord<Object>& row : table) {
    std::string_view field;
    if (row.group) {
      field = RecordNameRest(name, row.name);
      if (field.empty()) continue;
    } else if (!SameIgnoringAsciiCase(name, row.name)) {
      continue;
    }
    if (row.read)
      row.read(r, o, field);
    else
      r.SkipValue();
    return;
  }
  r.SkipValue();
}

// A table made of parts (the records every window has, a grid's head, ...).
template <class Object>
TRecordTable<Object> JoinRecords(std::initializer_list<TRecordTable<Object>> parts) {
  TRecordTable<Object> table;
  for (const TRecordTable<Object>& part : parts)
    table.insert(table.end(), part.begin(), part.end());
  return table;
}

}  // namespace zv
