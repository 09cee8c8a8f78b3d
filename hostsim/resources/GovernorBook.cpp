/*
 * Loads the data library's resource templates, time frames and profile assignments into an
 * in-memory book that `find` consults per request. `reload` reads YKTEMPLSEC, YKTEMPLRES,
 * YKTEMPLACT, YKTEMPLAUD, YKTIME and YKMONRES, in that order, into local maps. Only when every
 * read succeeds does it swap the new assignments in under the mutex and count the load. `find`
 * copies the shared pointer and load count under the lock and searches without it, so a reload
 * never alters the assignments a search is walking.
 */
#include "hostsim/resources/GovernorBook.h"

#include "hostsim/sql/SqliteConnection.h"

namespace {

// By name and command: a name may stand for a template of each command.
using Templates = QHash<QString, std::shared_ptr<ResourceTemplate>>;

QString text(const QVariant &value)
{
    return value.toString().trimmed();
}

// Trimmed and upper-cased, so commands, profiles and option codes compare without case.
QString key(const QVariant &value)
{
    return text(value).toUpper();
}

// A template's name compares as the host compares TEMPLNAME: with its case, trailing
// blanks not counted.
QString nameOf(const QVariant &value)
{
    QString name = value.toString();
    while (name.endsWith(u' '))
        name.chop(1);
    return name;
}

// Any nonzero integer is true; a null or non-numeric value reads as 0 and so false.
bool flag(const QVariant &value)
{
    return value.toInt() != 0;
}

// Runs each query without parameters and hands every row to a callback. It keeps the failure text
// for `error()`, and the && chains that use it stop at the first failure.
class Reader
{
public:
    explicit Reader(SqliteConnection &connection) : m_connection(connection) {}

    bool read(const QString &sql, const std::function<void(const QVariantList &row)> &each)
    {
        ResultTable rows;
        SqlError failure;
        if (!m_connection.run(sql, {}, &rows, &failure)) {
            m_error = failure.text;
            return false;
        }
        for (const QVariantList &row : std::as_const(rows.rows))
            each(row);
        return true;
    }
    QString error() const { return m_error; }

private:
    SqliteConnection &m_connection;
    QString m_error;
};

// The name keeps its case while the command is upper-cased: "Night  " with odbc gives Night/ODBC.
QString templateKey(const QVariant &name, const QVariant &exitType)
{
    return nameOf(name) + u'/' + key(exitType);
}

// Creates the template, with its name and command, on the first sight of its key, so the
// YKTEMPLSEC and YKTEMPLRES rows of one key fill the same template. The returned reference points
// into the hash and holds only until the next insertion.
std::shared_ptr<ResourceTemplate> &templateOf(Templates &templates, const QVariant &name, const QVariant &exitType)
{
    auto &policy = templates[templateKey(name, exitType)];
    if (!policy) {
        policy = std::make_shared<ResourceTemplate>();
        policy->name = nameOf(name);
        policy->exitType = key(exitType);
    }
    return policy;
}

ThresholdAction actionOf(const QVariantList &row)
{
    // TEMPLNAME, THRESHOLD, ACTION, ACTIONDET, ACTIONPTY, ACTIONTS, PARALLEL, TASKS, ASYNCJOBS, ACTIONWARN,
    // ACTIONJOB
    const QString letter = key(row.value(2));
    // An empty ACTION gives a null QChar; otherwise only its first letter, upper-cased, is kept.
    return {letter.isEmpty() ? QChar() : letter.front(),
            text(row.value(3)),
            text(row.value(4)),
            text(row.value(5)),
            key(row.value(6)),
            text(row.value(7)),
            key(row.value(8)),
            flag(row.value(9)),
            key(row.value(10))};
}

bool readTemplates(Reader &reader, Templates &templates)
{
    // The order of the four reads is required. YKTEMPLSEC and YKTEMPLRES create or fill templates.
    // YKTEMPLACT attaches actions only to thresholds already read, and YKTEMPLAUD updates only
    // templates that already exist.
    return reader.read(QStringLiteral("SELECT TEMPLNAME, EXITTYPE, TAKEACT, ALWACCESS FROM YKDATA.YKTEMPLSEC "
                                      "WHERE TEMPLNAME <> ' '"),
                       [&](const QVariantList &row) {
                           auto &policy = templateOf(templates, row.value(0), row.value(1));
                           policy->takeActions = flag(row.value(2));
                           policy->allowAccess = flag(row.value(3));
                       })
        && reader.read(QStringLiteral("SELECT TEMPLNAME, EXITTYPE, TAKEACT, PARALLEL, TASKS, QRYLMT, ASYNCJOBS, JOBPTY, "
                                      "ACTIONDTS, ILIB, THRESH1, THRESH2, THRESH3, THRESH4, JOBTYPE FROM YKDATA.YKTEMPLRES "
                                      "WHERE TEMPLNAME <> ' '"),
                       [&](const QVariantList &row) {
                           auto &policy = templateOf(templates, row.value(0), row.value(1));
                           // Both tables set takeActions, so for a key present in both, the
                           // YKTEMPLRES value, read second, wins.
                           policy->takeActions = flag(row.value(2));
                           policy->parallel = key(row.value(3));
                           policy->tasks = text(row.value(4));
                           policy->queryLimit = key(row.value(5));
                           policy->asyncJobs = key(row.value(6));
                           policy->priority = key(row.value(7));
                           policy->timeSlice = key(row.value(8));
                           policy->optionsLibrary = key(row.value(9));
                           for (int i = 0; i < 4; ++i)
                               policy->thresholds[i].seconds = qMax(0, row.value(10 + i).toInt());
                           policy->jobType = key(row.value(14));
                       })
        && reader.read(QStringLiteral("SELECT TEMPLNAME, THRESHOLD, ACTION, ACTIONDET, ACTIONPTY, ACTIONTS, PARALLEL, "
                                      "TASKS, ASYNCJOBS, ACTIONWARN, ACTIONJOB FROM YKDATA.YKTEMPLACT WHERE TEMPLNAME <> ' ' "
                                      "ORDER BY rowid"),
                       [&](const QVariantList &row) {
                           // An action row names no command: it is the template's of that name
                           // for every command. Actions belong to the first threshold of their value.
                           for (const std::shared_ptr<ResourceTemplate> &policy : std::as_const(templates)) {
                               // A name shared by templates of several commands gives the action
                               // to each of them.
                               if (policy->name != nameOf(row.value(0)))
                                   continue;
                               for (Threshold &threshold : policy->thresholds) {
                                   // Only the first threshold with those seconds takes the action;
                                   // an action matching no threshold is dropped. Reading by rowid
                                   // keeps the actions in insertion order.
                                   if (threshold.seconds > 0 && threshold.seconds == row.value(1).toInt()) {
                                       threshold.actions << actionOf(row);
                                       break;
                                   }
                               }
                           }
                       })
        && reader.read(QStringLiteral("SELECT TEMPLNAME, AUDCNCT, AUDSQL, AUDT1, AUDT2, AUDT3, AUDT4, AUDDFT, AUDFAIL, "
                                      "EXITTYPE FROM YKDATA.YKTEMPLAUD WHERE TEMPLNAME <> ' '"),
                       [&](const QVariantList &row) {
                           // Audit rows match by name and command; a row for a template neither
                           // earlier table created is ignored.
                           const auto found = templates.find(templateKey(row.value(0), row.value(9)));
                           if (found == templates.end())
                               return;
                           ResourceTemplate &policy = *found.value();
                           policy.trackUse = flag(row.value(1));
                           policy.trackStatements = flag(row.value(2));
                           for (int i = 0; i < 4; ++i)
                               policy.logThreshold[i] = flag(row.value(3 + i));
                           policy.logDefaults = flag(row.value(7));
                           policy.logFailures = flag(row.value(8));
                       });
}

QTime timeOf(const QVariant &value)
{
    // Text not in hh:mm:ss gives an invalid QTime, which the YKTIME reader then drops.
    return QTime::fromString(text(value), QStringLiteral("hh:mm:ss"));
}

} // namespace

