#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class TBsComm;

// Writes the JDE.INI member back without ever losing it: a dated backup into
// JDEINISRCF of the data library first (a failed backup stops everything), then the
// member is cleared and the new lines inserted through the QTEMP/INIFILE alias in one
// transaction; when a line fails, the transaction is rolled back and the member's old
// lines are copied back from the backup. Each step runs its own queue, and whatever
// stops the save is shown.
class JdeIniSave
{
public:
    static constexpr int LineLimit = 228;

    JdeIniSave(QString library, QString file, QString dataLibrary, QDate today = QDate::currentDate());

    // "JDE" + mmddyy: the backup member of the day.
    QString backupMember() const;
    // The CPYF of the member into its backup.
    QString backupCommand() const;
    // The INSERT of line n (from 1), its text as a literal.
    QString insertStatement(int number, const QString &line) const;
    // Why line n (from 1) cannot be written back whole, naming it: longer than the
    // limit, or a character the member cannot hold; empty when it can.
    static QString lineProblem(int number, const QString &line);

    // True when the member on `connection` holds `lines` afterwards.
    bool run(TBsComm *connection, const QStringList &lines) const;

private:
    bool restore(TBsComm *connection, const QString &why) const;

    QString m_library;
    QString m_file;
    QString m_dataLibrary;
    QDate m_today;
};
