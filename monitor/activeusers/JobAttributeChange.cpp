/*
 * Checks the changed job attributes and turns them into one CHGJOB command through a single table
 * of rules, so check() and command() visit the same keywords in the same order.
 */
#include "monitor/activeusers/JobAttributeChange.h"

#include "monitor/activeusers/AttributeValue.h"

#include <QList>

#include <functional>

namespace {

// Ties a keyword to the member that holds its value (a pointer to member), to the test of its
// trimmed value and to the message shown when that test fails.
struct Rule
{
    QString keyword;
    std::optional<QString> JobAttributeChange::*value;
    std::function<bool(const QString &)> valid;
    QString message;
};

const QList<Rule> &rules()
{
    using namespace AttributeValue;
    // The function-local static builds the table once, on first use. RUNPTY takes 1-99; TIMESLICE
    // and DFTWAIT take 1-9999999, and DFTWAIT also takes *NOMAX or *SAME. PURGE takes only *YES or
    // *NO, matched with exact case.
    static const QList<Rule> list = {
        {QStringLiteral("RUNPTY"), &JobAttributeChange::runPriority,
         [](const QString &v) { return isNumberIn(v, 1, 99); }, QStringLiteral("Run priority is invalid.")},
        {QStringLiteral("TIMESLICE"), &JobAttributeChange::timeSlice,
         [](const QString &v) { return isNumberIn(v, 1, 9999999); }, QStringLiteral("Time slice is invalid.")},
        {QStringLiteral("PURGE"), &JobAttributeChange::purge,
         [](const QString &v) { return v == QStringLiteral("*YES") || v == QStringLiteral("*NO"); },
         QStringLiteral("Eligible for purge setting is invalid.")},
        {QStringLiteral("DFTWAIT"), &JobAttributeChange::defaultWait,
         [](const QString &v) { return isSpecialOrNumberIn(v, {"*NOMAX", "*SAME"}, 1, 9999999); },
         QStringLiteral("Lock wait time is invalid.")},
    };
    return list;
}

} // namespace

bool JobAttributeChange::isEmpty() const
{
    return !runPriority && !timeSlice && !purge && !defaultWait;
}

std::optional<JobAttributeChange::Invalid> JobAttributeChange::check() const
{
    for (const Rule &rule : rules()) {
        const std::optional<QString> &value = this->*rule.value;
        // Unset values are skipped and only the first failing rule is reported. For example,
        // RUNPTY "0" with PURGE "x" reports RUNPTY alone.
        if (value && !rule.valid(value->trimmed()))
            return Invalid{rule.keyword, rule.message};
    }
    return std::nullopt;
}

QString JobAttributeChange::command(const QualifiedJob &job) const
{
    QString text = QStringLiteral("CHGJOB JOB(") + job.text() + QStringLiteral(") ");
    for (const Rule &rule : rules()) {
        // Values are trimmed as in check(). For example, RUNPTY " 20" gives "CHGJOB JOB(<job>)
        // RUNPTY(20) ", which ends with a blank.
        if (const std::optional<QString> &value = this->*rule.value)
            text += rule.keyword + u'(' + value->trimmed() + QStringLiteral(") ");
    }
    return text;
}