bool GovernorBook::reload(SqliteConnection &connection, QString *error)
{
    const SqliteConnection::Trusted trusted(connection);
    Reader reader(connection);
    Templates templates;
    QHash<int, TimeFrame> frames;
    // The new assignments are built fresh and published whole, so `find` never sees a partly read
    // book.
    auto assignments = std::make_shared<Assignments>();
    const bool read =
        readTemplates(reader, templates)
        && reader.read(QStringLiteral("SELECT TIMEID, TIMESTART, TIMEEND FROM YKDATA.YKTIME"),
                       [&](const QVariantList &row) {
                           const TimeFrame frame{row.value(0).toInt(), timeOf(row.value(1)), timeOf(row.value(2))};
                           // A frame whose times do not read is no frame the host can keep.
                           if (frame.start.isValid() && frame.end.isValid())
                               frames.insert(frame.id, frame);
                       })
        && reader.read(QStringLiteral("SELECT PROFILE, TEMPLNAME, EXITTYPE, TIMEID FROM YKDATA.YKMONRES "
                                      "WHERE TEMPLNAME <> ' '"),
                       [&](const QVariantList &row) {
                           // An assignment whose template or frame was not read is skipped. A
                           // profile may hold several assignments, appended in the order the query
                           // returns them.
                           const auto policy = templates.value(templateKey(row.value(1), row.value(2)));
                           const auto frame = frames.find(row.value(3).toInt());
                           if (policy && frame != frames.end())
                               (*assignments)[key(row.value(0))] << Assignment{policy, key(row.value(2)), *frame};
                       });
    // On failure the book keeps its previous assignments and load count.
    if (!read) {
        *error = reader.error();
        return false;
    }
    const std::lock_guard lock(m_mutex);
    m_assignments = assignments;
    // `m_loads` numbers each published book; `find` returns it with a result so that a caller can
    // tell which load the result came from.
    ++m_loads;
    return true;
}

bool GovernorBook::isEmpty() const
{
    const std::lock_guard lock(m_mutex);
    return m_assignments->isEmpty();
}

GovernorBook::Governing GovernorBook::find(const QString &user, const QString &group, const QString &exitType,
                                           const QDateTime &when) const
{
    std::shared_ptr<const Assignments> assignments;
    quint64 load = 0;
    {
        const std::lock_guard lock(m_mutex);
        assignments = m_assignments;
        load = m_loads;
    }
    const QTime time = when.time();
    // Profiles are tried as user, then group, then *PUBLIC, so the most specific profile with a
    // match wins; an empty group is skipped.
    for (const QString &profile : {user, group, QStringLiteral("*PUBLIC")}) {
        if (profile.isEmpty())
            continue;
        const auto found = assignments->constFind(profile);
        if (found == assignments->constEnd())
            continue;
        for (const Assignment &assignment : *found) {
            // `exitType` is compared as given, while the stored commands are upper-cased, so a
            // lower-case `exitType` matches nothing. The frame must cover the time of day, and the
            // first matching assignment in list order is returned.
            if (assignment.exitType == exitType && assignment.policy->exitType == exitType
                && assignment.frame.covers(time))
                return {assignment.policy, assignment.frame.id, load};
        }
    }
    return {};
}
