/*
 * Shows the properties of one index build in three tabs: its statement, its creation log and its
 * schedule. showFor fills the statement box from IDXSTMT and keeps LOGID and IDXID as text. It
 * then runs the dialog modally, and the first show calls FormActivate through showEvent.
 * FormActivate reads the log lines from YKIXMLOG and, when the schedule id is positive, reads the
 * date, time and job name from YKSCD. The connection belongs to the caller and is used only while
 * the dialog is open.
 */
#include "indextools/advisor/TIdxMgrPropForm.h"

#include "hostaccess/TBsResults.h"
#include "hostaccess/HostQuery.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/NamedWidget.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Puts the content in a titled group box on a new page widget, so the three tabs share one frame.
QWidget *pageWith(const QString &group, QWidget *content)
{
    auto *box = new QGroupBox(group);
    (new QVBoxLayout(box))->addWidget(content);
    auto *page = new QWidget;
    (new QVBoxLayout(page))->addWidget(box);
    return page;
}

// A named, read-only text box, used for the statement and for the log.
QPlainTextEdit *memo(const QString &name)
{
    auto *edit = namedWidget(new QPlainTextEdit, name);
    edit->setReadOnly(true);
    return edit;
}

QLabel *label(const QString &name, const QString &text)
{
    return namedWidget(new QLabel(text), name);
}

} // namespace

TIdxMgrPropForm::TIdxMgrPropForm(TBsComm *connection, QWidget *parent)
    : PropertiesDialog(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("IdxMgrPropForm"));
    IndexSql = memo(QStringLiteral("IndexSql"));
    History = memo(QStringLiteral("History"));
    // The schedule labels keep these placeholders unless FormActivate finds a YKSCD row.
    ScdDate = label(QStringLiteral("ScdDate"), QStringLiteral("Not scheduled"));
    ScdTime = label(QStringLiteral("ScdTime"), QStringLiteral("N/A"));
    ScdJob = label(QStringLiteral("ScdJob"), QStringLiteral("N/A"));
    Unschedule = new QPushButton(QStringLiteral("Unschedule"));
    Unschedule->setObjectName(QStringLiteral("Unschedule"));
    Unschedule->setVisible(false);
    auto *schedule = new QWidget;
    auto *form = new QFormLayout(schedule);
    form->addRow(QStringLiteral("Date"), ScdDate);
    form->addRow(QStringLiteral("Time"), ScdTime);
    form->addRow(QStringLiteral("Job name"), ScdJob);
    form->addRow(Unschedule);
    PageControl1->addTab(pageWith(QStringLiteral("Index SQL statement"), IndexSql), QStringLiteral("Index"));
    PageControl1->addTab(pageWith(QStringLiteral("Creation log"), History), QStringLiteral("History"));
    PageControl1->addTab(pageWith(QStringLiteral("Schedule information"), schedule), QStringLiteral("Schedule"));
}

void TIdxMgrPropForm::showFor(QWidget *parent, TBsComm *connection, const ManagerRow &row)
{
    TIdxMgrPropForm dialog(connection, parent);
    dialog.IndexSql->setPlainText(row.value(QStringLiteral("IDXSTMT")));
    // LogId and ScdId are set before execModal, because the first show reads the host through
    // them.
    dialog.LogId = row.value(QStringLiteral("LOGID"));
    dialog.ScdId = row.value(QStringLiteral("IDXID"));
    Dialogs::execModal(&dialog);
}

void TIdxMgrPropForm::showEvent(QShowEvent *event)
{
    PropertiesDialog::showEvent(event);
    // The flag limits the host reads to the first show, so a dialog shown again keeps its first
    // results.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

bool TIdxMgrPropForm::scheduled() const
{
    // An ScdId that fails ManagerTexts::isId, or that converts to zero or less, counts as not
    // scheduled.
    return ManagerTexts::isId(ScdId) && ScdId.toLongLong() > 0;
}

void TIdxMgrPropForm::FormActivate()
{
    // The busy cursor stays on for the whole method, through both host queries.
    const Application::BusyCursor busy;
    QStringList lines;
    // LogId goes into the SQL text only after isId accepts it; otherwise no log query runs.
    if (ManagerTexts::isId(LogId)) {
        const std::unique_ptr<TBsResults> log
            = HostQuery::select(m_connection, QStringLiteral("SELECT * FROM YKIXMLOG WHERE LOGID = %1").arg(LogId));
        // Each result row adds one line from its TEXT column, in the order the host returns the
        // rows.
        for (int row = 0; row < log->rowCount(); ++row)
            lines << log->GetValue(QStringLiteral("TEXT"), row);
    }
    // An empty log, whether the query was skipped or returned no rows, is replaced by one message
    // that depends on whether the build is scheduled.
    if (lines.isEmpty())
        lines << (scheduled() ? QStringLiteral("Successfully scheduled, awaiting implementation.")
                              : QStringLiteral("No history information available."));
    History->setPlainText(lines.join(u'\n'));
    // A build that is not scheduled skips the second query and keeps the placeholder labels.
    if (!scheduled())
        return;
    const std::unique_ptr<TBsResults> entry
        = HostQuery::select(m_connection, QStringLiteral("SELECT * FROM YKSCD WHERE SCDID = %1").arg(ScdId));
    // With no matching schedule row the placeholders stay; otherwise only the first row is read.
    if (entry->rowCount() == 0)
        return;
    ScdDate->setText(entry->GetValue(QStringLiteral("SCDDATE"), 0));
    ScdTime->setText(entry->GetValue(QStringLiteral("SCDTIME"), 0));
    ScdJob->setText(entry->GetValue(QStringLiteral("SCDNAME"), 0));
}
