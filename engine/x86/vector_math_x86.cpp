// The lanes functions of the AVX2 and AVX-512 paths: the vector maths library's four-lane and
// eight-lane functions over any number of values.

#include <cstddef>

#include "engine/x86/x86_kernels.hpp"
#include "engine/x86/x86_target.hpp"

namespace celestra::engine::x86 {
namespace {

// The helpers that take or hand back vectors are always inlined into the functions that call the
// vector library. A vector function called last would return, by the calling convention, with
// the upper halves of the vector registers counted as clean, so the compiler would leave out the
// vzeroupper before returning to the scalar code, which then runs far slower.

// The callers write their arguments one double at a time just before the call, and read the
// results one at a time just after it. A wide load of values stored singly, and a single load of
// a value stored by a masked store, cannot take the value from the store buffer and wait for the
// stores to reach the cache; so the vectors are built from and taken apart into single elements.

// x[0 .. n-1] (n 1 .. 4) in the lanes of a vector, the lanes from n on zero.
// Left to itself the compiler merges two neighbouring element loads into one wide load, which
// is what must not happen; the empty statement hides the first element's register from it.
[[gnu::always_inline]] inline CELESTRA_TARGET(avx2) __m128d LoadPair(const double* x) {
  __m128d first = _mm_load_sd(x);
  __asm__("" : "+x"(first));
  return _mm_loadh_pd(first, x + 1);
}

[[gnu::always_inline]] inline CELESTRA_TARGET(avx2) __m256d Gather4(const double* x, int n) {
  const __m128d low = n > 1 ? LoadPair(x) : _mm_load_sd(x);
  __m128d high = _mm_setzero_pd();
  if (n > 3) {
    high = LoadPair(x + 2);
  } else if (n > 2) {
    high = _mm_load_sd(x + 2);
  }
  return _mm256_set_m128d(high, low);
}

// Lanes 0 .. n-1 (n 1 .. 4) of v into out[0 .. n-1].
[[gnu::always_inline]] inline CELESTRA_TARGET(avx2) void Scatter4(__m256d v, double* out, int n) {
  if (n >= 4) {
    _mm256_storeu_pd(out, v);
    return;
  }
  const __m128d low = _mm256_castpd256_pd128(v);
  _mm_store_sd(out, low);
  if (n > 1) _mm_storeh_pd(out + 1, low);
  if (n > 2) _mm_store_sd(out + 2, _mm256_extractf128_pd(v, 1));
}

// As Gather4 and Scatter4 for eight lanes (n 1 .. 8). GCC 12's casts and inserts between the
// two widths leave lanes undefined on purpose (the instructions overwrite them), and then warn
// that they may be used uninitialized.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
[[gnu::always_inline]] inline CELESTRA_TARGET(avx512) __m512d Gather8(const double* x, int n) {
  if (n <= 4) return _mm512_zextpd256_pd512(Gather4(x, n));
  return _mm512_insertf64x4(_mm512_castpd256_pd512(Gather4(x, 4)), Gather4(x + 4, n - 4), 1);
}

[[gnu::always_inline]] inline CELESTRA_TARGET(avx512) void Scatter8(__m512d v, double* out, int n) {
  if (n >= 8) {
    _mm512_storeu_pd(out, v);
  } else if (n > 4) {
    _mm256_storeu_pd(out, _mm512_castpd512_pd256(v));
    Scatter4(_mm512_extractf64x4_pd(v, 1), out + 4, n - 4);
  } else {
    Scatter4(_mm512_castpd512_pd256(v), out, n);
  }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// One vector function over n values, a vector's width at a time.
template <__m256d (*Vector)(__m256d)>
CELESTRA_TARGET(avx2)
void MapAvx2(int n, const double* x, double* out) {
  for (int first = 0; first < n; first += 4) {
    const int used = n - first;
    Scatter4(Vector(Gather4(x + first, used)), out + first, used);
  }
}

template <__m512d (*Vector)(__m512d)>
CELESTRA_TARGET(avx512)
void MapAvx512(int n, const double* x, double* out) {
  for (int first = 0; first < n; first += 8) {
    const int used = n - first;
    Scatter8(Vector(Gather8(x + first, used)), out + first, used);
  }
}

CELESTRA_TARGET(avx2) void SinCos4(int n, const double* x, double* sines, double* cosines) {
  for (int first = 0; first < n; first += 4) {
    const int used = n - first;
    const __m256d v = Gather4(x + first, used);
    Scatter4(_ZGVdN4v_sin(v), sines + first, used);
    Scatter4(_ZGVdN4v_cos(v), cosines + first, used);
  }
}

CELESTRA_TARGET(avx512) void SinCos8(int n, const double* x, double* sines, double* cosines) {
  for (int first = 0; first < n; first += 8) {
    const int used = n - first;
    const __m512d v = Gather8(x + first, used);
    Scatter8(_ZGVeN8v_sin(v), sines + first, used);
    Scatter8(_ZGVeN8v_cos(v), cosines + first, used);
  }
}

// Lanes 0 .. n-1 (n 1 .. 4) of s and c as out[k] = {s[k], c[k]}, one 16-byte store each, so
// that the caller's single loads of either half take the value from the store buffer.
[[gnu::always_inline]] inline CELESTRA_TARGET(avx2) void StoreTrigs4(__m256d s, __m256d c,
                                                                     Trig* out, int n) {
  static_assert(sizeof(Trig) == 2 * sizeof(double) && offsetof(Trig, cos) == sizeof(double));
  const __m256d even = _mm256_unpacklo_pd(s, c);  // s0 c0 s2 c2
  const __m256d odd = _mm256_unpackhi_pd(s, c);   // s1 c1 s3 c3
  _mm_storeu_pd(reinterpret_cast<double*>(out), _mm256_castpd256_pd128(even));
  if (n > 1) _mm_storeu_pd(reinterpret_cast<double*>(out + 1), _mm256_castpd256_pd128(odd));
  if (n > 2) _mm_storeu_pd(reinterpret_cast<double*>(out + 2), _mm256_extractf128_pd(even, 1));
  if (n > 3) _mm_storeu_pd(reinterpret_cast<double*>(out + 3), _mm256_extractf128_pd(odd, 1));
}

CELESTRA_TARGET(avx2) void Trigs4(int n, const double* x, Trig* out) {
  for (int first = 0; first < n; first += 4) {
    const int used = n - first;
    const __m256d v = Gather4(x + first, used);
    const __m256d s = _ZGVdN4v_sin(v);
    StoreTrigs4(s, _ZGVdN4v_cos(v), out + first, used);
  }
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
CELESTRA_TARGET(avx512) void Trigs8(int n, const double* x, Trig* out) {
  for (int first = 0; first < n; first += 8) {
    const int used = n - first;
    const __m512d v = Gather8(x + first, used);
    const __m512d s = _ZGVeN8v_sin(v);
    const __m512d c = _ZGVeN8v_cos(v);
    StoreTrigs4(_mm512_castpd512_pd256(s), _mm512_castpd512_pd256(c), out + first, used);
    if (used > 4) {
      StoreTrigs4(_mm512_extractf64x4_pd(s, 1), _mm512_extractf64x4_pd(c, 1), out + first + 4,
                  used - 4);
    }
  }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

CELESTRA_TARGET(avx2) void Atan2In4(int n, const double* y, const double* x, double* out) {
  for (int first = 0; first < n; first += 4) {
    const int used = n - first;
    Scatter4(_ZGVdN4vv_atan2(Gather4(y + first, used), Gather4(x + first, used)), out + first,
             used);
  }
}

CELESTRA_TARGET(avx512) void Atan2In8(int n, const double* y, const double* x, double* out) {
  for (int first = 0; first < n; first += 8) {
    const int used = n - first;
    Scatter8(_ZGVeN8vv_atan2(Gather8(y + first, used), Gather8(x + first, used)), out + first,
             used);
  }
}

}  // namespace

void SinCosAvx2(int n, const double* x, double* sines, double* cosines) {
  SinCos4(n, x, sines, cosines);
}
void SinCosAvx512(int n, const double* x, double* sines, double* cosines) {
  SinCos8(n, x, sines, cosines);
}
void TrigsAvx2(int n, const double* x, Trig* out) {
  Trigs4(n, x, out);
}
void TrigsAvx512(int n, const double* x, Trig* out) {
  Trigs8(n, x, out);
}
void AtanAvx2(int n, const double* x, double* out) {
  MapAvx2<_ZGVdN4v_atan>(n, x, out);
}
void AsinAvx2(int n, const double* x, double* out) {
  MapAvx2<_ZGVdN4v_asin>(n, x, out);
}
void CosAvx2(int n, const double* x, double* out) {
  MapAvx2<_ZGVdN4v_cos>(n, x, out);
}
void AsinAvx512(int n, const double* x, double* out) {
  MapAvx512<_ZGVeN8v_asin>(n, x, out);
}
void CosAvx512(int n, const double* x, double* out) {
  MapAvx512<_ZGVeN8v_cos>(n, x, out);
}
void Atan2Avx2(int n, const double* y, const double* x, double* out) {
  Atan2In4(n, y, x, out);
}
void Atan2Avx512(int n, const double* y, const double* x, double* out) {
  Atan2In8(n, y, x, out);
}

}  // namespace celestra::engine::x86
