// Edge counters for libFuzzer from g++'s -fsanitize-coverage=trace-pc: each
// instrumented block reports its address, and the pair (previous block, this
// block) is hashed into a table of 8-bit counters that libFuzzer watches.
// Built without coverage itself, or each report would report itself.
#include <cstddef>
#include <cstdint>

extern "C" void __sanitizer_cov_8bit_counters_init(uint8_t* start, uint8_t* stop);
extern "C" void __sanitizer_cov_pcs_init(const uintptr_t* start, const uintptr_t* stop);

namespace {

constexpr size_t counterCount = size_t(1) << 18;
uint8_t counters[counterCount];
// One entry (a pseudo address and flags) per counter, so that libFuzzer
// counts covered counters in its "cov" figure.
uintptr_t counterTable[counterCount * 2];
thread_local uintptr_t previousBlock;

struct Registration {
    Registration()
    {
        for (size_t i = 0; i < counterCount; ++i)
            counterTable[2 * i] = i + 1;
        __sanitizer_cov_8bit_counters_init(counters, counters + counterCount);
        __sanitizer_cov_pcs_init(counterTable, counterTable + 2 * counterCount);
    }
} registration;

} // namespace

extern "C" __attribute__((no_sanitize("address", "undefined"))) void __sanitizer_cov_trace_pc()
{
    uintptr_t block = (uintptr_t)__builtin_return_address(0);
    block = (block ^ (block >> 17)) * 0x9E3779B97F4A7C15ull;
    block >>= 40;
    counters[(block ^ previousBlock) & (counterCount - 1)]++;
    previousBlock = block >> 1;
}

// Floating-point compares carry nothing libFuzzer uses.
extern "C" void __sanitizer_cov_trace_cmpf(float, float) {}
extern "C" void __sanitizer_cov_trace_cmpd(double, double) {}
