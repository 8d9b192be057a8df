// Feeds arbitrary bytes to the WAVE reader and the entrance-sound shaping, and checks what must
// hold for every input: nothing reads outside the data (the sanitizers watch), no more samples
// come out than whole frames fit in, and a prepared sound is empty or exactly 1.8 s long.
#include "Services/EntranceSound.h"
#include "Services/WavReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

using namespace tovrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto read = WavReader::monoSamples(std::span(data, size));
    if (!read) return 0;
    if (read->rate <= 0 || read->samples.size() > size / 2) {
        std::fprintf(stderr, "fuzz check failed: %zu samples at %d from %zu bytes\n", read->samples.size(),
                     read->rate, size);
        std::abort();
    }
    const auto prepared = EntranceSound::prepare(read->samples, read->rate, 44100);
    if (!prepared.empty() && prepared.size() != 79380) {
        std::fprintf(stderr, "fuzz check failed: prepared %zu samples\n", prepared.size());
        std::abort();
    }
    return 0;
}
