#pragma once

namespace tovrel::ProcessorFeatures {

// Whether this processor runs AVX2 instructions, asked once: the pixel loops that have eight-wide
// forms choose them by it, and keep their narrower forms for other processors.
inline bool hasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

} // namespace tovrel::ProcessorFeatures
