#include "Fund/NumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "Fund/NumberTextWord.h"

namespace zv {
namespace {

using U128 = unsigned __int128;

// No text grows beyond this; it also bounds the decimals of a fixed text.
constexpr int kMaxText = 255;
// Room for any fixed text below 10^36 with kMaxText decimals, and more.
constexpr int kBuffer = 320;

// A finite value split as |x| = m * 2^e with m odd, or m = 0 for zero.
struct Binary {
  std::uint64_t m = 0;
  int e = 0;
  bool negative = false;  // only for nonzero values: -0 is written like 0
};

Binary Stripped(std::uint64_t m, int e, bool negative) {
  if (m == 0) return {};
  const int zeros = std::countr_zero(m);
  return {m >> zeros, e + zeros, negative};
}

Binary FromExtended(Extended x) {
  // The x87 layout: 64-bit significand with an explicit leading bit, then 15
  // exponent bits (bias 16383) and the sign; subnormals use the exponent of 1.
  std::uint64_t significand;
  std::uint16_t signExponent;
  std::memcpy(&significand, &x, 8);
  std::memcpy(&signExponent, reinterpret_cast<const char*>(&x) + 8, 2);
  const int biased = signExponent & 0x7FFF;
  return Stripped(significand, std::max(biased, 1) - 16383 - 63, (signExponent >> 15) != 0);
}

Binary FromDouble(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased != 0) fraction |= std::uint64_t{1} << 52;
  return Stripped(fraction, std::max(biased, 1) - 1075, (bits >> 63) != 0);
}

// Powers of five that fit 64 bits, and powers of ten that fit 128 bits.
constexpr int kPow5Count = 28;
constexpr auto kPow5 = [] {
  std::array<std::uint64_t, kPow5Count> p{};
  p[0] = 1;
  for (int i = 1; i < kPow5Count; ++i) p[i] = p[i - 1] * 5;
  return p;
}();
constexpr auto kPow10 = [] {
  std::array<U128, 39> p{};
  p[0] = 1;
  for (int i = 1; i < 39; ++i) p[i] = p[i - 1] * 10;
  return p;
}();
constexpr std::uint32_t kPow5Chunk = 1220703125;  // 5^13, the largest that fits 32 bits
constexpr int kChunkExponent = 13;

int BitLength(std::uint64_t v) { return 64 - std::countl_zero(v); }
int BitLength(U128 v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  return high != 0 ? 64 + BitLength(high) : BitLength(static_cast<std::uint64_t>(v));
}

int DigitCount(U128 v) {
  int count = 1;
  while (count < 39 && v >= kPow10[count]) ++count;
  return count;
}

// Unsigned integer of fixed capacity for the values whose digits do not come
// out of 128-bit arithmetic: the largest needed (exponent texts of extreme
// extended values) has about 11,600 bits.
class BigNat {
 public:
  void Assign(std::uint64_t v) {
    limbs_[0] = static_cast<std::uint32_t>(v);
    limbs_[1] = static_cast<std::uint32_t>(v >> 32);
    size_ = 2;
    Trim();
  }

