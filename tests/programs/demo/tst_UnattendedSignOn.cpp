/*
 * Opens the TAutoDbaForm console against an in-process host, with every message box answered Ok
 * and every modal dialog passed to UnattendedSignOn::answer, and checks that its grid and status
 * counts match the advice rows the host holds. initTestCase writes the layout folder to the family
 * registry key, installs both dialog hooks and runs discovery so the host holds advice;
 * cleanupTestCase removes the hooks. Dialogs that the answering code passes on are recorded by
 * class name, so the test can show that the busy box was answered.
 */
#include "platform/FamilyKey.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/TRunCmd.h"
#include "indextools/autodba/console/TAutoDbaForm.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "programs/demo/UnattendedSignOn.h"
#include "tests/fixtures/ActiveHost.h"

#include <QDialog>
#include <QtTest>

// A demo driver's windows against an in-process host, with every dialog answered as the
// drivers answer them.
class tst_UnattendedSignOn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void consoleListsWhatItCounts();

private:
    // The host is started with the test object; a non-empty error() means it cannot be used.
    ActiveHost m_host;
    // Class names of the dialogs the fallback rejected.
    QStringList m_declined;
};

void tst_UnattendedSignOn::initTestCase()
{
    QVERIFY2(m_host.error().isEmpty(), qPrintable(m_host.error()));
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    // The layout folder comes from the build's LAYOUTDIR macro.
    QVERIFY(family.writeString(QStringLiteral("DLOPATH"), QStringLiteral(LAYOUTDIR)));
    // Every message box is logged and answered Ok, so none waits for a user.
    Dialogs::setResponder([](const Dialogs::Box &box) {
        qWarning("box: %s", qPrintable(box.text));
        return Dialogs::Ok;
    });
    Dialogs::setModalHook([this](QDialog *dialog) {
        // Dialogs that answer passes on go to this fallback, which records their class and rejects
        // them.
        return UnattendedSignOn::answer(dialog, QStringLiteral("unused"), [this](QDialog *other) {
            m_declined << QString::fromLatin1(other->metaObject()->className());
            return int(QDialog::Rejected);
        });
    });
    // Discovery must run without error here, since the test needs advice rows to exist.
    TRunCmd discovery(m_host.connection());
    discovery.AddCmd(QStringLiteral("AUTODBA OPTION(*DISCOVERY)"));
    discovery.Execute();
    QVERIFY(!discovery.ErrorOccurred());
}

void tst_UnattendedSignOn::cleanupTestCase()
{
    Dialogs::setResponder(nullptr);
    Dialogs::setModalHook(nullptr);
}

// The console's grid is filled behind a busy box: the driver runs it, so the grid
// lists the advice the host holds and the status counts those rows.
void tst_UnattendedSignOn::consoleListsWhatItCounts()
{
    const QueryResult advised
        = m_host.host().query(QStringLiteral("YKDATA"),
                              QStringLiteral("SELECT COUNT(*) FROM YKADVICE WHERE ACTDONE IN ('N','M')"));
    QVERIFY2(advised.ok, qPrintable(advised.error));
    // The single cell of the COUNT query; at least one advised row is needed for the comparisons
    // to mean anything.
    const int count = advised.rows.first().first().toInt();
    QVERIFY(count > 0);
    ToolContext environment;
    environment.connection = m_host.connection();
    environment.checkPriv = [](const QString &) { return true; };
    environment.checkPtf = [](const QString &, const QString &) { return true; };
    TAutoDbaForm console(environment, nullptr);
    // Keeps closing the form from deleting an object that lives on the stack.
    console.setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(console.AutoDbaGrid->model()->rowCount(), count);
    QCOMPARE(console.AutoDbaGrid->ResultSet()->rowCount(), count);
    QCOMPARE(console.statusText(0), QStringLiteral("Total advised:   %1").arg(count));
    QCOMPARE(console.statusText(1), QStringLiteral("Total displayed:   %1").arg(count));
    // The busy box must not have reached the rejecting fallback, so the answering code handled it.
    QVERIFY2(!m_declined.contains(QStringLiteral("TThreadedProgressBar")), qPrintable(m_declined.join(u' ')));
}

QTEST_MAIN(tst_UnattendedSignOn)
#include "tst_UnattendedSignOn.moc"
