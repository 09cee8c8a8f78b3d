/*
 * Server data viewer. It calls m_program and passes the job only when the program is YKCACHEDMP,
 * reads 150-character records, and wraps them at the widget width.
 */
#include "monitor/viewers/TRichEditForm.h"

#include "hostaccess/wire/TBsDescriptor.h"
#include "monitor/viewers/ServerTextCall.h"
#include "platform/Dialogs.h"
#include "platform/FamilyKey.h"

#include <QPlainTextEdit>

namespace {

const QString planCacheProgram = QStringLiteral("YKCACHEDMP");
constexpr int lineLength = 150;

} // namespace

TRichEditForm::TRichEditForm(QWidget *parent, TBsComm *connection, const QString &job, const QString &program)
    : ServerTextViewer(parent, connection, FamilyKey::sub(QStringLiteral("Views\\RichEdit")),
                       {QStringLiteral("Server data"), QStringLiteral("Retrieving information from the iSeries"), 90})
    , m_job(job)
    , m_program(program)
{
    setWindowTitle(QStringLiteral("View server data"));
    // Wrapping at the widget width lets the 150-character records be read without scrolling
    // sideways.
    Log->setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void TRichEditForm::load(TBsComm *system)
{
    // Decides both whether the JOB parameter is defined and whether records are shown.
    const bool known = m_program == planCacheProgram;
    QString job = m_job;
    TBsDescriptor parameters;
    // The job is sent as 28 characters.
    if (known)
        parameters.DefineParm(QStringLiteral("JOB"), &job, Wire::RemoteChar, 28, Wire::UsageIn);
    // Any other program is still called, with an empty descriptor; its records are dropped, and
    // only the call's success matters.
    const bool ok = ServerTextCall::run(system, m_program, &parameters, lineLength, this,
                                        [this, known](const QString &line) {
                                            if (known)
                                                addLine(line);
                                        });
    // Shown only when the call reported an error, after any lines were already added.
    if (!ok) {
        Dialogs::showMessage(QStringLiteral("Failed to retrieve server information. ") + u'\n'
                             + QStringLiteral("Run a WRKACTJOB JOB(RIZEDIVI*) command on the green screen and check "
                                              "error messages in the joblog."));
    }
}
