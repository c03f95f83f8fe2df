#pragma once

// For the files of engine/x86/ alone, which the build compiles for x86-64 only: the intrinsics,
// the one way a function is built for wider vectors than the baseline, and the vector maths
// library's functions.

#include <immintrin.h>

// CELESTRA_TARGET(avx2), CELESTRA_TARGET(fma) or CELESTRA_TARGET(avx512): the function is built
// for AVX2, for AVX2 with fused multiply-add, or for AVX-512 (F and DQ, with AVX2 beside it so
// that its functions may also call the four-lane ones). The processor must have the features
// before such a function runs (x86_kernels.cpp asks).
#define CELESTRA_FEATURES_avx2 "avx2"
#define CELESTRA_FEATURES_fma "avx2,fma"
#define CELESTRA_FEATURES_avx512 "avx2,avx512f,avx512dq"
#define CELESTRA_TARGET(isa) __attribute__((target(CELESTRA_FEATURES_##isa)))

// The four-lane variants, declared for AVX2 callers: the vector arguments go in AVX registers,
// which clang checks.
extern "C" CELESTRA_TARGET(avx2) __m256d _ZGVdN4v_sin(__m256d);
extern "C" CELESTRA_TARGET(avx2) __m256d _ZGVdN4v_acos(__m256d);
extern "C" CELESTRA_TARGET(avx2) __m256d _ZGVdN4v_cos(__m256d);
extern "C" CELESTRA_TARGET(avx2) __m256d _ZGVdN4v_atan(__m256d);
extern "C" CELESTRA_TARGET(avx2) __m256d _ZGVdN4v_asin(__m256d);
extern "C" CELESTRA_TARGET(avx2) __m256d _ZGVdN4vv_atan2(__m256d, __m256d);

// The eight-lane variants, for the AVX-512 path. They give the same bits as the four-lane ones for
// sin, cos and atan2; the stored values do not depend on the few last-bit differences of the
// others (the chart digest checks every path).
extern "C" CELESTRA_TARGET(avx512) __m512d _ZGVeN8v_sin(__m512d);
extern "C" CELESTRA_TARGET(avx512) __m512d _ZGVeN8v_acos(__m512d);
extern "C" CELESTRA_TARGET(avx512) __m512d _ZGVeN8v_cos(__m512d);
extern "C" CELESTRA_TARGET(avx512) __m512d _ZGVeN8v_atan(__m512d);
extern "C" CELESTRA_TARGET(avx512) __m512d _ZGVeN8v_asin(__m512d);
extern "C" CELESTRA_TARGET(avx512) __m512d _ZGVeN8vv_atan2(__m512d, __m512d);
