/*
 * Holds the filter rules and the statement text built from them. The rules decide whether an entry
 * may be added and why not, for list pages, IP addresses, file filters and the time threshold.
 * They also say which host release and PTFs each optional feature needs, and convert IP addresses
 * between dotted and numeric form. Entered carries what the pages hold and turns it into INSERT
 * statements: global per-profile tables, YKFILTER rows keyed by a filter id, the file filter row
 * and the threshold row. Every function is a pure function of its arguments, and host levels are
 * compared as plain strings.
 */
#include "usage/profiles/FilterRules.h"

#include "hostaccess/SqlText.h"

#include <QList>

namespace {

const QString noneEntry = QStringLiteral("*NONE");
const QString anyFile = QStringLiteral("*ANY");
const QString allFiles = QStringLiteral("*ALL");
const QString allSubsystems = QStringLiteral("*ALL");
// Shared prefix of every YKFILTER row; textRow and addressRow append the values and closing
// parenthesis.
const QString filterInsert = QStringLiteral(
    "INSERT INTO YKFILTER (FILTERID, FILTERNAME, FILTERCAT,FILTERTYPE, FILTERLEN, FILTERCOMP, FILTERVAL) VALUES(");

// A YKFILTER row of a text value; a generic value's length leaves out its asterisk.
QString textRow(qint64 filterId, const QString &kind, const QString &value)
{
    // The length counts characters before the wildcard only when one is present; "QZDA*" has size
    // 5 and stores length 4.
    const qsizetype length = value.size() - (value.contains(u'*') ? 1 : 0);
    return filterInsert
        + QStringLiteral("%1, '%2','J', 'CH', %3, 1, %4)")
              .arg(filterId)
              .arg(kind)
              .arg(length)
              .arg(SqlText::quoted(value));
}

// A YKFILTER row of an address expression: comparison 1 for one address, 7 for a range.
QString addressRow(qint64 filterId, int comparison, const QString &value)
{
    // The value is an SQL expression, inserted unquoted, so the database itself computes its
    // LENGTH and value.
    return filterInsert
        + QStringLiteral("%1, 'JOBIP','J', 'UL', LENGTH(%2),%3,%2)").arg(filterId).arg(value).arg(comparison);
}

QString addressExpression(const QString &address)
{
    // The address goes in quoted and is converted by the database function named here, not on the
    // client.
    return QStringLiteral("ConvertIpToNumeric(%1)").arg(SqlText::quoted(address));
}

bool startsName(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    // Only upper case letters count, so callers upper-case first, as checkFileEntry does.
    return (first >= u'A' && first <= u'Z') || first == u'#' || first == u'$' || first == u'@';
}

bool belowGeneric(const QString &level)
{
    // A plain string comparison. It orders levels of the VnnRnnMnn form seen in gateApplies
    // because each field is zero-padded.
    return level < FilterRules::genericLevel;
}

// A generic name ends in its only asterisk.
bool badGeneric(const QString &text)
{
    // "QZ*" passes, while "Q*Z" (no trailing asterisk) and "Q**" (two asterisks) fail.
    return !text.endsWith(u'*') || text.count(u'*') > 1;
}

bool partOk(const QString &part, bool first)
{
    bool ok = false;
    // Empty or non-numeric parts fail toInt. Parts over 255 are refused.
    const int value = part.toInt(&ok);
    if (!ok || value > 255)
        return false;
    if (first)
        return !part.startsWith(u'0');
    return value == 0 || !part.startsWith(u'0');
}

} // namespace

QString FilterRules::filterName(Page page)
{
    switch (page) {
    case Page::IpAddress:
        return QStringLiteral("IP Address");
    case Page::CurrentUser:
        return QStringLiteral("Current User");
    case Page::GroupProfile:
        return QStringLiteral("Group Profile");
    case Page::JobUser:
        return QStringLiteral("Job User");
    case Page::JobName:
        return QStringLiteral("Job Name");
    case Page::Subsystem:
        break;
    }
    return QStringLiteral("SubsystemTab");
}

