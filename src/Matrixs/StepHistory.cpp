#include "Matrixs/StepHistory.h"

#include "Matrixs/Archiv.h"
#include "Matrixs/Matrix.h"
#include "Matrixs/StepText.h"

namespace zv {

THistory History(const TMatrix& d) {
  THistory h;
  const TArchiv* a = d.Archive.get();
  if (!a) {
    h.States.push_back({d.Massiv(), ""});
    return h;
  }
  h.Dropped = a->DroppedStates();
  h.Current = a->Position;
  for (std::int32_t k = 0; k < a->Count(); ++k) {
    std::string step;
    if (k > 0) {
      step = a->Steps[static_cast<std::size_t>(k - 1)];
      if (step.empty()) step = steptext::Undescribed;
    }
    h.States.push_back({a->MassList[static_cast<std::size_t>(k)].Object.get(), std::move(step)});
  }
  if (a->Position == a->Count()) {
    std::string step;
    if (a->Count() > 0) {
      step = a->Steps.back();
      if (step.empty()) step = steptext::Undescribed;
    }
    h.States.push_back({d.Massiv(), std::move(step)});
  }
  return h;
}

std::string HistoryLine(const THistory& h, std::int32_t k) {
  const std::string number = std::to_string(h.Dropped + k) + ". ";
  if (k > 0) return number + h.States[static_cast<std::size_t>(k)].Step;
  // The first state left after memory pressure threw the older ones away:
  // the step that led to it went with them.
  return number + (h.Dropped > 0 ? steptext::StepDropped : steptext::Start);
}

bool HistoryMovable(const TMatrix& d) { return d.Archive && !d.EditMode(); }

bool GoToHistoryState(TMatrix& d, std::int32_t k) {
  if (!HistoryMovable(d)) return false;
  TArchiv& a = *d.Archive;
  const std::int32_t last = a.Position == a.Count() ? a.Count() : a.Count() - 1;
  if (k < 0 || k > last) return false;
  // The live state is the last one; from it, the first undo archives it.
  while (a.Position > k) a.Step(-1);
  while (a.Position < k) a.Step(1);
  return true;
}

}  // namespace zv