  void Multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t p = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(p);
      carry = p >> 32;
    }
    if (carry != 0) Append(static_cast<std::uint32_t>(carry));
  }

  // Divides with the quotient rounded down; gives the remainder.
  std::uint32_t Divide(std::uint32_t divisor) {
    std::uint64_t rest = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      const std::uint64_t current = (rest << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(current / divisor);
      rest = current % divisor;
    }
    Trim();
    return static_cast<std::uint32_t>(rest);
  }

  void ShiftLeft(int bits) {
    if (size_ == 0 || bits == 0) return;
    const int whole = bits / 32;
    const int rest = bits % 32;
    if (rest != 0) {
      Append(0);
      for (int i = size_ - 1; i > 0; --i) {
        limbs_[i] = (limbs_[i] << rest) | (limbs_[i - 1] >> (32 - rest));
      }
      limbs_[0] <<= rest;
    }
    if (whole != 0) {
      Reserve(size_ + whole);
      std::memmove(limbs_ + whole, limbs_, sizeof(std::uint32_t) * size_);
      std::memset(limbs_, 0, sizeof(std::uint32_t) * whole);
      size_ += whole;
    }
    Trim();
  }

  // Shifts with the result rounded down.
  void ShiftRight(int bits) {
    const int whole = bits / 32;
    const int rest = bits % 32;
    if (whole >= size_) {
      size_ = 0;
      return;
    }
    std::memmove(limbs_, limbs_ + whole, sizeof(std::uint32_t) * (size_ - whole));
    size_ -= whole;
    if (rest != 0) {
      for (int i = 0; i + 1 < size_; ++i) {
        limbs_[i] = (limbs_[i] >> rest) | (limbs_[i + 1] << (32 - rest));
      }
      limbs_[size_ - 1] >>= rest;
    }
    Trim();
  }

  void AddOne() {
    for (int i = 0; i < size_; ++i) {
      if (++limbs_[i] != 0) return;
    }
    Append(1);
  }

  bool FitsU128() const { return size_ <= 4; }
  U128 ToU128() const {
    U128 v = 0;
    for (int i = size_ - 1; i >= 0; --i) v = (v << 32) | limbs_[i];
    return v;
  }

  // Writes the decimal digits, most significant first ("0" for zero), at most
  // capacity of them (the leading ones); consumes the value. Gives the count.
  int TakeDecimal(char* out, int capacity) {
    std::array<std::uint32_t, kLimbs * 32 / 29 + 2> groups;  // nine digits each
    int count = 0;
    while (size_ > 0) groups[count++] = Divide(1000000000);
    int n = 0;
    auto put = [&](char c) {
      if (n < capacity) out[n] = c;
      ++n;
    };
    if (count == 0) put('0');
    for (int g = count - 1; g >= 0; --g) {
      char nine[9];
      std::uint32_t v = groups[g];
      for (int k = 8; k >= 0; --k, v /= 10) nine[k] = static_cast<char>('0' + v % 10);
      int k = 0;
      if (g == count - 1) {
        while (k < 8 && nine[k] == '0') ++k;
      }
      for (; k < 9; ++k) put(nine[k]);
    }
    return std::min(n, capacity);
  }

 private:
  static constexpr int kLimbs = 400;

  void Reserve(int size) {
    // The callers stay within the capacity by construction; refusing here keeps
    // a mistake from writing outside the object.
    if (size > kLimbs) std::abort();
  }
  void Append(std::uint32_t limb) {
    Reserve(size_ + 1);
    limbs_[size_++] = limb;
  }
  void Trim() {
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
  }

  std::uint32_t limbs_[kLimbs];
  int size_ = 0;
};

// 5^k for k < kPow5LimbCount in three 64-bit limbs, the lowest first.
constexpr int kPow5LimbCount = 64;
constexpr auto kPow5Limbs = [] {
  std::array<std::array<std::uint64_t, 3>, kPow5LimbCount> p{};
  p[0] = {1, 0, 0};
  for (int i = 1; i < kPow5LimbCount; ++i) {
    U128 carry = 0;
    for (int l = 0; l < 3; ++l) {
      const U128 v = U128{p[i - 1][l]} * 5 + carry;
      p[i][l] = static_cast<std::uint64_t>(v);
      carry = v >> 64;
    }
  }
  return p;
}();

// floor(2 * |x| * 10^k) for 0 <= k < kPow5LimbCount and m > 0, exactly: the
// product m * 5^k takes at most four limbs, and the power of two is a shift.
// False when the result leaves 128 bits.
bool FloorTwiceByLimbs(const Binary& b, int k, U128& out) {
  const auto& f = kPow5Limbs[static_cast<std::size_t>(k)];
  std::uint64_t p[8] = {};
  U128 acc = U128{b.m} * f[0];
  p[0] = static_cast<std::uint64_t>(acc);
  acc = (acc >> 64) + U128{b.m} * f[1];
  p[1] = static_cast<std::uint64_t>(acc);
  acc = (acc >> 64) + U128{b.m} * f[2];
  p[2] = static_cast<std::uint64_t>(acc);
  p[3] = static_cast<std::uint64_t>(acc >> 64);
  const int t = b.e + k + 1;  // the power of two besides m * 5^k
  if (t >= 0) {
    const U128 low = (U128{p[1]} << 64) | p[0];
    if (p[2] != 0 || p[3] != 0 || BitLength(low) + t > 128) return false;
    out = low << t;
    return true;
  }
  const int shift = -t;
  if (shift >= 256) {
    out = 0;
    return true;
  }
  // Bits shift ... shift + 127 of the product, and nothing above them.
  const int q = shift / 64;
  const int r = shift % 64;
  std::uint64_t lo, hi, above;
  if (r == 0) {
    lo = p[q];
    hi = p[q + 1];
    above = p[q + 2] | p[q + 3];
  } else {
    lo = (p[q] >> r) | (p[q + 1] << (64 - r));
    hi = (p[q + 1] >> r) | (p[q + 2] << (64 - r));
    above = (p[q + 2] >> r) | p[q + 3];
  }
  if (above != 0) return false;
  out = (U128{hi} << 64) | lo;
  return true;
}

