/*
 * Gathers one sample of the user's situation from optional callbacks, and parses the text that
 * stands in for the idle time and clocks in tests.
 */
#include "Services/Updates/UpdateMomentReader.h"

#include <array>
#include <charconv>
#include <cmath>

namespace tovrel::UpdateMomentReader {

namespace {
constexpr double shortestSamplingSeconds = 0.05;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
} // namespace

UpdateMoment read(const UpdateMomentSources& sources, double sinceLaunch) {
    UpdateMoment moment;
    // A missing source counts as 0 or false. With no idle source, UpdateTiming::shouldInstall()
    // refuses every sample, since 0 is under its 120 s.
    moment.idleSeconds = sources.idleSeconds ? sources.idleSeconds() : 0;
    moment.isAway = (sources.isLocked && sources.isLocked()) || (sources.isDisplayAsleep && sources.isDisplayAsleep());
    moment.hasVisibleWindow = sources.hasVisibleTitledWindow && sources.hasVisibleTitledWindow();
    moment.sinceLaunch = sinceLaunch;
    return moment;
}

// "130 900 0.5" gives 130 s idle, 900 s since launch and a 0.5 s period. "130 900" fails because
// the third pass finds no number.
std::optional<TestMoment> parseTestMoment(std::string_view text) {
    std::array<double, 3> values{};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (double& value : values) {
        while (at != end && isBlank(*at)) ++at;
        const auto [next, error] = std::from_chars(at, end, value, std::chars_format::general);
        // from_chars also accepts "inf" and "nan", and a NaN is not below 0, so finiteness needs
        // its own test.
        if (error != std::errc() || !std::isfinite(value) || value < 0) return std::nullopt;
        // Numbers are apart: "1.5.2" is not two of them.
        if (next != end && !isBlank(*next)) return std::nullopt;
        at = next;
    }
    while (at != end && isBlank(*at)) ++at;
    if (at != end) return std::nullopt;
    if (values[2] < shortestSamplingSeconds) return std::nullopt;
    return TestMoment{.idleSeconds = values[0], .sinceLaunch = values[1], .samplingSeconds = values[2]};
}

} // namespace tovrel::UpdateMomentReader
