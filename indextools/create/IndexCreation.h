#pragma once

#include "clientshell/IdxListRow.h"
#include "hostaccess/HostQuery.h"
#include "indextools/create/IndexSchedule.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <functional>

class TBsComm;

// The host work behind the create-index dialog's Create: the optional script in a
// source member, the registration of the build in YKIXMCAT/YKIXMIDX, and the build
// itself (YKCRTIDX now, an IDXCRT scheduler entry for batch or a set time, or RUNSQLSTM
// over a generated script at server level DBA1.0.000). Reads, statements and commands
// all go to the dialog's connection; the first step that fails ends the work, and
// failure() says which step it was and what the host answered.
class IndexCreation
{
public:
    enum class Mode { Interactive, Batch, Schedule };

    struct Settings
    {
        QList<IdxListRow> rows;
        QString category; // as the user typed it
        Mode mode = Mode::Interactive;
        bool dropAll = false;
        IndexSchedule::Job job;
        QDate date; // Schedule only
        QTime time;
        bool genScript = false;
        QString srcLib;
        QString srcFile;
        QString srcMbr;
        bool append = true;
        bool includeDrops = true;
        bool scriptOnly = false;
        // From the sign-on.
        QString serverVersion;
        QString programLibrary;
        QString dataLibrary;
        TBsComm *connection = nullptr;
    };

    // The server level whose builds run a generated script with RUNSQLSTM.
    static QString scriptLevel() { return QStringLiteral("DBA1.0.000"); }

    explicit IndexCreation(Settings settings);

    // Shown before each step.
    std::function<void(const QString &text)> status;
    // A Yes/No question; true for Yes.
    std::function<bool(const QString &text)> confirm;

    // Category and build identifiers: CatId -1 asks registration for a new category.
    int CatId = -1;
    int ScdId = -1;

    // True when the chosen work finished; false when the user answered No, the
    // source file is no source file, or a step failed (failure() then says why).
    bool ProcessIndex();
    QString failure() const { return m_failure; }
    // What a finished ProcessIndex did, for the user.
    QString doneText() const;

    // The steps, public for the dialog's tests.
    bool GenSource(const QString &library, const QString &file, bool includeDrops, bool append, QString &member);
    bool PrepSourceFile(const QString &library, const QString &file, int &firstSequence, bool append,
                        QString &member);
    bool RegisterIndex();

private:
    void setStatus(const QString &text);
    bool fail(const QString &step, const QString &reason);
    bool runSql(const QString &step, const QStringList &statements, bool noCommit);
    bool runCommands(const QString &step, const QStringList &commands);
    // A select's rows: false when the select failed.
    bool select(const QString &step, const QString &sql, QList<QStringList> *rows, const QStringList &columns);
    bool newId(const QString &step, int *id);
    bool ensureLibrary(const QString &library, const QString &file);
    bool ensureSourceFile(const QString &library, const QString &file);
    bool ensureMember(const QString &library, const QString &file, const QString &member, bool append);
    bool openAlias(const QString &library, const QString &file, const QString &member, int &firstSequence);
    HostQuery::Outcome releaseMember(const QString &library, const QString &file, const QString &member);
    // Status, identifiers and the statements of the history rows.
    bool registration(QStringList *statements);
    bool buildNow(const QString &generatedMember);
    bool registerAndSchedule(const QString &generatedMember);
    QString buildCommand(const QString &generatedMember) const;
    bool atScriptLevel() const { return m_settings.serverVersion == scriptLevel(); }

    Settings m_settings;
    QString m_failure;
};