// floor(2 * |x| * 10^k) from 128-bit arithmetic, when the factors allow it.
// Half-away rounding of |x| * 10^k is then (that + 1) div 2.
bool FastFloorTwice(const Binary& b, int k, U128& out) {
  if (b.m == 0) {
    out = 0;
    return true;
  }
  // From k = 64 on, m * 5^k alone exceeds 2^148: no 128-bit product holds it.
  if (k >= 0) return k < kPow5LimbCount && FloorTwiceByLimbs(b, k, out);
  const int t = b.e + k + 1;  // the power of two besides m * 5^k
  if (-k > 2 * (kPow5Count - 1)) return false;
  U128 a;
  if (t >= 0) {
    if (BitLength(b.m) + t > 128) return false;
    a = U128{b.m} << t;
  } else {
    a = -t >= 64 ? 0 : b.m >> -t;
  }
  // Rounding down after each factor gives the floor of the whole.
  for (int i = -k; i > 0; i -= kPow5Count - 1) a /= kPow5[std::min(i, kPow5Count - 1)];
  out = a;
  return true;
}

// The same exactly for any k; every step rounds down, and rounding down after
// each factor gives the floor of the whole.
void SlowFloorTwice(const Binary& b, int k, BigNat& a) {
  a.Assign(b.m);
  for (int i = k; i > 0; i -= kChunkExponent) {
    a.Multiply(i >= kChunkExponent ? kPow5Chunk : static_cast<std::uint32_t>(kPow5[i]));
  }
  const int t = b.e + k + 1;
  if (t > 0) a.ShiftLeft(t);
  if (t < 0) a.ShiftRight(-t);
  for (int i = -k; i > 0; i -= kChunkExponent) {
    a.Divide(i >= kChunkExponent ? kPow5Chunk : static_cast<std::uint32_t>(kPow5[i]));
  }
}

// floor(2 * |x| * 10^k) when it fits 128 bits.
bool FloorTwiceSmall(const Binary& b, int k, U128& out) {
  if (FastFloorTwice(b, k, out)) return true;
  BigNat a;
  SlowFloorTwice(b, k, a);
  if (!a.FitsU128()) return false;
  out = a.ToU128();
  return true;
}

