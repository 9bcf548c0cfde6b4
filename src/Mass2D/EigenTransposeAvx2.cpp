// The transposition of a block of elements for the eigenvalue procedures,
// in tiles of four rows by four columns where the processor has AVX2. Only
// elements move: nothing is computed.

#include <cstddef>

#include "Mass2D/EigenDetail.h"
#include "Mass2D/ElementKernelsAvx2.h"

#ifdef ZV_X86_KERNELS
#include <immintrin.h>
#endif

namespace zv::eigen {

namespace {

#ifdef ZV_X86_KERNELS
// Writes the transpose in 4 by 4 tiles and finishes the edges one element at a time. With 10 rows
// and 7 columns, rows4 is 8 and cols4 is 4: two tiles are moved, then columns 4 to 6 of rows 0 to
// 7, then rows 8 and 9 whole.
__attribute__((target("avx2"))) void TransposeAvx2(Real* to, std::ptrdiff_t toStride,
                                                   const Real* from, std::ptrdiff_t fromStride,
                                                   Index rows, Index cols) {
  double* t = reinterpret_cast<double*>(to);
  const double* f = reinterpret_cast<const double*>(from);
  const Index rows4 = rows & ~3, cols4 = cols & ~3;
  for (Index r = 0; r < rows4; r += 4) {
    const double* in = f + r * fromStride;
    for (Index c = 0; c < cols4; c += 4) {
      const __m256d r0 = _mm256_loadu_pd(in + c), r1 = _mm256_loadu_pd(in + fromStride + c),
                    r2 = _mm256_loadu_pd(in + 2 * fromStride + c),
                    r3 = _mm256_loadu_pd(in + 3 * fromStride + c);
      // Unpacking pairs the rows within each 128-bit half: t0 holds r0[0], r1[0], r0[2], r1[2],
      // and t2 the same from r2 and r3. Joining their low halves (0x20) gives column 0 of the
      // tile, their high halves (0x31) column 2; t1 and t3 give columns 1 and 3 likewise.
      const __m256d t0 = _mm256_unpacklo_pd(r0, r1), t1 = _mm256_unpackhi_pd(r0, r1);
      const __m256d t2 = _mm256_unpacklo_pd(r2, r3), t3 = _mm256_unpackhi_pd(r2, r3);
      double* out = t + c * toStride + r;
      _mm256_storeu_pd(out, _mm256_permute2f128_pd(t0, t2, 0x20));
      _mm256_storeu_pd(out + toStride, _mm256_permute2f128_pd(t1, t3, 0x20));
      _mm256_storeu_pd(out + 2 * toStride, _mm256_permute2f128_pd(t0, t2, 0x31));
      _mm256_storeu_pd(out + 3 * toStride, _mm256_permute2f128_pd(t1, t3, 0x31));
    }
    // The last columns of these four rows.
    for (Index k = 0; k < 4; ++k)
      for (Index c = cols4; c < cols; ++c) t[c * toStride + r + k] = in[k * fromStride + c];
  }
  // The last rows.
  for (Index r = rows4; r < rows; ++r)
    for (Index c = 0; c < cols; ++c) t[c * toStride + r] = f[r * fromStride + c];
}
#endif

}  // namespace

// Strides count elements, not bytes. The two blocks must not overlap, because source elements are
// still read after the first results are stored.
void Transpose(Real* to, std::ptrdiff_t toStride, const Real* from, std::ptrdiff_t fromStride,
               Index rows, Index cols) {
  if (rows <= 0 || cols <= 0) return;
#ifdef ZV_X86_KERNELS
  if (kernels::HasAvx2()) {
    TransposeAvx2(to, toStride, from, fromStride, rows, cols);
    return;
  }
#endif
  for (Index r = 0; r < rows; ++r)
    for (Index c = 0; c < cols; ++c) to[c * toStride + r] = from[r * fromStride + c];
}

}  // namespace zv::eigen
