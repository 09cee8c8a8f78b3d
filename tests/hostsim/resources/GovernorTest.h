#pragma once

#include "tests/hostsim/HostClient.h"

#include "hostsim/HostSimulator.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace governed {

inline const QString password = QStringLiteral("Pass-word1");

// Statements by the sample library's estimates: 1, 2 and 3 seconds.
inline const QString light = QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ITEM");
inline const QString medium = QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ORDERLINE");
inline const QString heavy =
    QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ORDERLINE A JOIN SAMPLE.ORDERS B ON A.QTY = B.CUSTNO");

// Action values: log; end the statement with a warning.
inline const QString logAction = QStringLiteral("'L', ' ', ' ', ' ', ' ', 'A', 0, 0, '*SAME', '2'");
inline const QString cancelWarned = QStringLiteral("'E', ' ', ' ', ' ', ' ', 'A', 0, 1, '*SAME', '2'");

// The host's clock at `hour` on a Monday.
QDateTime at(int hour);

} // namespace governed

// The host the governor's tests share: users ALICE, BOB (group OPERGRP), CAROL and
// QSECOFR, the ODBC and RUNSQLSTM exits installed, public tables in QGPL (GOVWORK and
// GROWING for every user to write; BIG, BIG2, SMALL and WIDE of 1,000, 5,000, 100 and
// 100,000 rows), and before each test no template, assignment or log row, the clock
// at Monday 10:00 and the policies reloaded.
class GovernorTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

protected:
    // Whether the test about to run goes on with the policies the one before left.
    virtual bool keepsPolicies() const { return false; }

    void addTemplate(const QString &name, bool takeActions, bool allowAccess, const QStringList &actions,
                     const QString &defaults = QStringLiteral("'*SYSVAL', '2', '*SYSVAL', '*NONE', '*SAME', '*SAME', ' ', "
                                                              "'*SAME', ' ', 'QUSRSYS', '*SAME', '*SAME'"),
                     const QString &tracking = QStringLiteral("0, 0, 1, 1, 1, 1, 0, 0, 0, 1"),
                     const QString &exitType = QStringLiteral("IBMCA"));
    void assign(const QString &name, const QString &profile, int frame = 1,
                const QString &exitType = QStringLiteral("IBMCA"));
    // Templates cancelling above 2 seconds for ALICE's SQL requests and RUNSQLSTM; she
    // signed on.
    std::unique_ptr<HostClient> aliceUnderTwoSeconds();
    // A member of ALICE's source file holding the statement, one record a line.
    QString scriptOf(HostClient &alice, const QString &statement);
    void reload();
    void command(const QString &text);
    std::unique_ptr<HostClient> signOn(const QString &user);
    // ALICE signed on once the template is hers and the policies are reloaded.
    std::unique_ptr<HostClient> aliceUnder(const QString &name);
    QList<QVariantList> rows(const QString &sql);
    QStringList events(const QString &profile); // "EVENT ACTION THRESHOLD SIMULATED ESTTIME"

    QTemporaryDir m_dir;
    std::unique_ptr<HostSimulator> m_host;
    std::unique_ptr<HostClient> m_officer; // reloads, commands and the administrator's work
};
