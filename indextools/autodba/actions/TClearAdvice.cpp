/*
 * Builds the Clear advice dialog in code and fills its timestamp list, during construction, with
 * the distinct UPDTIME values of YKADVICE. OK turns the chosen timestamp and the checkbox into one
 * DELETE, commits it, then writes an action log entry; the log entry is attempted only after the
 * delete succeeded. Whether construction found anything is kept in m_empty, which the caller tests
 * through isEmpty() before showing the dialog.
 */
#include "indextools/autodba/actions/TClearAdvice.h"

#include "hostaccess/SqlText.h"
#include "hostaccess/TBsResults.h"
#include "indextools/autodba/actions/AutoDbaLog.h"
#include "indextools/autodba/actions/AutoExecProgram.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "hostaccess/HostQuery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

TClearAdvice::TClearAdvice(QWidget *owner, TBsComm *connection)
    : QDialog(owner)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("TClearAdvice"));
    setWindowTitle(QStringLiteral("Clear advice"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Clear any advice less or equal (<=) to this timestamp")));
    ValuesList1 = new QComboBox;
    ValuesList1->setObjectName(QStringLiteral("ValuesList1"));
    layout->addWidget(ValuesList1);
    DoAllCheckbox = new QCheckBox(QStringLiteral("Clear executed advice as well"));
    DoAllCheckbox->setObjectName(QStringLiteral("DoAllCheckbox"));
    layout->addWidget(DoAllCheckbox);
    auto *buttons = new QHBoxLayout;
    OK = new QPushButton(QStringLiteral("OK"));
    OK->setObjectName(QStringLiteral("OK"));
    Cancel = new QPushButton(QStringLiteral("Cancel"));
    Cancel->setObjectName(QStringLiteral("Cancel"));
    buttons->addWidget(OK);
    buttons->addWidget(Cancel);
    layout->addLayout(buttons);
    connect(OK, &QPushButton::clicked, this, &TClearAdvice::OKClick);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(DoAllCheckbox, &QCheckBox::clicked, this, &TClearAdvice::DoAllCheckboxClick);
    // The host read runs inside the constructor, so any message it shows appears before the dialog
    // itself is shown.
    FormCreate();
}

void TClearAdvice::FormCreate()
{
    // GROUP BY already returns each UPDTIME once; the set below still drops any repeated text read
    // back.
    const auto rows = HostQuery::select(m_connection, QStringLiteral("SELECT UPDTIME FROM YKADVICE GROUP BY UPDTIME"));
    // A read that failed is not called an empty table: the host's box, or this one, says why.
    if (rows->callFailed()) {
        if (!rows->failureShown())
            Dialogs::showMessage(QStringLiteral("The advice table could not be read, so nothing was cleared."));
        // Marks the dialog as not to be shown; the timestamp list stays empty.
        m_empty = true;
        return;
    }
    if (rows->rowCount() == 0) {
        Dialogs::showMessage(QStringLiteral("There are no rows in advice table."));
        m_empty = true;
        return;
    }
    QSet<QString> seen;
    QStringList values;
    for (int row = 0; row < rows->rowCount(); ++row) {
        const QString value = rows->GetValue(QStringLiteral("UPDTIME"), row);
        if (!seen.contains(value)) {
            seen.insert(value);
            values << value;
        }
    }
    // The values are sorted as text, ascending, and the last one is preselected; with three
    // values, for example, index 2 is chosen.
    values.sort();
    ValuesList1->addItems(values);
    ValuesList1->setCurrentIndex(int(values.size()) - 1);
}

void TClearAdvice::DoAllCheckboxClick()
{
    // The box appears after the click has already toggled the checkbox, and on every click,
    // unticking included. Answering No unticks the box with its signals blocked, so this handler
    // does not run a second time.
    const Dialogs::Button answer = Dialogs::messageDlg(
        QStringLiteral("Clearing previously executed actions from advice table will preclude any possibility of "
                       "undoing (rolling back) that action. \r\n\r\nAre you sure you want to clear all advice "
                       "regardless of the current state?"),
        Dialogs::Icon::Warning, Dialogs::Yes | Dialogs::No);
    if (answer == Dialogs::No) {
        const QSignalBlocker blocker(DoAllCheckbox);
        DoAllCheckbox->setChecked(false);
    }
}

QString TClearAdvice::statement(const QString &timestamp, bool all)
{
    // For a timestamp t, the statement is DELETE FROM YKADVICE WHERE UPDTIME <= 't'; the timestamp
    // passes through SqlText::escaped before it is quoted.
    const QString text = QStringLiteral("DELETE FROM YKADVICE WHERE UPDTIME <= '") + SqlText::escaped(timestamp) + u'\'';
    // Without all, only rows in state N or M are deleted, and rows in any other state are kept.
    return all ? text : text + QStringLiteral(" AND ACTDONE IN ('N','M')");
}

QString TClearAdvice::logText(const QString &timestamp, bool all)
{
    return all ? QStringLiteral("Cleared all advice AND executed actions performed on or before ") + timestamp
               : QStringLiteral("Cleared all advice advised on or before ") + timestamp;
}

void TClearAdvice::OKClick()
{
    const QString timestamp = ValuesList1->currentText();
    const bool all = DoAllCheckbox->isChecked();
    bool cleared = false;
    bool logged = false;
    {
        // The busy cursor lasts only for this inner block, so it is gone before any message box
        // below appears.
        const Application::BusyCursor busy;
        cleared = HostQuery::execute(m_connection, {statement(timestamp, all)}, HostQuery::Commit::Each);
        // The log write is skipped when the delete failed.
        logged = cleared && AutoDbaLog::Log(m_connection, AutoExecProgram::NoAdvice, logText(timestamp, all));
    }
    // A failed delete leaves the dialog open, for another try or Cancel.
    if (!cleared)
        return;
    // The delete is already committed, so a failed log entry is only reported and the dialog still
    // closes with OK.
    if (!logged)
        Dialogs::showMessage(QStringLiteral("The advice was cleared, but the entry of the action log could not be written."));
    accept();
}