bool FilterRules::BadIP(const QString &text)
{
    for (const QChar c : text) {
        // Only digits and dots are allowed, so signs, spaces and letters are refused before any
        // splitting.
        if (!c.isDigit() && c != u'.')
            return true;
    }
    if (text.count(u'.') != 3)
        return true;
    const int first = int(text.indexOf(u'.'));
    const int second = int(text.indexOf(u'.', first + 1));
    const int third = int(text.indexOf(u'.', second + 1));
    // Positions counted from 1, as the rule states them.
    if (first + 1 < 2 || first + 1 > 4 || second - first < 2 || second - first > 4 || third - second < 2
        || third - second > 4 || third == text.size() - 1)
        return true;
    const QStringList parts = text.split(u'.');
    return !partOk(parts[0], true) || !partOk(parts[1], false) || !partOk(parts[2], false) || !partOk(parts[3], false);
}

QString FilterRules::additionRefusal(Page page, const QString &profileType, int entries, bool rangeMode)
{
    const QString name = filterName(page);
    // Group Profile refuses every type but "J" before any count rule is applied.
    if (page == Page::GroupProfile && profileType != QLatin1String("J"))
        return QStringLiteral("Group Profile filters are only permitted for \"Filtered jobs\" type of collection. Please "
                              "click on the \"Type\" tab and change the profile type accordingly.");
    // System wide ("A") allows one entry per page, so any existing entry refuses the next.
    if (profileType == QLatin1String("A") && entries > 0)
        return QStringLiteral("Only one %1 filter is permitted for \"System wide\" collection profile. Delete the "
                              "existing one if you wish to replace it with another.")
            .arg(name);
    // In range mode the two bounds are the maximum.
    if (rangeMode && entries >= 2)
        return QStringLiteral("IP address range requires lower and upper boundary IP addresses be specified. You "
                              "already have maximum of 2 required IP address filters defined.");
    return QString();
}

QString FilterRules::entryRefusal(Page page, const QString &text, const QString &profileType, int maxLength,
                                  int entries)
{
    const QString name = filterName(page);
    // Count and type rules come first, with range mode off; IP range limits are applied elsewhere.
    const QString order = additionRefusal(page, profileType, entries, false);
    if (!order.isEmpty())
        return order;
    if (text.isEmpty())
        return QStringLiteral("You cannot add blank entry for %1 filter.").arg(name);
    // The special-value check precedes the blank checks, so "*NONE" gets this message, not a
    // wildcard one.
    if (text.startsWith(u'*'))
        return QStringLiteral("You cannot add special values for %1 filter.").arg(name);
    if (text.startsWith(u' '))
        return QStringLiteral("You cannot have a leading blank space in %1 filter.").arg(name);
    if (text.contains(u' '))
        return QStringLiteral("%1 filter cannot contain blank spaces.").arg(name);
    if (text.size() > maxLength)
        return QStringLiteral("Length of %1 filter cannot exceed %2 characters.").arg(name).arg(maxLength);
    // The address shape is checked only after the length limit, so an over-long text gets the
    // length message instead.
    if (page == Page::IpAddress && BadIP(text))
        return u'"' + text + QStringLiteral("\" is not a valid IP address. Enter a valid IP address and try again.");
    // Here a wildcard can only trail, since a leading '*' was refused above. "QZ*" passes and
    // "Q*Z" is refused.
    if (text.contains(u'*') && badGeneric(text))
        return QStringLiteral("%1 filter can have ending wildcard only.").arg(name);
    return QString();
}

QString FilterRules::onlyOneQuestion(Page page)
{
    const QString name = filterName(page);
    return QStringLiteral("System wide collection allows only one %1 filter. ").arg(name) + QStringLiteral("\n\n")
           + QStringLiteral("Click Yes to clear all %1 filters.  ").arg(name) + u'\n'
           + QStringLiteral("Click No  to leave first %1 filter.").arg(name);
}

