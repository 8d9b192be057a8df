#include "Services/Updates/UpdateMomentReader.h"

namespace tovrel::UpdateMomentReader {

UpdateMoment read(const UpdateMomentSources& sources, double sinceLaunch) {
    UpdateMoment moment;
    moment.idleSeconds = sources.idleSeconds ? sources.idleSeconds() : 0;
    moment.isAway = (sources.isLocked && sources.isLocked()) || (sources.isDisplayAsleep && sources.isDisplayAsleep());
    moment.hasVisibleWindow = sources.hasVisibleTitledWindow && sources.hasVisibleTitledWindow();
    moment.sinceLaunch = sinceLaunch;
    return moment;
}

} // namespace tovrel::UpdateMomentReader
