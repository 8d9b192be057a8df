/*
 * Chooses at construction between hosted analytics and a service that records nothing, depending
 * on whether a configuration can be opened and parsed. The hosted path starts the run marker
 * first, because its answer about the previous run goes into the service. Callers see only the
 * shared service; finish acts only on the hosted one.
 */
#include "App/AnalyticsSetup.h"

#include "Platform/AppFolders.h"
#include "Platform/HttpAnalyticsUpload.h"
#include "Platform/HttpClient.h"
#include "Platform/QtRegistrySchedule.h"
#include "Platform/RegularFile.h"
#include "Utilities/ResourceFolder.h"
#include "Platform/RunMarker.h"
#include "Services/Analytics/HostedUserAnalytics.h"
#include "Utilities/Logger.h"

namespace tovrel {

namespace {

constexpr int kLastBatchWait = 2000; // milliseconds

std::optional<AnalyticsConfiguration> configuration(const ResourceFolder& resources) {
    auto file = RegularFile::open(resources.file(AnalyticsConfiguration::kResourceName), RegularFile::Links::follow);
    if (!file) return std::nullopt;
    const auto text = file->readAll(64 * 1024);
    const auto parsed = AnalyticsConfiguration::parse(text.value_or(""));
    if (const auto* why = std::get_if<std::string>(&parsed)) {
        Logger::app().error("The analytics configuration could not be read (" + *why + "); analytics is off.");
        return std::nullopt;
    }
    return std::get<AnalyticsConfiguration>(parsed);
}

} // namespace

AnalyticsSetup::AnalyticsSetup(const ResourceFolder& resources, const AppFolders& folders) {
    if (const auto config = configuration(resources)) {
        timers_ = std::make_unique<QtRegistryTimers>();
        marker_ = std::make_unique<RunMarker>(folders.data() / "running");
        // Must come before the hosted service is built, which receives the answer as a constructor
        // argument.
        const bool crashed = marker_->begin();
        const QUrl endpoint(QString::fromStdString(config->endpoint));
        hosted_ = std::make_shared<HostedUserAnalytics>(
            *config, std::make_unique<HttpAnalyticsUpload>(endpoint, std::make_unique<HttpClient>()), *timers_, crashed);
        Logger::app().info("Analytics configured: " + (config->name.empty() ? std::string("unknown") : config->name));
        service_ = hosted_;
    } else {
        service_ = std::make_shared<NoOpUserAnalytics>();
    }
}

// Defined here, where the types that the header only forward-declares are complete, as unique_ptr
// needs to delete them.
AnalyticsSetup::~AnalyticsSetup() = default;

void AnalyticsSetup::finish() {
    if (!hosted_) return;
    hosted_->finish(kLastBatchWait);
    // Removed after the wait, so a run that dies while the last batch leaves still counts as
    // crashed.
    marker_->end();
}

} // namespace tovrel
