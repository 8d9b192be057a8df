// What the sound output pays on its own thread: synthesising the five charm sounds (once per
// process, right after start) and reading and shaping the shipped entrance sound (every entrance).
#include "Services/EntranceSound.h"
#include "Services/SoundSynthesizer.h"
#include "Services/WavReader.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <iterator>
#include <vector>

using namespace tovrel;

namespace {

void BM_SynthesiseEverySound(benchmark::State& state) {
    for (auto _ : state) {
        for (CharmSound sound : {CharmSound::bell, CharmSound::wood, CharmSound::glass, CharmSound::metal, CharmSound::soft}) {
            benchmark::DoNotOptimize(SoundSynthesizer::samples(sound));
        }
    }
}
BENCHMARK(BM_SynthesiseEverySound)->Unit(benchmark::kMillisecond);

void BM_PrepareEntranceSound(benchmark::State& state) {
    std::ifstream in(std::string(TOVREL_BUILD_RESOURCES_DIR) + "/Sounds/CharmEntrance.wav", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    for (auto _ : state) {
        const auto read = WavReader::monoSamples(bytes);
        if (!read) {
            state.SkipWithError("the entrance sound is missing");
            return;
        }
        benchmark::DoNotOptimize(EntranceSound::prepare(read->samples, read->rate, SoundSynthesizer::sampleRate));
    }
}
BENCHMARK(BM_PrepareEntranceSound)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
