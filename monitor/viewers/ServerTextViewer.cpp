/*
 * Shared base of the server text viewers. RefreshClick sets up a progress box and the timer,
 * clears the text with updates held, and calls the subclass's load. It then scrolls to the start
 * and releases updates. TimerTimer reveals the box on the first tick and then creeps the bar
 * toward the cap while the wait's input filter is installed. addLine counts lines for shownLines,
 * and setBar and bar let subclasses drive the bar directly.
 */
#include "monitor/viewers/ServerTextViewer.h"

#include "hostaccess/forms/TProgressForm.h"
#include "platform/Application.h"
#include "platform/InputFilter.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>

#include <memory>

namespace {

constexpr int firstTickMs = 5000;
constexpr int laterTickMs = 2000;

} // namespace

ServerTextViewer::ServerTextViewer(QWidget *parent, TBsComm *connection, const QString &settingsKey,
                                   const Progress &progress)
    : TJoblogDetailsForm(parent, connection, settingsKey)
    , m_progress(progress)
{
}

void ServerTextViewer::RefreshClick()
{
    Application::BusyCursor busy;
    // The box exists only for this refresh; TimerTimer and setBar reach it through the base's
    // Progress pointer.
    const auto box = std::make_unique<TProgressForm>(this);
    TJoblogDetailsForm::Progress = box.get();
    box->setWindowTitle(m_progress.caption);
    box->Status->setText(m_progress.status);
    // The bar starts at 1, so the timer's steps count up from there.
    box->Bar->setValue(1);
    Timer->start(firstTickMs);
    Log->clear();
    Log->setUpdatesEnabled(false);
    m_shownLines = 0;

    load(connection());

    Log->moveCursor(QTextCursor::Start);
    // The timer is stopped once load returns, so no tick arrives after the load.
    Timer->stop();
    Log->setUpdatesEnabled(true);
}

void ServerTextViewer::TimerTimer()
{
    TProgressForm *box = TJoblogDetailsForm::Progress;
    if (!box)
        return;
    // Without an installed input filter no wait is going on, so the box is hidden and ticking
    // ends.
    if (!InputFilter::isInstalled()) {
        box->hide();
        Timer->stop();
        return;
    }
    // The first tick only shows the box and shortens the interval. Later ticks add 1 each, e.g.
    // with cap 90 the bar goes from 1 to 90 in 89 ticks of 2000 ms.
    if (box->isHidden()) {
        box->show();
        Timer->setInterval(laterTickMs);
    } else if (box->Bar->value() < m_progress.cap) {
        box->Bar->setValue(box->Bar->value() + 1);
    }
}

void ServerTextViewer::addLine(const QString &line)
{
    Log->appendPlainText(line);
    ++m_shownLines;
}

void ServerTextViewer::setBar(int value)
{
    if (TProgressForm *box = TJoblogDetailsForm::Progress)
        box->Bar->setValue(value);
}

int ServerTextViewer::bar() const
{
    const TProgressForm *box = TJoblogDetailsForm::Progress;
    return box ? box->Bar->value() : 0;
}