int WriteDigits(std::uint64_t v, char* out) {
  char tmp[20];
  int n = 0;
  do {
    tmp[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  for (int i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
  return n;
}

int WriteDigits(U128 v, char* out) {
  if (v >> 64 == 0) return WriteDigits(static_cast<std::uint64_t>(v), out);
  constexpr std::uint64_t kSplit = 10000000000000000000ULL;  // 10^19
  const int n = WriteDigits(v / kSplit, out);
  char low[20];
  const int m = WriteDigits(static_cast<std::uint64_t>(v % kSplit), low);
  std::memset(out + n, '0', 19 - m);
  std::memcpy(out + n + 19 - m, low, m);
  return n + 19;
}

// Digits of |x| * 10^k rounded half away from zero to an integer.
int RoundedDigits(const Binary& b, int k, char* out, int capacity) {
  U128 f2;
  if (FastFloorTwice(b, k, f2)) return WriteDigits((f2 >> 1) + (f2 & 1), out);
  BigNat a;
  SlowFloorTwice(b, k, a);
  a.AddOne();
  a.ShiftRight(1);
  return a.TakeDecimal(out, capacity);
}

// The n significant digits of |x| (m > 0) rounded half away from zero, as an
// integer of n digits, and the decimal exponent X of the first one.
std::uint64_t ExponentDigits(const Binary& b, int n, int& X) {
  const int p2 = b.e + BitLength(b.m) - 1;  // 2^p2 <= |x| < 2^(p2 + 1)
  // floor(p2 * log10 2), possibly one off; the loop below settles it exactly.
  X = static_cast<int>((static_cast<std::int64_t>(p2) * 1292913986) >> 32);
  const U128 low = 2 * kPow10[n - 1];
  const U128 high = 2 * kPow10[n];
  U128 f2;
  for (;;) {
    // With the right X, 10^(n-1) <= |x| * 10^(n-1-X) < 10^n.
    if (!FloorTwiceSmall(b, n - 1 - X, f2)) {
      ++X;
      continue;
    }
    if (f2 < low) {
      --X;
      continue;
    }
    // floor(floor(2v) / 10) = floor(2v / 10): no need to compute again.
    while (f2 >= high) {
      f2 /= 10;
      ++X;
    }
    break;
  }
  auto r = static_cast<std::uint64_t>((f2 >> 1) + (f2 & 1));
  if (r == static_cast<std::uint64_t>(kPow10[n])) {  // the carry out of the first digit
    r = static_cast<std::uint64_t>(kPow10[n - 1]);
    ++X;
  }
  return r;
}

// The same digits as characters.
void ExponentParts(const Binary& b, int n, char* digits, int& X) {
  std::uint64_t r = ExponentDigits(b, n, X);
  for (int i = n - 1; i >= 0; --i, r /= 10) digits[i] = static_cast<char>('0' + r % 10);
}

int WriteExponentText(const Binary& b, int n, char* out) {
  out[0] = b.negative ? '-' : ' ';
  char digits[18];
  int X = 0;
  if (b.m == 0) {
    std::memset(digits, '0', n);
  } else {
    ExponentParts(b, n, digits, X);
  }
  out[1] = digits[0];
  out[2] = '.';
  std::memcpy(out + 3, digits + 1, n - 1);
  char* p = out + n + 2;
  *p++ = 'E';
  *p++ = X < 0 ? '-' : '+';
  int a = X < 0 ? -X : X;  // at most 4951 for extended values
  for (int i = 3; i >= 0; --i, a /= 10) p[i] = static_cast<char>('0' + a % 10);
  return n + 8;
}

// |x| >= 10^36, exactly.
bool AtLeast1e36(const Binary& b) {
  if (b.m == 0) return false;
  const int length = BitLength(b.m);
  const int p2 = b.e + length - 1;
  if (p2 != 119) return p2 > 119;  // 2^119 < 10^36 < 2^120
  // m * 2^e >= 2^36 * 5^36 with e = 120 - length, i.e. m * 2^(84 - length) >= 5^36.
  constexpr U128 kPow5_36 = U128{kPow5[27]} * kPow5[9];
  return (U128{b.m} << (84 - length)) >= kPow5_36;
}

// Digits of floor(|x|) for |x| < 10^36 (one for |x| < 1).
int IntegerDigits(const Binary& b) {
  if (b.m == 0 || b.e + BitLength(b.m) - 1 < 0) return 1;
  return DigitCount(b.e >= 0 ? U128{b.m} << b.e : U128{b.m >> -b.e});
}

int IntegerLength(int digitCount, int decimals) {
  return digitCount > decimals ? digitCount - decimals : 1;
}

// The fixed text without padding from the rounded digits r of |x| * 10^d.
int WriteFixedText(bool negative, const char* r, int nr, int d, char* out) {
  int p = 0;
  if (negative) out[p++] = '-';
  if (nr <= d) {
    out[p++] = '0';
    out[p++] = '.';
    std::memset(out + p, '0', d - nr);
    p += d - nr;
    std::memcpy(out + p, r, nr);
    p += nr;
  } else {
    std::memcpy(out + p, r, nr - d);
    p += nr - d;
    out[p++] = '.';
    std::memcpy(out + p, r + nr - d, d);
    p += d;
  }
  return p;
}

// Non-finite extended values (never element values) get a short readable text.
const char* NonFiniteText(Extended x) {
  if (std::isnan(x)) return " NaN";
  return x < 0 ? "-Inf" : " Inf";
}

// Head normalisation in place; gives the new length.
int NormalizeHeadIn(char* s, int len) {
  if (len > 0 && s[0] == '+') std::memmove(s, s + 1, --len);
  const int i = (len > 0 && s[0] == '-') ? 1 : 0;
  // Count the zeros to delete first, then close the gap once.
  int z = 0;
  while (len - z > i + 1 && s[i + z] == '0' && s[i + z + 1] == '0') ++z;
  if (len - z > i + 1 && s[i + z] == '0' && s[i + z + 1] != '.') ++z;
  if (z > 0) {
    std::memmove(s + i, s + i + z, len - i - z);
    len -= z;
  }
  return len;
}

// The fixed candidate of NumberText: the first F(x, W, d), d = D, D + 1, ...,
// that is at least W characters long, when it is exactly W long and not zero.
// The length of F(x, W, d) is sign + integer digits + 1 + d, and the integer
// digits grow by one only through a rounding carry (9.96 -> "10.0"), which once
// present at d stays for all smaller d. So the answer is found directly at
// d0 = W - 1 - sign - digits of floor|x|, or at d0 - 1 when that one carries.
bool FixedCandidate(const Binary& b, int W, int D, char* t, int& len) {
  if (b.m == 0) return false;  // every fixed text of zero reads back as zero
  if (AtLeast1e36(b)) {
    // Here F is the 18-digit exponent text whatever d is. When it does not fill
    // the width exactly the exponent candidate is taken (a wider field would
    // never be filled by raising d).
    len = WriteExponentText(b, 18, t);
    if (t[0] == ' ') std::memmove(t, t + 1, --len);
    return len == W;
  }
  const int sign = b.negative ? 1 : 0;
  const int i0 = IntegerDigits(b);
  const int d0 = W - 1 - sign - i0;
  if (d0 < D) return false;  // already F(x, W, D) is too long
  char r[kBuffer];
  int nr = RoundedDigits(b, d0, r, kBuffer);
  int d = d0;
  if (IntegerLength(nr, d0) > i0) {
    // F(x, W, d0) is one too long; F(x, W, d0 - 1) carries too and fits exactly.
    if (d0 - 1 < D) return false;
    d = d0 - 1;
    nr = RoundedDigits(b, d, r, kBuffer);
  } else if (d0 - 1 >= D) {
    // F(x, W, d0 - 1) can carry only when the decimals at d0 end in 9...95 or
    // more; then it fills the width first.
    const int f = nr - d0;  // start of the decimals in r
    bool nearCarry = f >= 0 && r[nr - 1] >= '5';
    for (int i = f; nearCarry && i < nr - 1; ++i) nearCarry = r[i] == '9';
    if (nearCarry) {
      char r1[kBuffer];
      const int n1 = RoundedDigits(b, d0 - 1, r1, kBuffer);
      if (IntegerLength(n1, d0 - 1) > i0) {
        d = d0 - 1;
        nr = n1;
        std::memcpy(r, r1, n1);
      }
    }
  }
  if (nr == 1 && r[0] == '0') return false;  // reads back as zero
  len = WriteFixedText(b.negative, r, nr, d, t);
  return true;
}

// Steps after the choice of the candidate: trims, splits off the exponent,
// brings a small exponent back into the digits and removes superfluous zeros.
int Rework(char* t, int len, int W, char* out) {
  int s = 0;
  while (s < len && t[s] == ' ') ++s;
  t += s;
  len = NormalizeHeadIn(t, len - s);

  char e[kBuffer];
  e[0] = '0';
  int elen = 1;
  // The exponent texts write a capital E; fixed texts have none.
  const char* mark = static_cast<const char*>(std::memchr(t, 'E', len));
  if (mark != nullptr) {
    const int at = static_cast<int>(mark - t);
    elen = len - at - 1;
    std::memcpy(e, t + at + 1, elen);
    elen = NormalizeHeadIn(e, elen);
    len = at;
  }

  const char* point = static_cast<const char*>(std::memchr(t, '.', len));
  if (point != nullptr) {
    const int q = static_cast<int>(point - t);
    int n = 0;
    {
      int i = (elen > 0 && e[0] == '-') ? 1 : 0;
      for (; i < elen && e[i] >= '0' && e[i] <= '9'; ++i) n = n * 10 + (e[i] - '0');
      if (elen > 0 && e[0] == '-') n = -n;
    }
    if (n > 0 && len - q - 1 >= n) {
      std::memmove(t + q, t + q + 1, n);
      t[q + n] = '.';
      e[0] = '0';
      elen = 1;
    }
    while (len > 1 && t[len - 1] == '0') --len;
    if (len > 0 && t[len - 1] == '.') --len;
    // Digits after the point of a small number do not fit a positive width: the
    // mantissa keeps its integer digit (unrounded).
    if (n < 0 && W > 0) len = std::min(len, q);
  }
  if (len == 0) {
    t[0] = '0';
    len = 1;
    e[0] = '0';
    elen = 1;
  }
  std::memcpy(out, t, len);
  if (!(elen == 1 && e[0] == '0')) {
    out[len++] = 'E';
    std::memcpy(out + len, e, elen);
    len += elen;
  }
  return len;
}

// The route every value can take: the fixed candidate when there is one, else
// the exponent text, reworked into the display text.
// The text goes to out (kNumberTextRoom bytes); gives its length.
int GeneralNumberText(const Binary& b, std::int16_t W, std::int16_t D, char* out) {
  char t[kBuffer];
  int len = 0;
  // A text never exceeds kMaxText characters, so a wider field is never filled.
  const bool fixed =
      W >= 1 && D >= 1 && D + 1 < W && W <= kMaxText && FixedCandidate(b, W, D, t, len);
  if (!fixed) len = WriteExponentText(b, 15, t);
  return Rework(t, len, W, out);
}

// ---- the short route of the grid's texts ----
//
// Nearly every text the program shows is the fixed candidate of an element
// value of moderate size in a narrow field. There every candidate's digits
// fit 64 bits and come from one 128-bit product, and the reworked text is
// the candidate with its trailing zeros (and a bare point) left out, so it is
// built that way directly. The choice of the decimals is the one
// FixedCandidate makes.

constexpr auto kPow10Small = [] {
  std::array<std::uint64_t, 20> p{};
  p[0] = 1;
  for (int i = 1; i < 20; ++i) p[i] = p[i - 1] * 10;
  return p;
}();

// The n lowest decimal digits of v, with zeros in front where v has fewer.
void WriteLowDigits(std::uint64_t v, int n, char* out) {
  char* p = out + n;
  for (; n >= 2; n -= 2) {
    p -= 2;
    std::memcpy(p, &number_word::kDigitPairs[v % 100], 2);
    v /= 100;
  }
  if (n == 1) *--p = static_cast<char>('0' + v % 10);
}

int DigitCount64(std::uint64_t v) {
  int count = 1;
  while (count < 20 && v >= kPow10Small[count]) ++count;
  return count;
}

// |x| * 10^d rounded half away from zero, for the d and |x| the short route
// allows (the result stays below 10^18, and m * 5^d below 2^96).
std::uint64_t RoundedScaled(const Binary& b, int d) {
  const U128 p = U128{b.m} * kPow5[d];
  const int t = b.e + d + 1;
  const U128 f2 = t >= 0 ? p << t : (-t >= 128 ? 0 : p >> -t);
  return static_cast<std::uint64_t>((f2 >> 1) + (f2 & 1));
}

enum class ShortRoute { Text, Exponent, General };

// Largest field of the short route: the digits of every candidate then number
// at most 18.
constexpr int kShortField = 19;

// The text goes to out (room for kShortField characters); gives its length in n.
ShortRoute ShortNumberText(const Binary& b, int W, int D, char* out, int& n) {
  if (!(W >= 1 && D >= 1 && D + 1 < W)) return ShortRoute::Exponent;  // no fixed candidate
  if (b.m == 0) return ShortRoute::Exponent;                          // no fixed text of zero
  if (W > kShortField || BitLength(b.m) > 53) return ShortRoute::General;
  const int p2 = b.e + BitLength(b.m) - 1;  // 2^p2 <= |x| < 2^(p2 + 1)
  if (p2 >= 63) return ShortRoute::General;
  const std::uint64_t integer = p2 < 0 ? 0 : (b.e >= 0 ? b.m << b.e : b.m >> -b.e);
  const int i0 = DigitCount64(integer);
  const int sign = b.negative ? 1 : 0;
  const int d0 = W - 1 - sign - i0;
  if (d0 < D) return ShortRoute::Exponent;
  // A rounding carry adds an integer digit: r reaches 10^(i0 + d) (never for
  // |x| < 1, where the integer digit "0" may become "1").
  std::uint64_t r = RoundedScaled(b, d0);
  int d = d0;
  if (r >= kPow10Small[i0 + d0]) {
    if (d0 - 1 < D) return ShortRoute::Exponent;
    d = d0 - 1;
    r = RoundedScaled(b, d);
  } else if (d0 - 1 >= D && r + 5 >= kPow10Small[i0 + d0]) {
    // Only digits 9...9 ending in 5 or more at d0 can carry at d0 - 1.
    const std::uint64_t r1 = RoundedScaled(b, d0 - 1);
    if (r1 >= kPow10Small[i0 + d0 - 1]) {
      d = d0 - 1;
      r = r1;
    }
  }
  if (r == 0) return ShortRoute::Exponent;  // reads back as zero

  // r = whole * 10^d + fraction, with whole = floor|x| or one more after a
  // rounding carry.
  const std::uint64_t unit = kPow10Small[d];
  std::uint64_t whole = integer;
  std::uint64_t scaledWhole = integer * unit;
  if (r - scaledWhole >= unit) {
    ++whole;
    scaledWhole += unit;
  }
  std::uint64_t fraction = r - scaledWhole;
  const int wholeDigits = i0 + (whole >= kPow10Small[i0] ? 1 : 0);
  // Trailing zeros of the decimals are not shown, nor a point without them.
  int decimals = fraction == 0 ? 0 : d;
  if (decimals > 0) {
    while (fraction % 10 == 0) {
      fraction /= 10;
      --decimals;
    }
  }
  out[0] = '-';  // the first digit's place when there is no sign
  n = sign + wholeDigits + (decimals > 0 ? 1 + decimals : 0);
  WriteLowDigits(whole, wholeDigits, out + sign);
  if (decimals > 0) {
    out[sign + wholeDigits] = '.';
    WriteLowDigits(fraction, decimals, out + sign + wholeDigits + 1);
  }
  return ShortRoute::Text;
}

// The exponent route of an integer below 10^15 in magnitude: the reworked
// 15-digit exponent text is its digits (the point moves past all of them and
// the zeros after it go). Column numbers and counts take this route.
// The text goes to out (room for 16 characters); gives its length in n.
bool ShortIntegerText(const Binary& b, char* out, int& n) {
  if (b.m == 0) {
    out[0] = '0';
    n = 1;
    return true;
  }
  if (b.e < 0 || b.e + BitLength(b.m) > 50) return false;  // not an integer, or 2^50 or more
  const std::uint64_t v = b.m << b.e;
  if (v >= kPow10Small[15]) return false;
  const int sign = b.negative ? 1 : 0;
  const int digits = DigitCount64(v);
  out[0] = '-';  // the first digit's place when there is no sign
  WriteLowDigits(v, digits, out + sign);
  n = sign + digits;
  return true;
}

// The exponent candidate E(x, 15) as the rework leaves it, written directly:
// with an exponent of 0 ... 14 the point moves into the digits and no
// exponent remains; otherwise the mantissa without trailing zeros and "E"
// with the exponent, the mantissa cut to its first digit when the exponent is
// negative and the field has a width. The text goes to out; gives its length.
int WriteReworkedExponent(const Binary& b, bool cut, char* out) {
  if (b.m == 0) {
    out[0] = '0';
    return 1;
  }
  int X = 0;
  const std::uint64_t r = ExponentDigits(b, 15, X);
  char digits[16];
  WriteLowDigits(r, 15, digits);
  int significant = 15;
  while (significant > 1 && digits[significant - 1] == '0') --significant;
  int p = 0;
  if (b.negative) out[p++] = '-';
  if (X >= 0 && X <= 14) {
    std::memcpy(out + p, digits, X + 1);
    p += X + 1;
    if (significant > X + 1) {
      out[p++] = '.';
      std::memcpy(out + p, digits + X + 1, significant - X - 1);
      p += significant - X - 1;
    }
    return p;
  }
  out[p++] = digits[0];
  if (significant > 1 && !(X < 0 && cut)) {
    out[p++] = '.';
    std::memcpy(out + p, digits + 1, significant - 1);
    p += significant - 1;
  }
  out[p++] = 'E';
  if (X < 0) out[p++] = '-';
  return p + WriteDigits(static_cast<std::uint64_t>(X < 0 ? -X : X), out + p);
}

bool Fits32(std::int64_t v) {
  return v >= std::numeric_limits<std::int32_t>::min() &&
         v <= std::numeric_limits<std::int32_t>::max();
}

std::int64_t Gcd(std::int64_t u, std::int64_t v) {
  std::int64_t larger = std::max(u, v);
  std::int64_t smaller = std::min(u, v);
  while (smaller != 0) {
    const std::int64_t rest = larger % smaller;
    larger = smaller;
    smaller = rest;
  }
  return larger;
}

}  // namespace

std::string ExponentText(Extended x, int n) {
  if (!std::isfinite(x)) return NonFiniteText(x);
  n = std::clamp(n, 2, 18);
  char t[32];
  return std::string(t, WriteExponentText(FromExtended(x), n, t));
}

std::string FixedText(Extended x, int w, int d) {
  if (!std::isfinite(x)) return NonFiniteText(x);
  w = std::min(w, kMaxText);
  d = std::clamp(d, 1, kMaxText);
  const Binary b = FromExtended(x);
  std::string text;
  if (AtLeast1e36(b)) {
    text = ExponentText(x, 18);
  } else {
    char r[kBuffer];
    const int nr = RoundedDigits(b, d, r, kBuffer);
    char t[kBuffer];
    text.assign(t, WriteFixedText(b.negative, r, nr, d, t));
  }
  if (static_cast<int>(text.size()) < w) text.insert(0, w - text.size(), ' ');
  return text;
}

std::string NormalizeHead(std::string_view text) {
  std::string s(text);
  s.resize(NormalizeHeadIn(s.data(), static_cast<int>(s.size())));
  return s;
}

namespace {

// Every text but the word route's; kept out of WriteNumberText so that the
// word route stays a short function without a frame of buffers. The short
// route gives what the word route could not (carries, tiny and large values).
[[gnu::noinline]] std::size_t WriteOtherNumberText(Real x, std::int16_t W, std::int16_t D,
                                                   char* out) {
  const Binary b = FromDouble(x.AsDouble());
  int n = 0;
  switch (ShortNumberText(b, W, D, out, n)) {
    case ShortRoute::Text:
      return static_cast<std::size_t>(n);
    case ShortRoute::Exponent:
      break;
    case ShortRoute::General:
      return static_cast<std::size_t>(GeneralNumberText(b, W, D, out));
  }
  if (ShortIntegerText(b, out, n)) return static_cast<std::size_t>(n);
  return static_cast<std::size_t>(WriteReworkedExponent(b, W > 0, out));
}

}  // namespace

std::size_t WriteNumberText(Real x, std::int16_t W, std::int16_t D, char* out) {
  std::uint64_t word = 0;
  int n = 0;
  if (WordNumberText(x, W, D, word, n)) {
    std::memcpy(out, &word, sizeof word);
    return static_cast<std::size_t>(n);
  }
  return WriteOtherNumberText(x, W, D, out);
}

std::string NumberText(Real x, std::int16_t W, std::int16_t D) {
  char text[kNumberTextRoom];
  return std::string(text, WriteNumberText(x, W, D, text));
}

std::string NumberTextGeneral(Real x, std::int16_t W, std::int16_t D) {
  char text[kNumberTextRoom];
  return std::string(
      text, static_cast<std::size_t>(GeneralNumberText(FromDouble(x.AsDouble()), W, D, text)));
}

std::string FractionText(Real x) {
  if (x.IsZero()) return "0";
  const char* sign = x.AsDouble() < 0 ? "-" : "";
  const Extended xv = std::fabs(static_cast<Extended>(x));
  constexpr int P = ElementDigits();

  // The mantissa of E(x, P) without its point; E always writes the point after
  // the first digit, so the mantissa has the form the search needs. Its trailing
  // zeros are the padding of the search string S.
  char S[P];
  int X = 0;
  ExponentParts(FromDouble(static_cast<double>(xv)), P, S, X);
  int g = P;  // the length of G
  while (g > 1 && S[g - 1] == '0') --g;

  // The longest run that repeats; the first pair found wins a tie.
  int best = 0, start = 1, period = 0;
  for (int i = 1; i <= P - 2; ++i) {
    for (int j = i + 1; j <= P; ++j) {
      if (S[j - 1] != S[i - 1]) continue;
      int k = 0;
      while (j + k <= P && S[i - 1 + k] == S[j - 1 + k]) ++k;
      if (k > best) {
        best = k;
        start = i;
        period = j - i;
      }
    }
  }
  // (period + best) / P >= 0.6, in integers.
  if (period <= 0 || !(5 * (period + best) >= 3 * P || best >= period)) return "";

  auto value = [&](int from, int to) {  // G[from .. to - 1], 1-based, within G
    std::int64_t v = 0;
    for (int i = from; i < std::min(to, g + 1); ++i) v = v * 10 + (S[i - 1] - '0');
    return v;
  };
  const std::int64_t A = value(1, start);
  std::int64_t B = value(start, start + period);
  if (!Fits32(A) || !Fits32(B)) return "";
  if (B == 0) return "";        // the repeating group is the padding: a terminating decimal
  if (period >= 10) return "";  // 10^period - 1 leaves 32 bits
  std::int64_t C = static_cast<std::int64_t>(kPow10[period]) - 1;
  const std::int64_t common = Gcd(B, C);
  B /= common;
  C /= common;

  // Shift the point to the left while that gives a smaller fraction, or while
  // the numerator is a multiple of 5 with no integer part.
  std::int64_t a = A, b = B, c = C;
  int s = 0;
  for (;;) {
    const std::int64_t product = a * c;
    const std::int64_t num0 = product + b;
    const std::int64_t limit = num0 + c;
    const std::int64_t den0 = 10 * c;
    if (!Fits32(product) || !Fits32(num0) || !Fits32(limit) || !Fits32(den0)) return "";
    const std::int64_t r = Gcd(num0, den0);
    const std::int64_t num = num0 / r;
    const std::int64_t den = den0 / r;
    if (!Fits32(num + den)) return "";
    if (!(num + den < limit || (b % 5 == 0 && a == 0))) break;
    ++s;
    a = num / den;
    b = num % den;
    c = den;
  }
  const int Y = X + 2 - start + s;
  if (c == 1) return "";  // no proper fraction remains

  // The fraction must give back the number to ten digits.
  const Extended power = std::exp(static_cast<Extended>(Y) * std::log(Extended{10}));
  const Extended v =
      power * (static_cast<Extended>(a) + static_cast<Extended>(b) / static_cast<Extended>(c));
  const Extended difference = std::fabs(xv - v);
  // Beyond 2^127 the difference exceeds any x * 10^-10 (and would not narrow).
  if (!(difference < std::ldexp(Extended{1}, 127))) return "";
  if (static_cast<Extended>(Real(difference)) > xv * 1e-10L) return "";

  std::string text;
  if (a != 0) text = std::to_string(a) + "+";
  text += std::to_string(b) + "/" + std::to_string(c);
  if (Y != 0) text = "(" + text + ")*E" + (Y > 0 ? "+" : "") + std::to_string(Y);
  return sign + text;
}

}  // namespace zv
