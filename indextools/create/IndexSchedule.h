#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// The host scheduler entries (YKSCD rows) of index creation: IDXCRT entries that run
// the build of a registered index list, IDXBUILD entries that build one index from
// its statement in YKSQL. Dates and times are written "mm/dd/yy" and "hh:nn:ss"
// whatever the locale, and stored between apostrophes.
class IndexSchedule
{
public:
    // The command that builds registration `scdId`: through the library list when it
    // runs now, else qualified by the program library with the identifier's quotes
    // doubled, as the scheduler's column holds it.
    static QString interactiveCommand(int scdId, bool dropAll);
    static QString scheduledCommand(const QString &programLibrary, int scdId, bool dropAll);
    // YKCRTIDX run on one statement of YKSQL under its own schedule entry.
    static QString buildCommand(const QString &programLibrary, int statementId, int scheduleId);

    struct Job
    {
        QString name;
        QString description;
        QString library;
    };

    // An IDXCRT entry that runs as soon as the scheduler sees it (a batch build).
    static QString batchEntry(int scdId, const Job &job, const QString &command);
    // An IDXCRT entry that runs once at the given date and time.
    static QString onceEntry(int scdId, const Job &job, const QDate &date, const QTime &time, const QString &command);
    // The IDXBUILD entry of the wizard's "Schedule now".
    static QString buildEntry(int scheduleId, const Job &job, const QDate &date, const QTime &time,
                              const QString &file, const QString &library, const QString &command);

    // The texts as they stand inside a statement literal: ''mm/dd/yy'' and ''hh:nn:ss''.
    static QString dateValue(const QDate &date);
    static QString timeValue(const QTime &time);

private:
    static QString createEntry(int scdId, const Job &job, const QString &date, const QString &time,
                               const QString &command);
};
