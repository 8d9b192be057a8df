#pragma once

#include <QGuiApplication>
#include <benchmark/benchmark.h>

// The main of a benchmark program that draws: a Gui application on the offscreen platform
// unless another is asked for, then every benchmark given on the command line.
inline int runQtBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
