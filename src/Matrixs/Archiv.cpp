#include "Matrixs/Archiv.h"

#include <algorithm>
#include <new>

#include "Fund/Desktop.h"
#include "Mass2D/Errors.h"
#include "Mass2D/Massiv.h"
#include "Matrixs/DocumentState.h"
#include "Matrixs/Matrix.h"

namespace zv {

namespace {

// What the allocator takes for a request of n bytes: an 8-byte header, the
// whole rounded up to 16, at least 32 (as glibc's malloc does on 64 bits).
std::int64_t Allocated(std::int64_t n) {
  return std::max<std::int64_t>((n + 8 + 15) / 16 * 16, 32);
}

// The count block of a shared handle made from a unique one: its virtual
// table, the two counts and the pointer.
constexpr std::int64_t kHandleCountBytes = 24;

// Every archive adds what it records and takes off what it releases, so the
// count is the sum of all archives' items (a release counted twice shows as a
// count below that sum, not hidden by a floor).
void Account(std::int64_t delta) { documentState().ArchiveBytesInUse += delta; }

// A copy of a store for the archive. A failed allocation inside the store
// arrives as its "Неверный массив" error; here it only means that memory ran
// out, which the archive handles itself.
std::shared_ptr<TMassiv> CopyOf(const TMassiv* store) {
  if (!store) return nullptr;
  try {
    return store->Clone();
  } catch (const EMatrixError&) {
    MatrixErrorHandled();
    throw std::bad_alloc();
  }
}

// A handle on a store that someone else owns (a view's matrix), so that the
// archive can list it without ever freeing it.
std::shared_ptr<TMassiv> Unowned(TMassiv* store) {
  return std::shared_ptr<TMassiv>(std::shared_ptr<TMassiv>(), store);
}

// Both none, or both there with the same elements.
bool SameStore(const TMassiv* a, const TMassiv* b) { return a == b || (a && b && a->SameAs(*b)); }

void ShowPlain(const char* text) {
  Desktop().ShowMessage(MessageKind::Plain, ApplicationTitle, text);
}

}  // namespace

std::int64_t ArchivedBytes(const TMassiv* store) {
  if (!store) return 0;
  const std::int64_t block = std::int64_t(sizeof(Real)) * store->BlockCount();
  // The copy keeps the store's error bounds too, one double an element.
  const std::int64_t errors =
      store->KeepsErrors() ? Allocated(std::int64_t(sizeof(double)) * store->BlockCount()) : 0;
  // And its exact values with their states.
  const std::int64_t exact =
      (store->KeepsExactValues()
           ? Allocated(std::int64_t(sizeof(TExactValue)) * store->BlockCount())
           : 0) +
      (store->KeepsExact()
           ? Allocated(std::int64_t(sizeof(TMassiv::ExactState)) * store->BlockCount())
           : 0);
  return (block > 0 ? Allocated(block) : 0) + errors + exact + Allocated(sizeof(TMassiv)) +
         Allocated(kHandleCountBytes);
}

void SetArchiveBudget(std::int64_t bytes) {
  documentState().ArchiveBudgetBytes = std::max<std::int64_t>(bytes, 0);
}

TArchiv::TArchiv(TMatrix& owner) : Owner(owner) {}

TArchiv::~TArchiv() { Clear(); }

std::string TArchiv::ModeTag() const {
  if (Owner.SimilarityTransform) return TagSimilarity;
  if (Owner.CongruenceTransform) return TagCongruence;
  return TagPlain;
}

std::int32_t TArchiv::RedoCount() const { return std::max(0, Count() - (Position + 1)); }

void TArchiv::Discard(std::int32_t index) {
  if (index < 0 || index >= Count() || index == Position) return;
  for (auto* list : {&MassList, &LeftList, &RightList, &TrnsfList}) {
    Item& item = (*list)[static_cast<std::size_t>(index)];
    Account(-item.Bytes);
    item.Bytes = 0;
    item.Object.reset();
  }
}

void TArchiv::Delete(std::int32_t index) {
  if (index < 0 || index >= Count()) return;
  for (auto* list : {&MassList, &LeftList, &RightList, &TrnsfList}) {
    Account(-(*list)[static_cast<std::size_t>(index)].Bytes);
    list->erase(list->begin() + index);
  }
  Steps.erase(Steps.begin() + index);
  ++revision_;
}

void TArchiv::Describe(std::string text) {
  if (Count() == 0 || Position != Count()) return;
  Steps.back() = std::move(text);
  ++revision_;
}

void TArchiv::Clear() {
  for (std::int32_t k = 0; k < Count(); ++k) Discard(k);
  for (auto* list : {&MassList, &LeftList, &RightList, &TrnsfList}) {
    for (const Item& item : *list) Account(-item.Bytes);
    list->clear();
  }
  ReleaseLists();
  Position = 0;
  droppedStates_ = 0;
  ++revision_;
}

void TArchiv::ReserveEntry(bool checked) {
  if (MassList.size() < MassList.capacity()) return;  // the four lists grow together
  const std::size_t room = std::max<std::size_t>(8, MassList.size() + MassList.size() / 2);
  const std::int64_t wanted = 4 * Allocated(std::int64_t(sizeof(Item) * room));
  const DocumentState& ctx = documentState();
  if (checked && ctx.ArchiveBytesInUse - listBytes_ + wanted > ctx.ArchiveBudgetBytes)
    throw std::bad_alloc();
  std::int64_t held = 0;
  for (auto* list : {&MassList, &LeftList, &RightList, &TrnsfList}) {
    list->reserve(room);
    held += Allocated(std::int64_t(sizeof(Item) * list->capacity()));
  }
  Steps.reserve(room);
  Account(held - listBytes_);
  listBytes_ = held;
}

void TArchiv::ReleaseLists() {
  for (auto* list : {&MassList, &LeftList, &RightList, &TrnsfList}) std::vector<Item>().swap(*list);
  std::vector<std::string>().swap(Steps);
  Account(-listBytes_);
  listBytes_ = 0;
}

void TArchiv::Append(Item mass, Item left, Item right, Item trnsf) {
  // Room first, so that the four lists grow together or not at all. Room
  // that a recording made is there already; the live state joining the
  // archive at an undo is not refused.
  ReserveEntry(false);
  for (const Item* item : {&mass, &left, &right, &trnsf}) Account(item->Bytes);
  MassList.push_back(std::move(mass));
  LeftList.push_back(std::move(left));
  RightList.push_back(std::move(right));
  TrnsfList.push_back(std::move(trnsf));
  Steps.emplace_back();
  ++revision_;
}

void TArchiv::Record() {
  // A full archive is a full memory.
  if (Count() >= MaxStates) throw std::bad_alloc();
  const TMassiv* mass = Owner.Massiv();
  const std::int64_t needed = ArchivedBytes(mass) + ArchivedBytes(Owner.LeftMass.get()) +
                              ArchivedBytes(Owner.RightMass.get()) +
                              ArchivedBytes(Owner.TrnsfMass.get());
  ReserveEntry(true);
  const DocumentState& ctx = documentState();
  if (ctx.ArchiveBytesInUse + needed > ctx.ArchiveBudgetBytes) throw std::bad_alloc();

  Item massItem{ModeTag(), CopyOf(mass), ArchivedBytes(mass)};
  Item leftItem{"", CopyOf(Owner.LeftMass.get()), ArchivedBytes(Owner.LeftMass.get())};
  Item rightItem{"", CopyOf(Owner.RightMass.get()), ArchivedBytes(Owner.RightMass.get())};
  Item trnsfItem{"", Owner.TrnsfMass, ArchivedBytes(Owner.TrnsfMass.get())};
  Append(std::move(massItem), std::move(leftItem), std::move(rightItem), std::move(trnsfItem));
  // The archive owns the transformation matrix now.
  Owner.TrnsfMass.reset();
}

void TArchiv::Push() {
  // Drop the redo tail; the entry at Position, which the owner shows, goes
  // back to the owner.
  while (Count() > Position) {
    Discard(Count() - 1);
    Delete(Count() - 1);
  }
  Position = Count();
  for (;;) {
    const std::int32_t c = Count();
    try {
      Record();
      ++Position;
      ++revision_;
      return;
    } catch (const std::bad_alloc&) {
    } catch (const EOutOfMemory&) {
    }
    ShowPlain(archivmsg::DroppingOldest);
    if (c == 0) {
      ShowPlain(archivmsg::ArchiveEmpty);
      return;
    }
    Discard(0);
    Delete(0);
    --Position;
    ++droppedStates_;
  }
}

void TArchiv::Step(std::int32_t direction) {
  if (direction == 0) return;
  if (direction < 0 && Position <= 0) return;
  // Redo needs a newer recorded state (also when the live state is shown).
  if (direction > 0 && Position >= Count() - 1) return;
  if (direction < 0 && Position == Count()) {
    // The live state joins the archive as it is, so that it can be redone.
    TMassiv* live = Owner.Massiv();
    std::shared_ptr<TMassiv> handle = Owner.MassivHandle() ? Owner.MassivHandle() : Unowned(live);
    Append({ModeTag(), std::move(handle), ArchivedBytes(live)},
           {"", Owner.LeftMass, ArchivedBytes(Owner.LeftMass.get())},
           {"", Owner.RightMass, ArchivedBytes(Owner.RightMass.get())},
           {"", Owner.TrnsfMass, ArchivedBytes(Owner.TrnsfMass.get())});
  }
  Position += direction > 0 ? 1 : -1;
  ++revision_;

  const auto p = static_cast<std::size_t>(Position);
  const std::string& tag = MassList[p].Text;
  if (tag == TagCongruence)
    Owner.SetCongruence(true);
  else if (tag == TagSimilarity)
    Owner.SetSimilarity(true);
  Owner.SetMassiv(MassList[p].Object);
  Owner.LeftMass = LeftList[p].Object;
  Frame().SetViewStore(Owner.LeftMass.get(), mkLeft);
  Owner.RightMass = RightList[p].Object;
  Frame().SetViewStore(Owner.RightMass.get(), mkRight);
  Owner.TrnsfMass = TrnsfList[p].Object;
  Frame().SetViewStore(Owner.TrnsfMass.get(), mkTrnsf);

  Owner.ClearMarks();
  Owner.RefreshGrid(TGridRefresh::Reshape);
}

void TArchiv::DropIfUnchanged() {
  if (Position < 1 || Count() != Position) return;
  const auto k = static_cast<std::size_t>(Position - 1);
  const TMassiv* last = MassList[k].Object.get();
  const TMassiv* now = Owner.Massiv();
  if (!last || !now || !now->SameAs(*last)) return;
  // The factors too: transposing a matrix equal to its transpose still
  // exchanges them, and that state must stay to be undone.
  if (!SameStore(LeftList[k].Object.get(), Owner.LeftMass.get()) ||
      !SameStore(RightList[k].Object.get(), Owner.RightMass.get()))
    return;
  Discard(Position - 1);
  Delete(Position - 1);
  --Position;
}

}  // namespace zv