FilterRules::FileAddition FilterRules::checkFileEntry(const QString &libraryText, const QString &fileText,
                                                      const QString &level)
{
    // Both boxes take upper case only.
    const QString library = libraryText.toUpper();
    const QString file = fileText.toUpper();
    FileAddition result;
    // Older hosts take neither wildcards nor "*ALL" for the file, so several branches below depend
    // on this.
    const bool older = belowGeneric(level);
    if (library.isEmpty()) {
        result.refusal = QStringLiteral("Library name cannot be blank.");
    } else if (file.isEmpty()) {
        result.refusal = QStringLiteral("File name cannot be blank.");
    } else if (library == noneEntry || !startsName(library)) {
        result.refusal = QStringLiteral("Select or type the library name first");
        result.resetLibrary = true;
    } else if (older && !startsName(file)) {
        result.refusal = QStringLiteral("Select or type files first.");
        result.resetFile = true;
    } else if (!older && file.startsWith(u'*') && file != allFiles) {
        result.refusal = QStringLiteral("File name cannot have a leading wildcard. Did you mean to enter *ALL special "
                                        "value?");
    } else if (library.size() > 10) {
        result.refusal = QStringLiteral("Maximum library name length is 10.  Please enter a library name that is within "
                                        "this limit.");
    } else if (file.size() > 256) {
        result.refusal = QStringLiteral("Maximum file name length is 256.  Please enter a file name that is within this "
                                        "limit.");
    } else if (library.contains(u'*') && older) {
        result.refusal = QStringLiteral("Wildcard support is only available on OS version V5R4 and above. Please "
                                        "specify full library name.");
    } else if (library.contains(u'*') && badGeneric(library)) {
        result.refusal = QStringLiteral("You have entered invalid generic name for the library.  Please correct it and "
                                        "try again.");
    } else if (file.contains(u'*') && older) {
        result.refusal = QStringLiteral("Wildcard support is only available on OS version V5R4 and above. Please "
                                        "specify full file name.");
    } else if (file.contains(u'*') && file != allFiles && badGeneric(file)) {
        result.refusal = QStringLiteral("You have entered invalid generic name for the file.  Please correct it and try "
                                        "again.");
    }
    if (result.refusal.isEmpty())
        result.entry = library + u'/' + file;
    return result;
}

QString FilterRules::fileListRefusal(const QStringList &entries, const QString &entry, const QString &level)
{
    // The lone "*ANY" placeholder is about to be replaced, so no limit applies.
    if (entries == QStringList{anyFile})
        return QString();
    if (belowGeneric(level)) {
        // The length adds one per present entry for the comma that fileFilterText puts between
        // entries at this level. With "A/B" present and "C/D" entered it is 3 + 4 = 7.
        qsizetype length = entry.size();
        for (const QString &present : entries)
            length += present.size() + 1;
        if (length > 87)
            return QStringLiteral("You have entered maximum number of file filters.  You must remove one of the file "
                                  "filters in order to add a new one.");
        return QString();
    }
    // Generic-capable hosts allow at most 10 entries, whatever their length.
    if (entries.size() >= 10)
        return QStringLiteral("You have already entered maximum number of file filter elements (10). Please remove one "
                              "or more existing filters to add a new one.");
    return QString();
}

QString FilterRules::fileFilterText(const QStringList &entries, const QString &level)
{
    // No list, or the placeholder first, yields no filter text, and fileFilterInsert then writes
    // nothing.
    if (entries.isEmpty() || entries.first() == anyFile)
        return QString();
    // Older hosts store "TABLEFILTER(A/B,C/D)"; newer ones store "A/B C/D".
    if (belowGeneric(level))
        return QStringLiteral("TABLEFILTER(") + entries.join(u',') + u')';
    return entries.join(u' ');
}

QStringList FilterRules::fileFilterEntries(const QString &text, const QString &level)
{
    if (belowGeneric(level) || text.contains(QLatin1String("TABLEFILTER("), Qt::CaseInsensitive))
        return text.mid(12, text.size() - 13).split(u',', Qt::SkipEmptyParts);
    return text.split(u' ', Qt::SkipEmptyParts);
}

QString FilterRules::thresholdRefusal(const QString &text)
{
    // "*DEFAULT" is accepted here, yet it is not a number, so thresholdSeconds turns it into 0.
    if (text == QLatin1String("*DEFAULT"))
        return QString();
    QString reason;
    bool ok = false;
    // Values outside the 32-bit signed range count as not valid integers, as does any non-numeric
    // text.
    const qint64 value = text.toLongLong(&ok);
    if (text.isEmpty())
        reason = QStringLiteral("Empty string");
    else if (!ok || value > 2147483647 || value < -2147483648LL)
        reason = text + QStringLiteral(" is not a valid integer and ");
    else if (value < 1)
        reason = text;
    else
        return QString();
    return reason + QStringLiteral(" is an invalid input value. Collection will default to collecting on all queries.");
}

