/*
 * Reads LASTSYSTEM from the family's systems key, opens that system's own key without creating it,
 * then reads INTERVAL, lets the dialog edit it when one is given, and writes it back. The helper
 * stored turns a failed write into NotSaved only when a dialog was given.
 */
#include "pushservice/PushInterval.h"

#include "platform/FamilyKey.h"
#include "platform/Registry.h"
#include "pushservice/ServiceTexts.h"

namespace {

const QString intervalValue = QStringLiteral("INTERVAL");

// The interval as written. An interval the administrator chose and the store refused
// is no configuration; the service goes on with its interval all the same.
int stored(Registry &key, int interval, bool interactive, const PushInterval::Report &report)
{
    // Without a dialog, a failed write is silent and the interval is still returned, so a first
    // service run whose write fails goes on with 15.
    if (key.writeInteger(intervalValue, interval) || !interactive)
        return interval;
    report(ServiceTexts::intervalNotSaved(key.lastError()));
    return PushInterval::NotSaved;
}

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
        // A cancelled dialog returns the stored value without writing it.
        if (interactive && dialog(interval))
            return stored(key, interval, interactive, report);
        return interval;
    }
    int interval = Default;
    // The dialog's result is ignored here, so after a cancel the default 15 is still written.
    if (interactive)
        dialog(interval);
    return stored(key, interval, interactive, report);
}
