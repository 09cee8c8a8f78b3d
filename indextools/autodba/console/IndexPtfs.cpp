/*
 * Lists the PTFs that index advice needs for an OS level and checks them through a caller-supplied
 * test. required returns nothing outside V05R04, so check passes at once there without calling the
 * test. check gathers every missing fix into one message.
 */
#include "indextools/autodba/console/IndexPtfs.h"

#include "platform/Dialogs.h"

namespace IndexPtfs {

QList<AutoDbaAvailability::Ptf> required(const QString &level)
{
    QList<AutoDbaAvailability::Ptf> list;
    // Any level whose first six characters are not "V05R04" needs no fixes. For example, V06R01M00
    // gives an empty list.
    if (level.left(6) != QLatin1String("V05R04"))
        return list;
    // The exact level V05R04M00 needs three more fixes, listed first, for a total of 8. V05R04M01
    // needs only the 5 that follow.
    if (level == QLatin1String("V05R04M00")) {
        for (const char *id : {"MF39418", "MF39419", "MF39466"})
            list.append({QLatin1String(id), QStringLiteral("5722999")});
    }
    for (const char *id : {"SI23713", "SI23714", "SI23890", "SI23891", "SI24100"})
        list.append({QLatin1String(id), QStringLiteral("5722SS1")});
    return list;
}

bool check(const QString &level, const std::function<bool(const QString &, const QString &)> &applied)
{
    QString missing;
    for (const AutoDbaAvailability::Ptf &ptf : required(level)) {
        if (!applied(ptf.id, ptf.product))
            missing += u' ' + ptf.id;
    }
    if (missing.isEmpty())
        return true;
    Dialogs::showMessage(QStringLiteral("You are on ") + level + QStringLiteral(" version of the ")
                         + QStringLiteral("OS and require following PTFs for Autonomic DBA index advice functionality: ")
                         + missing + QStringLiteral(".") + QStringLiteral("\r\n")
                         + QStringLiteral("Autonomic DBA index advice will not be displayed untill all of the ")
                         + QStringLiteral("PTFs are applied."));
    return false;
}

} // namespace IndexPtfs
