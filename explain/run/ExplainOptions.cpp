/*
 * Two tables link each option field, through a member pointer, to its registry value name, and for
 * the query options settings also to the host's setting name. read, write, settingValues and check
 * all walk these tables, so they see the fields in the same order. read starts from a
 * default-constructed struct and overlays what the per-system key and the shared key hold. write
 * stores the values back, and check tests them with anchored regular expressions before they go
 * into host commands.
 */
#include "explain/run/ExplainOptions.h"

#include "platform/FamilyKey.h"
#include "platform/Registry.h"

#include <QRegularExpression>

#include <array>

namespace {

// The value a setting gets when the host knows settings but nothing is stored for them yet.
const QString defaultSetting = QStringLiteral("*DEFAULT");

// The table's order is the order of the SETINI commands, as settingValues hands the pairs out in
// that order.
struct SettingField
{
    const char *value;   // registry value name
    const char *setting; // query options setting
    QString ExplainOptions::*field;
};

const std::array<SettingField, 9> &settingFields()
{
    // Built once on first use, so every caller gets the same array.
    static const std::array<SettingField, 9> fields = {{
        {"REMOTE", "APPLY_REMOTE", &ExplainOptions::remote},
        {"ASYNC", "ASYNC_JOB_USAGE", &ExplainOptions::async},
        {"FORCE", "FORCE_JOIN_ORDER", &ExplainOptions::force},
        {"MESSAGE", "MESSAGES_DEBUG", &ExplainOptions::messages},
        {"OPTIMIZE", "OPTIMIZE_STATISTIC_LIMITATION", &ExplainOptions::optimize},
        {"PARALLELDEGREE", "PARALLEL_DEGREE", &ExplainOptions::paralleldegree},
        {"PARAMETER", "PARAMETER_MARKER_CONVERSION", &ExplainOptions::parameter},
        {"QUERY", "QUERY_TIME_LIMIT", &ExplainOptions::query},
        {"UDF", "UDF_TIME_OUT", &ExplainOptions::udf},
    }};
    return fields;
}

struct TextField
{
    const char *value;
    QString ExplainOptions::*field;
};

// In the order they are written.
const std::array<TextField, 8> &textFields()
{
    static const std::array<TextField, 8> fields = {{
        {"LIBLIST", &ExplainOptions::LibList},
        {"ALWCPYDTA", &ExplainOptions::Alwcpydta},
        {"SQLNAMING", &ExplainOptions::SqlNaming},
        {"COMMIT", &ExplainOptions::Commit},
        {"ALWBLK", &ExplainOptions::AlwBlk},
        {"PARALLEL", &ExplainOptions::Parallel},
        {"TASKS", &ExplainOptions::Tasks},
        {"QRYLMT", &ExplainOptions::QueryLimit},
    }};
    return fields;
}

bool matches(const QString &pattern, const QString &text)
{
    // The pattern must cover the whole text: "AB1X" fails "[A-Z]+\\d" although "AB1" passes. A new
    // expression is compiled on each call.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

// A host name: 1 to 10 of A-Z, 0-9, #, @, $, _, not starting with a digit or _.
bool isName(const QString &text)
{
    // Upper case only: "QGPL" passes, "qgpl" and "1LIB" fail, and an 11-character name fails on
    // length.
    return matches(QStringLiteral("[A-Z#@$][A-Z0-9#@$_]{0,9}"), text);
}

// A value of a command parameter: a special value, a name or a number.
bool isValue(const QString &text)
{
    // "*SYSVAL" or "2.5" pass. "*NBRTASKS 4" fails, because a space is not allowed.
    return matches(QStringLiteral("\\*?[A-Za-z0-9#@$_.]{1,30}"), text);
}

// The two limits of statistics gathering that take a number: a percentage, or a
// number of records.
bool isCountedLimit(const QString &text)
{
    // "*PERCENTAGE 50" passes. "*PERCENTAGE 150" and "*MAX_NUMBER_OF_RECORDS_ALLOWED 0" fail on
    // range. At most ten digits are read into a qint64, so the number cannot overflow before it is
    // compared.
    static const QRegularExpression counted(
        QStringLiteral("^\\*(PERCENTAGE|MAX_NUMBER_OF_RECORDS_ALLOWED) (\\d{1,10})$"));
    const auto m = counted.match(text);
    if (!m.hasMatch())
        return false;
    const qint64 number = m.captured(2).toLongLong();
    return number >= 1 && number <= (m.captured(1) == QLatin1String("PERCENTAGE") ? 100 : 2147483647);
}

bool isSettingValue(const char *setting, const QString &text)
{
    // Only OPTIMIZE_STATISTIC_LIMITATION may take the form with a space and a number.
    return isValue(text) || (qstrcmp(setting, "OPTIMIZE_STATISTIC_LIMITATION") == 0 && isCountedLimit(text));
}

} // namespace

bool ExplainOptions::hasSettings(const QString &as400Version)
{
    // A plain string comparison: "V04R04M00" and "V05R01M00" pass, while "V04R03M00" itself and an
    // empty version fail.
    return as400Version > QLatin1String("V04R03M00");
}

QString ExplainOptions::commonKey()
{
    // The trailing backslash lets key append the system name directly.
    return FamilyKey::sub(QStringLiteral("Explain")) + QLatin1Char('\\');
}

QString ExplainOptions::key(const QString &system)
{
    return commonKey() + system;
}

ExplainOptions ExplainOptions::read(const QString &system, const QString &as400Version)
{
    ExplainOptions options;
    Registry registry;
    registry.openKey(key(system), true);
    options.IdxInfo = registry.readBool(QStringLiteral("IDXINFO2"), true);
    // The presence of ALWCPYDTA marks that the text fields, ESTIMATE and ROWLIMIT were stored.
    // Without it they keep the struct's defaults. Each read falls back to the member's current
    // value.
    if (registry.valueExists(QStringLiteral("ALWCPYDTA"))) {
        for (const TextField &text : textFields())
            options.*text.field = registry.readString(QString::fromLatin1(text.value), options.*text.field);
        options.Estimate = registry.readBool(QStringLiteral("ESTIMATE"), true);
        options.RowLimit = registry.readInteger(QStringLiteral("ROWLIMIT"), 50);
    }
    // The presence of REMOTE marks that the settings were stored.
    const bool stored = hasSettings(as400Version) && registry.valueExists(QStringLiteral("REMOTE"));
    for (const SettingField &setting : settingFields()) {
        // There are three cases. A host at or below the level gets empty values. A host with
        // stored settings gets them read, each falling back to "*DEFAULT". Any other host gets
        // "*DEFAULT".
        options.*setting.field = !hasSettings(as400Version) ? QString()
                                 : stored ? registry.readString(QString::fromLatin1(setting.value), defaultSetting)
                                          : defaultSetting;
    }
    Registry common;
    // SyntaxColor comes from the key shared by all systems. If that key cannot be opened, it keeps
    // its default of true.
    if (common.openKeyReadOnly(commonKey()))
        options.SyntaxColor = common.readBool(QStringLiteral("COLORCODE"), true);
    return options;
}

void ExplainOptions::write(const QString &system, const QString &as400Version) const
{
    Registry common;
    // The shared colour choice is written even when the system's own key then fails to open.
    if (common.openKey(commonKey(), true))
        common.writeBool(QStringLiteral("COLORCODE"), SyntaxColor);
    Registry registry;
    if (!registry.openKey(key(system), true))
        return;
    for (const TextField &text : textFields())
        registry.writeString(QString::fromLatin1(text.value), this->*text.field);
    registry.writeBool(QStringLiteral("ESTIMATE"), Estimate);
    registry.writeInteger(QStringLiteral("ROWLIMIT"), RowLimit);
    registry.writeBool(QStringLiteral("IDXINFO2"), IdxInfo);
    // The settings are stored only for hosts that know them, so an empty value from an older host
    // never overwrites stored ones.
    if (hasSettings(as400Version)) {
        for (const SettingField &setting : settingFields())
            registry.writeString(QString::fromLatin1(setting.value), this->*setting.field);
    }
}

QList<std::pair<QString, QString>> ExplainOptions::settingValues() const
{
    QList<std::pair<QString, QString>> values;
    // Empty values are included too; prepareCommands asks for these pairs only on hosts that know
    // settings.
    for (const SettingField &setting : settingFields())
        values.append({QString::fromLatin1(setting.setting), this->*setting.field});
    return values;
}

QString ExplainOptions::check() const
{
    // The first problem found is returned, so the order of these checks decides which message the
    // user sees. Runs of spaces give no empty names: "QGPL  MYLIB" is checked as two names.
    if (LibList != QLatin1String("*DEFAULT")) {
        for (const QString &library : LibList.split(u' ', Qt::SkipEmptyParts)) {
            if (!isName(library))
                return QStringLiteral("%1 in the library list is not a valid library name.").arg(library);
        }
    }
    // One to six digits; an empty limit fails.
    if (!matches(QStringLiteral("\\d{1,6}"), QueryLimit))
        return QStringLiteral("The query time limit must be a whole number of minutes.");
    // The number of tasks is checked only when parallelism is *NBRTASKS, and it must be one to
    // three digits.
    if (Parallel == QLatin1String("*NBRTASKS") && !matches(QStringLiteral("\\d{1,3}"), Tasks))
        return QStringLiteral("The number of tasks must be a whole number.");
    if (!isValue(Parallel))
        return QStringLiteral("%1 is not a valid degree of parallelism.").arg(Parallel);
    for (const SettingField &setting : settingFields()) {
        const QString &value = this->*setting.field;
        // Empty values are skipped, as they are on hosts without settings.
        if (!value.isEmpty() && !isSettingValue(setting.setting, value))
            return QStringLiteral("%1 is not a valid value for %2.").arg(value, QString::fromLatin1(setting.setting));
    }
    // Once either part of the user's setting is given, both parts are checked. The name must be
    // upper case and at most 30 characters.
    if (!settingUdt.isEmpty() || !valueUdt.isEmpty()) {
        if (!matches(QStringLiteral("[A-Z][A-Z0-9_]{0,29}"), settingUdt))
            return QStringLiteral("%1 is not a valid query options setting name.").arg(settingUdt);
        if (!isValue(valueUdt))
            return QStringLiteral("%1 is not a valid value for %2.").arg(valueUdt, settingUdt);
    }
    return {};
}
