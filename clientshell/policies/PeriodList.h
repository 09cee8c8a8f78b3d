#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <memory>

class PeriodSummary;

// The settings an editor keeps for one period (the security editor's access, proxy and
// audit settings, the monitoring editor's own); each editor derives its kind.
class PeriodData
{
public:
    virtual ~PeriodData() = default;
};

// One period of a policy: start, end (an end of midnight is the end of the day) and
// "All" or one weekday, with the settings of its editor. Copies share the settings.
struct Period
{
    QTime start;
    QTime end;
    QString day;
    std::shared_ptr<PeriodData> data;
};

// The periods of a policy as the time-period editor keeps them: the periods of one day
// never overlap, "All" periods and weekday periods never stand side by side, and a new
// period that overlaps others replaces, splits or shortens them once the user has
// confirmed a summary of the changes. Settings stay with their period; those of
// periods removed are released with the last copy that holds them.
class PeriodList
{
public:
    // Settings for a period the list creates, filled with the editor's defaults.
    using Factory = std::function<std::shared_ptr<PeriodData>()>;

    // What adding or updating a period would do, worked out before anything changes.
    struct Proposal
    {
        enum class Kind {
            Refused, // text says why; nothing may change
            Confirm, // text lists the changes for the user to confirm
            Ready    // nothing to confirm
        };
        Kind kind = Kind::Refused;
        QString text;
        QList<Period> periods; // the list once accepted, sorted
    };

    static const QStringList &days(); // "All", then "Monday" to "Sunday"
    static QString allDays();         // "All"

    explicit PeriodList(Factory factory, QList<Period> periods = {});

    // In the caller's order until the list is first sorted.
    const QList<Period> &periods() const { return m_periods; }
    int count() const { return int(m_periods.size()); }

    // A new period, whose settings come from the factory.
    Proposal proposeAdd(const QTime &start, const QTime &end, const QString &day) const;
    // Period `row` moved to new times or day, keeping its settings.
    Proposal proposeUpdate(int row, const QTime &start, const QTime &end, const QString &day) const;
    void accept(const Proposal &proposal);

    void remove(int row);
    // By day ("All" first, then Monday to Sunday), then start, then end.
    void sort();

private:
    // `incoming` carries the settings it keeps (an update) or the factory's (an add).
    Proposal propose(QList<Period> periods, const Period &incoming, bool update) const;
    void place(QList<Period> &periods, const Period &incoming, bool update) const;
    static bool needsFullDay(const QList<Period> &periods, const QString &day);
    static void describe(const Period &existing, const Period &incoming, PeriodSummary &summary);
    static void sort(QList<Period> &periods);

    Factory m_factory;
    QList<Period> m_periods;
};
