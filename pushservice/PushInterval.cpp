#include "pushservice/PushInterval.h"

#include "platform/FamilyKey.h"
#include "platform/Registry.h"
#include "pushservice/ServiceTexts.h"

namespace {

const QString intervalValue = QStringLiteral("INTERVAL");

} // namespace

int PushInterval::get(const Dialog &dialog, const Report &report)
{
    const bool interactive = bool(dialog);
    Registry systems;
    const QString system = systems.openKeyReadOnly(FamilyKey::systems())
        ? systems.readString(QStringLiteral("LASTSYSTEM"))
        : QString();
    Registry key;
    if (system.isEmpty() || !key.openKey(FamilyKey::systems() + QLatin1Char('\\') + system, false)) {
        report(ServiceTexts::storeProblemOr(ServiceTexts::noSystemConfigured()));
        return interactive ? NoSystem : Default;
    }

    if (key.valueExists(intervalValue)) {
        int interval = key.readInteger(intervalValue);
        if (interactive && dialog(interval))
            key.writeInteger(intervalValue, interval);
        return interval;
    }
    int interval = Default;
    if (interactive)
        dialog(interval);
    key.writeInteger(intervalValue, interval);
    return interval;
}
