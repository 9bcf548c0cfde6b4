#pragma once
// The undo archive of a matrix document: complete earlier states (the matrix,
// both factors and the transformation matrix of the step), stepped through
// back and forth by the two archive commands.
//
// Sharing: after an undo or redo step the document's stores are the very
// objects of the entry at Position. Entries hold shared handles, so that
// dropping an entry never frees what the document still shows, and handing an
// entry back to the document is simply removing it from the lists.
//
// Memory: all archives together hold at most DocumentState::ArchiveBudgetBytes, as
// the allocator counts them: the element blocks, the store objects and their
// shared handles, and the entries of the four lists. Reaching the budget while
// recording is treated exactly like running out of memory: the oldest states
// are thrown away one by one, with the two messages below, until the new state
// fits or the archive is empty.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace zv {

class TMassiv;
class TMatrix;

namespace archivmsg {
inline constexpr const char* DroppingOldest = "Мало памяти!Выбрасываем первую архивную матрицу!";
inline constexpr const char* ArchiveEmpty = "Мало памяти! Архив матрицы пуст!";
}  // namespace archivmsg

// Mode tags of MassList entries.
inline constexpr const char* TagSimilarity = "S";
inline constexpr const char* TagCongruence = "C";
inline constexpr const char* TagPlain = " ";

// What an archived store holds in memory (0 for none): its element block, the
// store object and the shared handle's count, each as the allocator rounds it.
std::int64_t ArchivedBytes(const TMassiv* store);

// Sets the budget that all archives share (DocumentState::ArchiveBudgetBytes, 512
// MiB unless set). A budget below what the archives hold already takes effect
// at the next recording, which throws the oldest states away. The terminal
// tool's option and the desktop program's setting take 0 ... 1 TiB in MiB.
void SetArchiveBudget(std::int64_t bytes);
inline constexpr std::int64_t MaxArchiveBudgetMiB = std::int64_t{1} << 20;

class TArchiv {
 public:
  // The most states one archive holds, so that Position (up to Count) stays a
  // 32-bit count; one more is recorded as when memory runs out: the oldest
  // state goes. Memory, long before this, is what limits an archive.
  static constexpr std::int32_t MaxStates = std::numeric_limits<std::int32_t>::max() - 1;

  // One (text, object) pair of a list.
  struct Item {
    std::string Text;
    std::shared_ptr<TMassiv> Object;
    std::int64_t Bytes = 0;  // ArchivedBytes of Object, counted against the budget
  };

  explicit TArchiv(TMatrix& owner);
  ~TArchiv();  // Clear
  TArchiv(const TArchiv&) = delete;
  TArchiv& operator=(const TArchiv&) = delete;

  std::int32_t Count() const { return static_cast<std::int32_t>(MassList.size()); }
  // Index of the state shown; Count while the live state is not archived.
  std::int32_t Position = 0;
  TMatrix& Owner;

  // Records the owner's current state (copies of the matrix and factors; the
  // transformation matrix itself, which the owner gives up). Drops the redo
  // tail first.
  void Push();
  // Undo (direction < 0) or redo (> 0) one state; 0 does nothing.
  void Step(std::int32_t direction);
  // Removes the last recorded state again when the matrix and both factors
  // still equal it.
  void DropIfUnchanged();
  std::int32_t RedoCount() const;
  // Forgets all recorded states (the one the owner shows stays with it).
  void Clear();
  // Releases the objects of entry index unless it is out of range or the
  // entry at Position.
  void Discard(std::int32_t index);
  // Removes entry index from the four lists (what the owner shares stays
  // with the owner).
  void Delete(std::int32_t index);

  // The four parallel lists, always of equal length.
  std::vector<Item> MassList;   // text: mode tag; a copy of Massiv
  std::vector<Item> LeftList;   // a copy of LeftMass, or none
  std::vector<Item> RightList;  // a copy of RightMass, or none
  std::vector<Item> TrnsfList;  // the owner's TrnsfMass itself, or none

  // The room the four lists take for their entries, counted against the
  // budget besides the items' stores.
  std::int64_t ListBytes() const { return listBytes_; }

  // The step history: Steps[k] says in one line what was done to the state
  // of entry k, leading to the next state (entry k + 1, or the live state
  // when k is the last entry and Position is Count). It runs parallel to the
  // four lists, so every state the archive drops (its redo tail, its oldest
  // states when memory runs out, an unchanged last state) takes its line
  // along. Empty: nothing recorded a description (the last state shown after
  // an undo leads nowhere yet). The lines are short texts, not counted
  // against the budget.
  std::vector<std::string> Steps;
  // Describes the step that leads from the last recorded state to the live
  // state; an operation calls it after its Push. Does nothing while an
  // archived state is shown or nothing is recorded.
  void Describe(std::string text);
  // How many of the oldest states memory pressure threw away since the last
  // Clear: the history numbers its steps on from them.
  std::int64_t DroppedStates() const { return droppedStates_; }
  // Grows with every change of the states, the position or the step lines:
  // a view of the history redraws only when it moved.
  std::uint64_t Revision() const { return revision_; }

 private:
  // One attempt to record; throws std::bad_alloc when memory (or the budget)
  // does not suffice, leaving the lists as they were.
  void Record();
  void Append(Item mass, Item left, Item right, Item trnsf);
  std::string ModeTag() const;
  // Makes room for one more entry in each list (growing them by half, not by
  // one, so that a long run does not copy the lists at every step) and counts
  // the room; when checked, raises std::bad_alloc where the budget does not
  // allow it.
  void ReserveEntry(bool checked);
  // Gives back the room of lists that are empty again.
  void ReleaseLists();

  std::int64_t listBytes_ = 0;
  std::int64_t droppedStates_ = 0;
  std::uint64_t revision_ = 0;
};

}  // namespace zv
