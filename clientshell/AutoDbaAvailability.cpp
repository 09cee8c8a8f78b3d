/*
 * Decides whether the autonomic DBA feature may be offered for a host OS level. requiredPtfs maps
 * the level to PTF id and product pairs. check first rejects levels below the first supported one,
 * then asks the host about each pair through CheckPTF and shows one message naming every missing
 * id. Levels are compared as plain text, so they only order correctly while every level keeps the
 * same fixed-width shape as firstSupported.
 */
#include "clientshell/AutoDbaAvailability.h"

#include "clientshell/CheckPTF.h"
#include "platform/Dialogs.h"

namespace {

const QString firstSupported = QStringLiteral("V05R02M00");

// Pairs every id with the same product, keeping the order of `ids`; an empty id list gives an
// empty list.
QList<AutoDbaAvailability::Ptf> listOf(const QString &product, const QStringList &ids)
{
    QList<AutoDbaAvailability::Ptf> list;
    for (const QString &id : ids)
        list.append({id, product});
    return list;
}

} // namespace

QList<AutoDbaAvailability::Ptf> AutoDbaAvailability::requiredPtfs(const QString &level)
{
    const QString os = QStringLiteral("5722SS1");
    QList<Ptf> list;
    // Text comparison: "V04R05M00" sorts before "V05R02M00", so it gets no PTFs.
    if (level < firstSupported)
        return list;
    // Only the exact first level gets these two extra PTFs of the other product. "V05R02M00" thus
    // needs 2 + 7 = 9 PTFs, while "V05R02M01" needs just the 7.
    if (level == firstSupported)
        list = listOf(QStringLiteral("5722999"), {"MF34224", "MF34225"});
    // The first six characters drop the modification part, so "V05R03M00" and "V05R03M05" both
    // match "V05R03". A release matching no branch gets an empty list, and check then passes it.
    const QString release = level.left(6);
    if (release == QLatin1String("V05R02"))
        list += listOf(os, {"SI16313", "SI16269", "SI16348", "SI16307", "SI16311", "SI14275",
                            "SI18780"});
    else if (release == QLatin1String("V05R03"))
        list += listOf(os, {"SI12938", "SI13432", "SI13245", "SI14274", "SI14782", "SI19716"});
    else if (release == QLatin1String("V05R04"))
        list += listOf(os, {"SI24580"});
    return list;
}

bool AutoDbaAvailability::check(TBsComm *connection, const QString &level)
{
    // Tested here as well, because requiredPtfs answers an unsupported level with an empty list,
    // which the loop below would let pass.
    if (level < firstSupported) {
        Dialogs::showMessage(QStringLiteral("Autonomic DBA is not supported on ") + level
                             + QStringLiteral(" version of the OS. Try again after the upgrade."));
        return false;
    }
    QString missing;
    // Every PTF is asked about even after one is missing, so the message can name all of them in
    // one go.
    for (const Ptf &ptf : requiredPtfs(level)) {
        if (!CheckPTF(connection, ptf.id, ptf.product))
            missing += u' ' + ptf.id;
    }
    // Also reached when requiredPtfs gave no PTFs at all.
    if (missing.isEmpty())
        return true;
    Dialogs::showMessage(QStringLiteral("You are on ") + level + QStringLiteral(" version of the ")
                         + QStringLiteral("OS and require following PTFs for Autonomic DBA "
                                          "functionality: ")
                         + missing + QStringLiteral(".") + QStringLiteral("\r\n")
                         + QStringLiteral("Autonomic DBA feature will not be displayed untill "
                                          "all of the ")
                         + QStringLiteral("PTFs are applied."));
    return false;
}
