// The numerical procedures and the line kernels on small matrices made from
// the input. The first bytes give the sizes (orders 1 ... 12, sometimes a
// right-hand part); every element then takes a kind from the input: zero, a
// small integer, any bit pattern of the element format, the extremes of its
// range, values near the tolerances, or a copy of the row above, exact or
// slightly changed (repeated and nearly dependent rows). The rest of the input
// is a sequence of line operations, applied in place, with line numbers that
// now and then fall outside the store; the store may keep error bounds and
// exact values as a document's does, and then an element whose exact value
// is 0 must be stored as 0. Errors of the program (a singular
// matrix, an overflow, a zero divisor, a range error) are expected; crashes,
// leaks, hangs and undefined behaviour are not.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Mass2D/Context.h"
#include "Mass2D/Eigen.h"
#include "Mass2D/Errors.h"
#include "Mass2D/LU.h"
#include "Mass2D/LineKernels.h"
#include "Mass2D/Massiv.h"
#include "Mass2D/Norms.h"
#include "Mass2D/Operations.h"
#include "Mass2D/Real.h"

namespace {

using namespace zv;

// The input read byte by byte; past its end every byte reads as 0.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  bool Empty() const { return at_ >= size_; }
  // 1 ... n, now and then 0 or n + 1 (outside every store of order n).
  std::int32_t Line(std::int32_t n) {
    const std::uint8_t b = Next();
    if (b == 0xFF) return n + 1;
    if (b == 0xFE) return 0;
    return std::int32_t(b % n) + 1;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

Real FromPattern(Bytes& in) {
  RealBytes b;
  for (auto& x : b) x = in.Next();
  return Real::FromBytes(b);
}

constexpr Real kLargest = Real::FromBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
constexpr Real kSmallest = Real::FromBytes({0x01, 0x00, 0x00, 0x00, 0x00, 0x00});

Real Element(Bytes& in, const TMassiv& a, std::int32_t i, std::int32_t j) {
  const std::uint8_t kind = in.Next();
  const bool negative = kind & 0x80;
  const auto sign = [&](Extended x) { return negative ? -x : x; };
  switch (kind % 9) {
    case 0:
      return Real();
    case 1:
      return Real(sign(Extended(in.Next() % 16)));
    case 2:
      return FromPattern(in);
    case 3:
      return Real(sign(Extended(kLargest)));
    case 4:
      return Real(sign(Extended(kSmallest)) * Extended(1 + in.Next() % 4));
    case 5:
      return Real(sign(Extended(ZeroTolerance)) * (Extended(in.Next()) / 128));
    case 6:
      return Real(sign(Extended(CancelTolerance)) * (Extended(in.Next()) / 128));
    case 7:  // the element above, unchanged: a repeated row
      return i > 1 ? a.Element(i - 1, j) : Real(1.0L);
    default: {  // the element above, changed in its last places: nearly dependent
      if (i == 1) return Real(sign(1.0L));
      const Extended above = a.Element(i - 1, j);
      try {
        return Real(above + above * (Extended(std::int8_t(in.Next())) * 0x1p-36L));
      } catch (const Exception&) {
        return a.Element(i - 1, j);
      }
    }
  }
}

std::unique_ptr<TMassiv> MakeStore(Bytes& in) {
  const std::int32_t rows = in.Next() % 12 + 1;
  const std::int32_t cols = in.Next() % 12 + 1;
  // Now and then a right-hand part (kept only where the columns allow it).
  const std::uint8_t right = in.Next();
  auto a = std::make_unique<TMassiv>(rows, cols, right < 0xC0 ? 0 : right % 3);
  for (std::int32_t i = 1; i <= rows; ++i)
    for (std::int32_t j = 1; j <= cols; ++j) a->SetElement(i, j, Element(in, *a, i, j));
  return a;
}

// A procedure on its own copy, so that a failure in one leaves the next its
// operand.
template <typename F>
void Guarded(F f) {
  try {
    f();
  } catch (const Exception&) {
  }
}

void Procedures(const TMassiv& a) {
  Guarded([&] { (void)Determinant(a); });
  Guarded([&] { (void)Inverse(a); });
  Guarded([&] { (void)Rank(a); });
  Guarded([&] { (void)Spectrum(a); });
  Guarded([&] { (void)EigenVectors(a); });
  Guarded([&] { (void)Norm1(a); });
  Guarded([&] { (void)NormInf(a); });
  Guarded([&] { (void)NormE(a); });
  Guarded([&] { (void)Norm2(a); });
  Guarded([&] { (void)Cond2(a); });
  Guarded([&] { (void)Multiply(a, *Transpose(a)); });
  Guarded([&] {
    const auto s = SymmetricPart(a);
    (void)Spectrum(*s);
    (void)EigenVectors(*s);
  });
}

// One line operation on A, chosen and placed by the input.
void LineOperation(Bytes& in, TMassiv& A) {
  const std::uint8_t op = in.Next();
  const bool columns = op & 0x80;
  const std::int32_t n = columns ? A.nCol() : A.mRow();
  const std::int32_t across = columns ? A.mRow() : A.nCol();
  const std::int32_t l1 = in.Line(n), l2 = in.Line(n), k = in.Line(across);
  switch (op % 16) {
    case 0:
      return ExchangeLines(A, columns ? LineKind::Columns : LineKind::Rows, l1, l2);
    case 1:
      return columns ? MoveColumn(A, l1, l2) : MoveRow(A, l1, l2);
    case 2: {
      const LineKind kind = columns ? LineKind::Columns : LineKind::Rows;
      const Extended x = GaussRatio(A, kind, l1, l2, k);
      const double e = GaussRatioError(A, kind, l1, l2, k, x);
      const TExactValue xe = -GaussRatioExact(A, kind, l1, l2, k);
      return columns ? AddColumnMultiple(A, l1, l2, -x, e, xe) : AddRowMultiple(A, l1, l2, -x, e, xe);
    }
    case 3: {
      const TGivens g =
          GivensParameters(A, columns ? LineKind::Columns : LineKind::Rows, l1, l2, k);
      return columns ? RotateColumns(A, l1, l2, g.c, g.s) : RotateRows(A, l1, l2, g.c, g.s);
    }
    case 4: {
      // Jacobi rotations act on a symmetric matrix, as the documents use them.
      Symmetrize(A);
      if (!A.IsSquare() || l1 == l2 || A.Element(l2, l1).IsZero()) return;
      const TJacobi t = JacobiParameters(A, l1, l2);
      RotateRows(A, l1, l2, t.c, t.s);
      return RotateColumns(A, l1, l2, t.c, t.s);
    }
    case 5: {
      std::vector<std::int32_t> excluded;
      if (in.Next() & 1) excluded.push_back(in.Line(across));
      const std::int32_t lines = columns ? A.mRow() : A.LeftCount();
      const std::int32_t p = in.Line(lines);
      const auto v =
          HouseholderVector(A, columns ? LineKind::Columns : LineKind::Rows, l1, p, excluded);
      if (columns)
        ReflectRows(*v, A);
      else
        ReflectColumns(*v, A);
      return ZeroEliminated(A, columns ? LineKind::Columns : LineKind::Rows, l1, p, excluded);
    }
    case 6:
      return ScaleLine(A, columns ? LineKind::Columns : LineKind::Rows, l1, Element(in, A, 1, 1));
    case 7:
      return FloorAll(A);
    case 8:
      return Symmetrize(A);
    case 9:
      (void)UnitColumnRow(A, k);
      return;
    case 10: {
      std::int32_t pos = 0;
      (void)SingleNonZero(A, columns ? LineKind::Columns : LineKind::Rows, l1, pos);
      return;
    }
    case 11: {
      TMassiv r(columns ? A.mRow() : 1, columns ? 1 : A.nCol(), 0);
      (void)LineArithmetic(A, r, TLineOperation(in.Next() % 5), l1, l2,
                           columns ? LineKind::Columns : LineKind::Rows);
      return;
    }
    case 12:
      (void)TransposeInPlace(A);
      return;
    case 13: {
      const LineKind kind = columns ? LineKind::Columns : LineKind::Rows;
      const std::int32_t r = columns ? k : l1, c = columns ? l1 : k;
      if (r > A.mRow() || c > A.nCol() || r < 1 || c < 1) return;
      return DivideLine(A, kind, l1, A.Element(r, c), A.ElementError(r, c), k,
                        A.ElementExact(r, c));
    }
    default:
      return Procedures(A);
  }
}

// Where a store keeps exact values, an element whose exact value is 0 is
// stored as 0: the promise the combining steps make.
void CheckExactZeros(const TMassiv& A) {
  if (!A.KeepsExact()) return;
  for (std::int32_t i = 1; i <= A.mRow(); ++i)
    for (std::int32_t j = 1; j <= A.nCol(); ++j) {
      const TExactValue e = A.ElementExact(i, j);
      if (e.IsZero() && !A.Element(i, j).IsZero()) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool once = [] {
    ComputeMachineConstants();
    return true;
  }();
  (void)once;
  context().AbortAfterShow = false;
  Bytes in(data, size);
  const std::unique_ptr<TMassiv> a = MakeStore(in);
  Procedures(*a);
  std::unique_ptr<TMassiv> work = a->Clone();
  // The stores of documents keep error bounds and exact values.
  if (in.Next() & 1) work->KeepErrors();
  // At most some dozens of operations, so an input stays within milliseconds.
  // A failed operation gives the store back what it held before, as a
  // document's step does: a fault may come midway through a line.
  for (int step = 0; step < 48 && !in.Empty(); ++step) {
    std::unique_ptr<TMassiv> before = work->Clone();
    try {
      LineOperation(in, *work);
    } catch (const Exception&) {
      work = std::move(before);
    }
    CheckExactZeros(*work);
  }
  return 0;
}
