#pragma once

// Before any Qt header: the settings records use names that Qt defines as macros.
#include "support/SettingsTestSupport.h"
#include "Services/SettingsStore.h"

#include "Platform/MemoryUserDefaults.h"
#include "Services/CharmManager.h"
#include "Services/CustomCharmStore.h"
#include "Views/Studio/CharmStudioViewModel.h"
#include "Views/Studio/StudioContext.h"

#include "../../Services/FakeSubjectDetector.h"
#include "StudioTestSupport.h"
#include "support/TestSupport.h"

namespace tovrel::test {

// One studio over a private charm store, with steps and the debounce run on the test's word.
struct StudioRig {
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    SettingsStore settings{defaults};
    CustomCharmStore store{folder.path() / "Charms"};
    CharmManager manager{settings, store};
    FakeSubjectDetector detector;
    ManualStepRunner runner;
    ManualScheduler scheduler;
    CharmStudioViewModel model{manager, nullptr, detector, runner, scheduler};
    StudioContext context{model, nullptr, folder.path() / "cache"};
};

} // namespace tovrel::test