qint64 FilterRules::thresholdSeconds(const QString &text)
{
    // Any refused text, and "*DEFAULT", gives 0, which thresholdInsert treats as no threshold.
    return thresholdRefusal(text).isEmpty() ? text.toLongLong() : 0;
}

bool FilterRules::gateApplies(Gate gate, const QString &level)
{
    if (gate == Gate::Qsqsrvr)
        return level.left(6) >= QLatin1String("V05R04");
    return level >= QLatin1String("V05R02M00");
}

QList<FilterRules::Ptf> FilterRules::requiredPtfs(Gate gate, const QString &level)
{
    // Levels below a gate's release need no PTFs, but the gate itself reports that level as
    // BelowRelease.
    if (!gateApplies(gate, level))
        return {};
    const QString release = level.left(6);
    const QString ss1 = QStringLiteral("5722SS1");
    const QString lic = QStringLiteral("5722999");
    QList<Ptf> ptfs;
    if (gate == Gate::Files) {
        // For Files at V05R02 or V05R03, the base modification level M00 needs one more licensed
        // code entry before the shared one.
        if (release == QLatin1String("V05R02")) {
            if (level == QLatin1String("V05R02M00"))
                ptfs.append({QStringLiteral("MF34303"), lic});
            ptfs.append({QStringLiteral("SI17502"), ss1});
        } else if (release == QLatin1String("V05R03")) {
            if (level == QLatin1String("V05R03M00"))
                ptfs.append({QStringLiteral("MF33782"), lic});
            ptfs.append({QStringLiteral("SI17723"), ss1});
        } else if (release == QLatin1String("V05R04")) {
            ptfs = {{QStringLiteral("SI28951"), ss1}, {QStringLiteral("SI28952"), ss1}, {QStringLiteral("SI28953"), ss1}};
        }
    } else if (gate == Gate::TimeThreshold) {
        if (release == QLatin1String("V05R02"))
            ptfs = {{QStringLiteral("SI11525"), ss1}, {QStringLiteral("SI11682"), ss1}, {QStringLiteral("SI12724"), ss1}};
        else if (release == QLatin1String("V05R03"))
            ptfs = {{QStringLiteral("SI12727"), ss1}};
    } else if (release == QLatin1String("V05R04")) {
        ptfs = {{QStringLiteral("SI31631"), ss1}, {QStringLiteral("SI31633"), ss1}};
    } else if (release == QLatin1String("V06R01")) {
        const QString ss1v6 = QStringLiteral("5761SS1");
        ptfs = {{QStringLiteral("SI31727"), ss1v6}, {QStringLiteral("SI31641"), ss1v6}, {QStringLiteral("SI31407"), ss1v6}};
    }
    return ptfs;
}

QString FilterRules::missingPtfMessage(Gate gate, const QString &level, const QStringList &missing)
{
    QString list;
    // Each PTF gets a leading space, so the list starts with one after the colon.
    for (const QString &ptf : missing)
        list += u' ' + ptf;
    const QString start = QStringLiteral("You are on ") + level;
    switch (gate) {
    case Gate::Files:
        return start + QStringLiteral(" version of the OS and require following PTFs for File Filter functionality: ")
               + list + QStringLiteral(".  File Filter tab will not be displayed till the PTFs are applied.");
    case Gate::TimeThreshold:
        return start + QStringLiteral(" version of the OS and require following PTFs for Time Threshold functionality: ")
               + list + QStringLiteral(".  Time Threshold tab will not be displayed till the PTFs are applied.");
    case Gate::Qsqsrvr:
        break;
    }
    return start + QStringLiteral(" version of the OS and require following PTFs to collect data for servicing QSQSRVR "
                                  "jobs: ")
           + list + QStringLiteral(".  Servicing QSQSRVR option will not be displayed till the PTFs are applied.");
}

QString FilterRules::ipToNumber(const QString &address)
{
    // Any address BadIP refuses yields an empty string, which filterRowStatements reads as 0.
    if (BadIP(address))
        return QString();
    const QStringList parts = address.split(u'.');
    quint64 number = 0;
    for (const QString &part : parts)
        number = number * 256 + part.toUInt();
    return QString::number(number);
}

