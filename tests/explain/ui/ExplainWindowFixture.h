#pragma once

#include "clientshell/IdxListRow.h"
#include "platform/Dialogs.h"
#include "tests/fixtures/ShellHost.h"

#include <QStringList>

#include <functional>
#include <memory>

class QDialog;
class TBsComm;
class TMainForm;
class TSqlExplainForm;

// The database program's main window signed on to an in-process host, with the boxes
// answered and recorded and the dialogs driven by the test; explain windows opened
// through the view dispatcher.
class ExplainWindowFixture
{
public:
    ExplainWindowFixture();
    ~ExplainWindowFixture();

    // Call from initTestCase; false when the host or the main window did not come up.
    bool start();
    // Call from init and cleanup.
    void reset();
    void closeWindows();

    TSqlExplainForm *openWindow(const QString &view = QStringLiteral("PEXPLAIN"));

    HostSimulator &host() { return m_host->host(); }
    TMainForm &main() { return *m_main; }
    // The main window's connection, which its explain windows are given.
    TBsComm *connection() const;
    QString hostDir() const { return m_host->folder(); }

    QStringList boxes;
    Dialogs::Button answer = Dialogs::Ok;
    std::function<int(QDialog *)> dialogs;
    QStringList shownDialogs; // class names of the dialogs run modally (sign-on aside)
    // Stands in for the program's create-index dialog when set (index hand-off).
    std::function<void(QWidget *owner, const QList<IdxListRow> &rows, const QString &category)> indexDialog;

private:
    std::unique_ptr<ShellHost> m_host;
    std::unique_ptr<TMainForm> m_main;
};
