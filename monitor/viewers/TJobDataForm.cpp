/*
 * Shows the printed output of a command. load passes the command, its length capped at 512, and
 * the spooled file name to YKSPDSPCMD, which returns 137-character spooled lines. Each line
 * reaches LoadJobInfo and goes through a SpooledListing that lives only for the duration of load
 * and is reached through m_listing. The constructor widens the window so a 132-character line
 * fits.
 */
#include "monitor/viewers/TJobDataForm.h"

#include "hostaccess/wire/TBsDescriptor.h"
#include "monitor/viewers/ServerTextCall.h"
#include "monitor/viewers/SpooledListing.h"
#include "platform/Dialogs.h"
#include "platform/FamilyKey.h"

#include <QAction>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>

namespace {

constexpr int commandLength = 512;
constexpr int spooledLineLength = 137; // three blanks, the spacing digit, 132 of print, a zero

} // namespace

TJobDataForm::TJobDataForm(TBsComm *connection, QWidget *parent)
    : ServerTextViewer(parent, connection, FamilyKey::sub(QStringLiteral("Views\\JOBDATA")),
                       {QStringLiteral("Job Attributes"), QStringLiteral("Retrieving information from iSeries"), 60})
{
    setWindowTitle(QStringLiteral("ardova/MONITOR - Job Data"));
    // Renames the inherited menu action when it is present.
    if (auto *as400 = findChild<QAction *>(QStringLiteral("As400Default1")))
        as400->setText(QStringLiteral("iSeries default"));
    // A listing's lines are shown whole, in the font the user chose, where the screen is wide enough.
    const int lineWidth = Log->fontMetrics().horizontalAdvance(QString(SpooledListing::LineLength, u'M'))
                          + Log->verticalScrollBar()->sizeHint().width() + 2 * Log->frameWidth()
                          + int(Log->document()->documentMargin() * 2) + 4;
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen, room equals lineWidth, so the window may grow to the full line width.
    const int room = screen ? screen->availableGeometry().width() : lineWidth;
    // Never narrower than now, and no wider than the screen unless already wider. Example: width
    // 600, lineWidth 1100, room 1000 gives 1000.
    resize(std::clamp(lineWidth, width(), std::max(width(), room)), height());
}

void TJobDataForm::load(TBsComm *system)
{
    SpooledListing listing;
    // Points at the stack object only while the call runs; it is reset below, so a record arriving
    // after load finds nothing.
    m_listing = &listing;
    // The length is capped to the CMD field: a 600-character command sends 512.
    qint16 length = qint16(std::min<qsizetype>(CommandText.size(), commandLength));
    QString command = CommandText;
    QString file = SpooledFile;
    TBsDescriptor parameters;
    parameters.DefineParm(QStringLiteral("LEN"), &length, Wire::RemoteShort, 2, Wire::UsageIn);
    parameters.DefineParm(QStringLiteral("CMD"), &command, Wire::RemoteChar, commandLength, Wire::UsageIn);
    parameters.DefineParm(QStringLiteral("CMDFILE"), &file, Wire::RemoteChar, 10, Wire::UsageIn);
    const bool ok = ServerTextCall::run(system, QStringLiteral("YKSPDSPCMD"), &parameters, spooledLineLength, this,
                                        [this](const QString &record) { LoadJobInfo(record); });
    m_listing = nullptr;
    if (!ok)
        Dialogs::showMessage(QStringLiteral("Error retrieving job information from iSeries."));
}

void TJobDataForm::LoadJobInfo(const QString &record)
{
    // Records that arrive outside a load are ignored.
    if (!m_listing)
        return;
    const QStringList lines = m_listing->read(record, shownLines());
    if (lines.isEmpty())
        return;
    // Uses the line count before this record's lines. Example: at 50 shown lines with the bar at
    // 30 the bar becomes 50, and at 150 lines it becomes 70.
    setBar(SpooledListing::progress(shownLines(), bar()));
    for (const QString &line : lines)
        addLine(line);
}
