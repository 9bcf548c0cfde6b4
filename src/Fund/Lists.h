#pragma once
// Small lists shared by the documents and the formula language.

#include <cstdint>
#include <vector>

#include "Mass2D/Real.h"

namespace zv {

// List of signed 32-bit integers; the mark lists of a matrix document.
class TListik {
 public:
  void Add(std::int32_t v) { items_.push_back(v); }
  // Removes the first occurrence of v, if any.
  void Remove(std::int32_t v);
  // Index (from 0) of the first occurrence of v, or -1.
  std::int32_t IndexOf(std::int32_t v) const;
  // Item at index i, or -1 outside 0 ... Count - 1.
  std::int32_t Items(std::int32_t i) const;
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  void Clear() { items_.clear(); }
  const std::vector<std::int32_t>& Values() const { return items_; }

  bool operator==(const TListik&) const = default;

 private:
  std::vector<std::int32_t> items_;
};

// List of element reals without duplicates; the constants of a formula.
class TListR {
 public:
  // Index (from 0) of the first value equal to x, compared in extended
  // precision; x is appended only when there is none.
  std::int32_t AddReal(Real x);
  // The value at index i, or 0 outside 0 ... Count - 1.
  Real GetReal(std::int32_t i) const;
  std::int32_t Count() const { return static_cast<std::int32_t>(values_.size()); }

 private:
  std::vector<Real> values_;
};

}  // namespace zv