QString FilterRules::inetNtoa(const QString &number)
{
    bool ok = false;
    const quint64 value = number.trimmed().toULongLong(&ok);
    if (!ok || value > 4294967295ULL)
        return QString();
    return QStringLiteral("%1.%2.%3.%4")
        .arg(value >> 24)
        .arg((value >> 16) & 0xFF)
        .arg((value >> 8) & 0xFF)
        .arg(value & 0xFF);
}

QString FilterRules::qsqsrvrStatement(qint64 profileId, bool checked)
{
    return QStringLiteral("UPDATE YKDBPROF SET QSQSRVR = '") + (checked ? u'Y' : u'N')
        + QStringLiteral("' WHERE DBID = ") + QString::number(profileId);
}

QStringList FilterRules::Entered::globalFilterStatements(Page page, qint64 profileId) const
{
    QString table;
    switch (page) {
    case Page::IpAddress:
        table = QStringLiteral("YKIPADDRSS");
        break;
    case Page::CurrentUser:
        table = QStringLiteral("YKCURUSER");
        break;
    case Page::JobUser:
        table = QStringLiteral("YKJOBUSER");
        break;
    // Every page without its own table here, Job Names included, uses YKJOBNAME. A page with no
    // entries yields no statements.
    default:
        table = QStringLiteral("YKJOBNAME");
        break;
    }
    QStringList statements;
    for (const QString &value : lists.value(page))
        statements
            << QStringLiteral("INSERT INTO %1 VALUES(%2,%3)").arg(table).arg(profileId).arg(SqlText::quoted(value));
    return statements;
}

QStringList FilterRules::Entered::filterRowStatements(qint64 filterId) const
{
    QStringList rows;
    const QStringList subsystems = lists.value(Page::Subsystem);
    // Subsystem rows are written only when the list is non-empty and does not start with the
    // "*ALL" placeholder.
    if (!subsystems.isEmpty() && subsystems.first() != allSubsystems) {
        for (const QString &value : subsystems)
            rows << textRow(filterId, QStringLiteral("JOBSUBSYS"), value);
    }
    const QList<QPair<Page, QString>> kinds = {{Page::JobName, QStringLiteral("JOBNAME")},
                                               {Page::JobUser, QStringLiteral("JOBUSER")},
                                               {Page::CurrentUser, QStringLiteral("JOBPROFILE")}};
    for (const auto &[page, kind] : kinds) {
        for (const QString &value : lists.value(page))
            rows << textRow(filterId, kind, value);
    }
    const QStringList addresses = lists.value(Page::IpAddress);
    // A range row is written only in range mode with exactly two addresses. Otherwise, range mode
    // included, each address gets its own single-address row.
    if (ipRange && addresses.size() == 2) {
        // The lower bound goes first, whichever was entered first.
        const bool swapped = ipToNumber(addresses[0]).toLongLong() > ipToNumber(addresses[1]).toLongLong();
        const QString low = addresses[swapped ? 1 : 0];
        const QString high = addresses[swapped ? 0 : 1];
        rows << addressRow(filterId, 7,
                           addressExpression(low) + QStringLiteral(" || ',' || ") + addressExpression(high));
    } else {
        for (const QString &address : addresses)
            rows << addressRow(filterId, 1, addressExpression(address));
    }
    for (const QString &value : lists.value(Page::GroupProfile))
        rows << textRow(filterId, QStringLiteral("JOBGROUP"), value);
    return rows;
}

QString FilterRules::Entered::fileFilterInsert(qint64 profileId) const
{
    const QString text = fileFilterText(files, level);
    // With no file filter text no statement is produced, and the caller gets an empty string.
    if (text.isEmpty())
        return QString();
    return QStringLiteral("INSERT INTO YKFILTFILE VALUES(%1,%2)").arg(profileId).arg(SqlText::quoted(text));
}

QString FilterRules::Entered::thresholdInsert(qint64 profileId) const
{
    const qint64 seconds = thresholdSeconds(threshold);
    // No row is written for "*DEFAULT" or any refused text, since both give 0 seconds.
    if (seconds <= 0)
        return QString();
    return QStringLiteral("INSERT INTO YKTHRESHLD VALUES(%1,%2)").arg(profileId).arg(seconds);
}
