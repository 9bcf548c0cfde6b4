/*
 * Linear searches over small unsorted vectors, where a failed lookup gives -1 or a zero value
 * instead of an error.
 */
#include "Fund/Lists.h"

#include <algorithm>

namespace zv {

void TListik::Remove(std::int32_t v) {
  const auto it = std::find(items_.begin(), items_.end(), v);
  // Later items move down one index: removing 5 from 5, 7, 5 leaves 7, 5.
  if (it != items_.end()) items_.erase(it);
}

std::int32_t TListik::IndexOf(std::int32_t v) const {
  const auto it = std::find(items_.begin(), items_.end(), v);
  return it == items_.end() ? -1 : static_cast<std::int32_t>(it - items_.begin());
}

std::int32_t TListik::Items(std::int32_t i) const {
  // A stored -1 cannot be told from a bad index.
  return i >= 0 && i < Count() ? items_[static_cast<std::size_t>(i)] : -1;
}

std::int32_t TListR::AddReal(Real x) {
  for (std::int32_t k = 0; k < Count(); ++k)
    if (Extended(values_[static_cast<std::size_t>(k)]) == Extended(x)) return k;
  // Appending at the end keeps the indexes given out earlier valid.
  values_.push_back(x);
  return Count() - 1;
}

Real TListR::GetReal(std::int32_t i) const {
  return i >= 0 && i < Count() ? values_[static_cast<std::size_t>(i)] : Real();
}

}  // namespace zv
