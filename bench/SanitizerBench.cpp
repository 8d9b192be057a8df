// The SVG sanitiser on generated pathological texts just under the 2 MiB the intake accepts.
#include "Services/SVGSanitizer.h"

#include <benchmark/benchmark.h>
#include <string>

using namespace tovrel;

namespace {

const std::string kOpen = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"><path d="M0 0h1")";

// Repeats `piece` inside `before` … `after` until the whole is as close to 2 MiB as it gets.
std::string filled(const std::string& before, const std::string& piece, const std::string& after) {
    std::string text = before;
    while (text.size() + piece.size() + after.size() <= SVGSanitizer::kMaximumBytes) text += piece;
    return text + after;
}

// One huge style attribute of openings that never close: unclosed url( with a scheme, imports
// without a semicolon, and [^;]* / [^)]* bait, which a backtracking engine rescans from every start.
const std::string& styleBait() {
    static const std::string text = filled(kOpen + " style=\"", "url( 'a:b@import url(x:", "\"/></svg>");
    return text;
}

// The same bait in a style element, with one closing parenthesis at the very end.
const std::string& styleElementBait() {
    static const std::string text = filled(kOpen + "/><style>", "@import url(a:b url(#c ", ")</style></svg>");
    return text;
}

// Many closed external references, every one of which is deleted.
const std::string& closedReferences() {
    static const std::string text = filled(kOpen + " style=\"", "fill:url(http://x/y);", "\"/></svg>");
    return text;
}

// Elements with as many attributes as are allowed, the worst case for the XML reader.
const std::string& attributeHeavy() {
    static const std::string text = [] {
        std::string element = "<path";
        for (std::size_t i = 0; i < SVGSanitizer::kMaximumAttributes; ++i) element += " a" + std::to_string(i) + "=''";
        return filled(kOpen + "/>", element + "/>", "</svg>");
    }();
    return text;
}

// References multiplying through ten levels of ten uses each (refused).
const std::string& useBomb() {
    static const std::string text = [] {
        std::string body = kOpen + " id=\"l0\"/><defs>";
        for (int level = 1; level <= 10; ++level) {
            body += "<g id=\"l" + std::to_string(level) + "\">";
            for (int i = 0; i < 10; ++i) body += "<use xlink:href=\"#l" + std::to_string(level - 1) + "\"/>";
            body += "</g>";
        }
        return filled(body + "</defs>", "<use xlink:href=\"#l10\"/>", "</svg>");
    }();
    return text;
}

// A PNG header as base64: 1×1 pixels, the rest of the image left out (the sanitiser reads headers).
const std::string kPNGHeader = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJ";

// One embedded image as large as the text allows, its payload broken into lines as editors write it.
const std::string& largeEmbeddedImage() {
    static const std::string text = filled(kOpen + "/><image xlink:href=\"data:image/png;base64," + kPNGHeader,
                                           "\nAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "\"/></svg>");
    return text;
}

// As many one-pixel embedded images as fit.
const std::string& manyEmbeddedImages() {
    static const std::string text =
        filled(kOpen + "/>", "<image xlink:href=\"data:image/png;base64," + kPNGHeader + "\"/>", "</svg>");
    return text;
}

void run(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        auto result = SVGSanitizer::sanitize(text);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
    const auto result = SVGSanitizer::sanitize(text);
    state.SetLabel(std::holds_alternative<SanitizedSVG>(result) ? "cleaned" : "refused");
}

void BM_SanitizeStyleBait(benchmark::State& state) { run(state, styleBait()); }
void BM_SanitizeStyleElementBait(benchmark::State& state) { run(state, styleElementBait()); }
void BM_SanitizeClosedReferences(benchmark::State& state) { run(state, closedReferences()); }
void BM_SanitizeAttributeHeavy(benchmark::State& state) { run(state, attributeHeavy()); }
void BM_SanitizeUseBomb(benchmark::State& state) { run(state, useBomb()); }
void BM_SanitizeLargeEmbeddedImage(benchmark::State& state) { run(state, largeEmbeddedImage()); }
void BM_SanitizeManyEmbeddedImages(benchmark::State& state) { run(state, manyEmbeddedImages()); }

} // namespace

BENCHMARK(BM_SanitizeStyleBait)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SanitizeStyleElementBait)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SanitizeClosedReferences)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SanitizeAttributeHeavy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SanitizeUseBomb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SanitizeLargeEmbeddedImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SanitizeManyEmbeddedImages)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
