/*
 * Shows a host job's log in a read-only, unwrapped, monospaced text view and reloads it on demand.
 * The first show posts FormActivate, which calls RefreshClick. That runs the host program on a
 * worker behind a progress box, then passes each returned record to LoadJoblogDetails, which joins
 * continued records into lines. The main menu and the pop-up menu route copy, find, print and
 * appearance commands to small helpers. Font and colours are read from the settings key at
 * construction and written back whenever the dialog finishes. Subclasses reuse the frame with
 * their own key and their own load.
 */
#include "hostaccess/forms/TJoblogDetailsForm.h"

#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsCall.h"
#include "hostaccess/TBsComm.h"
#include "hostaccess/forms/TProgressForm.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// Default settings key of the joblog view; subclasses pass their own key to the protected
// constructor instead.
const QString appearanceKey = FamilyKey::sub(QStringLiteral("Views\\JoblogDetails"));
// The progress timer first fires after five seconds; once it has had to show the box again, it
// fires every two seconds (see TimerTimer).
constexpr int firstTimerMs = 5000;
constexpr int laterTimerMs = 2000;
// Each record the host returns is read as 132 characters, the marker character included.
constexpr int recordLength = 132;

// Colours are kept in the registry as 0x00BBGGRR numbers.
QColor colorFromValue(qint32 value)
{
    // Example: 0x00332211 gives red 0x11, green 0x22 and blue 0x33; any bits above the blue byte
    // are dropped.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

qint32 valueOfColor(const QColor &color)
{
    // The inverse of colorFromValue: alpha is not stored, so a saved colour always reads back
    // opaque.
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

} // namespace

// Public entry point: the joblog viewer with its default settings key.
TJoblogDetailsForm::TJoblogDetailsForm(QWidget *parent, TBsComm *connection)
    : TJoblogDetailsForm(parent, connection, appearanceKey)
{
}

// Order matters here: the top layout must exist before buildMenus hangs the menu bar on layout().
// Log must also exist before readAppearance replaces the built-in 8-point font and the colours
// with the saved ones.
TJoblogDetailsForm::TJoblogDetailsForm(QWidget *parent, TBsComm *connection, const QString &settingsKey)
    : QDialog(parent), m_connection(connection), m_settingsKey(settingsKey)
{
    setWindowTitle(initialCaption());
    resize(592, 390);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setWindowTitle(QStringLiteral("Panel1"));
    Log = new QPlainTextEdit(Panel1);
    Log->setObjectName(QStringLiteral("Log"));
    Log->setReadOnly(true);
    Log->setLineWrapMode(QPlainTextEdit::NoWrap);
    Log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(8);
    Log->setFont(font);
    StatusBar1 = new QStatusBar(Panel1);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(Log);
    panelLayout->addWidget(StatusBar1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // loadFrom restarts the timer with this first interval on every load, which undoes the shorter
    // interval TimerTimer may have set.
    Timer->setInterval(firstTimerMs);
    connect(Timer, &QTimer::timeout, this, &TJoblogDetailsForm::TimerTimer);

    buildMenus();
    buildFindDialog();
    readAppearance();
}

TJoblogDetailsForm::~TJoblogDetailsForm() = default;

QString TJoblogDetailsForm::initialCaption()
{
    return QStringLiteral("Additional joblog errors, most recent first");
}

// Adds one menu command. The window-wide shortcut context lets F5, Ctrl+P and the other keys fire
// from any child of the dialog, including the focused Log.
QAction *TJoblogDetailsForm::addCommand(QMenu *menu, const QString &name, const QString &text,
                                        const QKeySequence &shortcut,
                                        const std::function<void()> &command)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, command);
    return action;
}

void TJoblogDetailsForm::buildMenus()
{
    auto *menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MainMenu1"));
    // setMenuBar puts the bar above the panel without taking a slot in the layout; it relies on
    // the top layout the constructor built first.
    layout()->setMenuBar(menuBar);

    // These lambdas are shared by the main menu and the pop-up menu, so both copies of a command
    // do the same thing.
    const auto refresh = [this] { RefreshClick(); };
    const auto print = [this] { printLog(); };
    const auto exit = [this] { close(); };
    const auto copy = [this] { Log->copy(); };
    const auto find = [this] { showFind(); };

    QMenu *actions = menuBar->addMenu(QStringLiteral("&Actions"));
    actions->setObjectName(QStringLiteral("Actions1"));
    addCommand(actions, QStringLiteral("Refresh1"), QStringLiteral("&Refresh"),
               QKeySequence(Qt::Key_F5), refresh);
    addCommand(actions, QStringLiteral("Print1"), QStringLiteral("&Print"),
               QKeySequence(Qt::CTRL | Qt::Key_P), print);
    addCommand(actions, QStringLiteral("Exit1"), QStringLiteral("&Exit"), {}, exit);

    QMenu *edit = menuBar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("Edit1"));
    addCommand(edit, QStringLiteral("Copy1"), QStringLiteral("&Copy"),
               QKeySequence(Qt::CTRL | Qt::Key_C), copy);
    addCommand(edit, QStringLiteral("SelectAll1"), QStringLiteral("&Select all"),
               QKeySequence(Qt::CTRL | Qt::Key_A), [this] { Log->selectAll(); });
    addCommand(edit, QStringLiteral("Find1"), QStringLiteral("&Find"),
               QKeySequence(Qt::CTRL | Qt::Key_F), find);
    QMenu *appearance = edit->addMenu(QStringLiteral("&Appearance"));
    appearance->setObjectName(QStringLiteral("Appearance1"));
    addCommand(appearance, QStringLiteral("WindowsDefault1"), QStringLiteral("Windows default"),
               {}, [this] { setWindowsDefaultColors(); });
    addCommand(appearance, QStringLiteral("As400Default1"), QStringLiteral("AS/400 default"), {},
               [this] { setAs400DefaultColors(); });
    addCommand(appearance, QStringLiteral("Font1"), QStringLiteral("&Font"), {},
               [this] { chooseFont(); });
    addCommand(appearance, QStringLiteral("BackgroundColors1"),
               QStringLiteral("&Background colors"), {}, [this] { chooseBackground(); });

    // The pop-up menu repeats commands without their shortcuts.
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    addCommand(PopupMenu, QStringLiteral("Copy2"), QStringLiteral("Copy"), {}, copy);
    addCommand(PopupMenu, QStringLiteral("Refresh2"), QStringLiteral("&Refresh"), {}, refresh);
    addCommand(PopupMenu, QStringLiteral("Find2"), QStringLiteral("&Find"), {}, find);
    addCommand(PopupMenu, QStringLiteral("Print2"), QStringLiteral("&Print"), {}, print);
    addCommand(PopupMenu, QStringLiteral("Exit2"), QStringLiteral("&Exit"), {}, exit);
    // The custom policy replaces the text view's own context menu with PopupMenu, opened at the
    // clicked point in screen coordinates.
    Log->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Log, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu->popup(Log->mapToGlobal(at)); });
}

// A find dialog that searches forward only.
void TJoblogDetailsForm::buildFindDialog()
{
    // Find is a modeless child dialog built once and reused, so its text and check boxes keep
    // their values between searches.
    Find = new QDialog(this);
    Find->setObjectName(QStringLiteral("Find"));
    Find->setWindowTitle(QStringLiteral("Find"));
    m_findText = new QLineEdit(Find);
    m_findText->setObjectName(QStringLiteral("FindText"));
    m_matchCase = new QCheckBox(QStringLiteral("Match &case"), Find);
    m_matchCase->setObjectName(QStringLiteral("MatchCase"));
    m_wholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), Find);
    m_wholeWord->setObjectName(QStringLiteral("WholeWord"));
    auto *findNext = new QPushButton(QStringLiteral("&Find Next"), Find);
    findNext->setObjectName(QStringLiteral("FindNext"));
    findNext->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), Find);
    cancel->setObjectName(QStringLiteral("FindCancel"));

    auto *what = new QHBoxLayout;
    what->addWidget(new QLabel(QStringLiteral("Fi&nd what:"), Find));
    what->addWidget(m_findText);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(findNext);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(Find);
    layout->addLayout(what);
    layout->addWidget(m_wholeWord);
    layout->addWidget(m_matchCase);
    layout->addLayout(buttons);

    connect(findNext, &QPushButton::clicked, this, &TJoblogDetailsForm::FindDialog1Find);
    // Cancel only hides the dialog; its contents stay for the next search.
    connect(cancel, &QPushButton::clicked, Find, &QDialog::hide);
}

// Lets code set up a search without showing the dialog; FindDialog1Find then reads these same
// controls.
void TJoblogDetailsForm::setFindOptions(const QString &text, bool matchCase, bool wholeWord)
{
    m_findText->setText(text);
    m_matchCase->setChecked(matchCase);
    m_wholeWord->setChecked(wholeWord);
}

void TJoblogDetailsForm::showFind()
{
    Find->show();
    Find->raise();
}

void TJoblogDetailsForm::FindDialog1Find()
{
    QTextDocument::FindFlags flags;
    if (m_matchCase->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (m_wholeWord->isChecked())
        flags |= QTextDocument::FindWholeWords;
    const QTextCursor current = Log->textCursor();
    // The search starts after the current selection, so repeated Find Next steps from match to
    // match; with no selection it starts at the top.
    const int from = current.hasSelection() ? current.selectionEnd() : 0;
    const QTextCursor found = Log->document()->find(m_findText->text(), from, flags);
    // When there is no further match, the cursor moves to the start with nothing selected. The
    // next Find Next then searches from the top, which gives a wrap-around.
    if (found.isNull()) {
        QTextCursor start(Log->document());
        Log->setTextCursor(start);
        return;
    }
    Log->setTextCursor(found);
    Log->ensureCursorVisible();
}

void TJoblogDetailsForm::printLog()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (Dialogs::execModal(&dialog) != QDialog::Accepted)
        return;
    // The printed document takes the panel's title as its name, not the dialog's caption.
    printer.setDocName(Panel1->windowTitle());
    Log->print(&printer);
}

void TJoblogDetailsForm::chooseFont()
{
    QFontDialog dialog(Log->font(), this);
    // Only monospaced fonts are offered, so the host records' columns stay lined up.
    dialog.setOption(QFontDialog::MonospacedFonts);
    if (Dialogs::execModal(&dialog) != QDialog::Accepted)
        return;
    const QFont chosen = dialog.currentFont();
    Log->setFont(chosen);
    // The pitch saved with the font is the chosen font's own.
    m_pitch = QFontInfo(chosen).fixedPitch() ? Pitch::Fixed : Pitch::Variable;
}

void TJoblogDetailsForm::chooseBackground()
{
    // Only the background changes; the current text colour is passed back unchanged.
    QColorDialog dialog(backgroundColor(), this);
    if (Dialogs::execModal(&dialog) == QDialog::Accepted)
        setColors(textColor(), dialog.currentColor());
}

QColor TJoblogDetailsForm::textColor() const
{
    return Log->palette().color(QPalette::Text);
}

QColor TJoblogDetailsForm::backgroundColor() const
{
    return Log->palette().color(QPalette::Base);
}

void TJoblogDetailsForm::setColors(const QColor &text, const QColor &background)
{
    // Both colours live in Log's palette as the Text and Base roles; textColor and backgroundColor
    // read them back, and writeAppearance saves them from there.
    QPalette palette = Log->palette();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, background);
    Log->setPalette(palette);
}

void TJoblogDetailsForm::setWindowsDefaultColors()
{
    // Takes the application's default palette for this widget type, which discards any colours set
    // earlier.
    const QPalette standard = QApplication::palette(Log);
    setColors(standard.color(QPalette::Text), standard.color(QPalette::Base));
}

void TJoblogDetailsForm::setAs400DefaultColors()
{
    // The text colour is a fixed number in the registry colour format, decoded through
    // colorFromValue, shown on a black background.
    setColors(colorFromValue(65280), Qt::black);
}

void TJoblogDetailsForm::readAppearance()
{
    Registry registry;
    // The key is first opened with create, so it exists from the first use. If that fails, a
    // read-only open is tried. If both fail, the built-in font and colours stay.
    if (!registry.openKey(m_settingsKey, true) && !registry.openKeyReadOnly(m_settingsKey))
        return;
    QFont font = Log->font();
    // A missing value falls back to the current setting, so a partly written key only changes what
    // it holds.
    m_fontCharset = registry.readInteger(QStringLiteral("FONTCHARSET"), m_fontCharset);
    font.setFamily(registry.readString(QStringLiteral("FONT"), font.family()));
    QColor text = textColor();
    if (registry.valueExists(QStringLiteral("FONTCOLOR")))
        text = colorFromValue(registry.readInteger(QStringLiteral("FONTCOLOR")));
    // A stored size of zero or below is raised to 1 point.
    if (registry.valueExists(QStringLiteral("FONTSIZE")))
        font.setPointSize(std::max(1, int(registry.readInteger(QStringLiteral("FONTSIZE")))));
    // The last pitch flag that is set wins.
    if (registry.readBool(QStringLiteral("FONTDEFAULT")))
        m_pitch = Pitch::Default;
    if (registry.readBool(QStringLiteral("FONTVARIABLE")))
        m_pitch = Pitch::Variable;
    if (registry.readBool(QStringLiteral("FONTFIXED")))
        m_pitch = Pitch::Fixed;
    // Example: FONTDEFAULT and FONTFIXED both true end as Fixed. With all three false, m_pitch
    // keeps its previous value (Default at first), and the font's fixed-pitch hint is left as it
    // was.
    if (m_pitch != Pitch::Default)
        font.setFixedPitch(m_pitch == Pitch::Fixed);
    font.setBold(registry.readBool(QStringLiteral("FONTBOLD")));
    font.setItalic(registry.readBool(QStringLiteral("FONTITALIC")));
    font.setUnderline(registry.readBool(QStringLiteral("FONTUNDERLINE")));
    font.setStrikeOut(registry.readBool(QStringLiteral("FONTSTRIKEOUT")));
    Log->setFont(font);
    QColor background = backgroundColor();
    if (registry.valueExists(QStringLiteral("BACKGROUNDCOLOR")))
        background = colorFromValue(registry.readInteger(QStringLiteral("BACKGROUNDCOLOR")));
    setColors(text, background);
}

void TJoblogDetailsForm::writeAppearance() const
{
    Registry registry;
    // Saving needs a writable key; if it cannot be opened or created, nothing is written and no
    // error is shown.
    if (!registry.openKey(m_settingsKey, true))
        return;
    const QFont font = Log->font();
    // Every value is written each time, so the key always holds a full set that readAppearance can
    // read back.
    registry.writeString(QStringLiteral("FONT"), font.family());
    registry.writeInteger(QStringLiteral("FONTCHARSET"), m_fontCharset);
    registry.writeInteger(QStringLiteral("FONTCOLOR"), valueOfColor(textColor()));
    registry.writeInteger(QStringLiteral("BACKGROUNDCOLOR"), valueOfColor(backgroundColor()));
    registry.writeInteger(QStringLiteral("FONTSIZE"), font.pointSize());
    // Exactly one of the three pitch flags is written true, so a key written here never depends on
    // readAppearance's last-flag-wins order.
    registry.writeBool(QStringLiteral("FONTDEFAULT"), m_pitch == Pitch::Default);
    registry.writeBool(QStringLiteral("FONTVARIABLE"), m_pitch == Pitch::Variable);
    registry.writeBool(QStringLiteral("FONTFIXED"), m_pitch == Pitch::Fixed);
    registry.writeBool(QStringLiteral("FONTBOLD"), font.bold());
    registry.writeBool(QStringLiteral("FONTITALIC"), font.italic());
    registry.writeBool(QStringLiteral("FONTUNDERLINE"), font.underline());
    registry.writeBool(QStringLiteral("FONTSTRIKEOUT"), font.strikeOut());
}

void TJoblogDetailsForm::done(int result)
{
    // Every way the dialog ends passes through done: accept, reject, Escape, and Exit's close,
    // which a visible dialog turns into reject. So the appearance is saved on every close.
    writeAppearance();
    QDialog::done(result);
}

void TJoblogDetailsForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The load is posted with a zero-delay timer so the window is shown before the blocking host
    // call begins.
    if (AutoRefresh)
        QTimer::singleShot(0, this, &TJoblogDetailsForm::FormActivate);
}

void TJoblogDetailsForm::FormActivate()
{
    // The flag is cleared first, so later shows and any repeated posting do not reload.
    if (!AutoRefresh)
        return;
    AutoRefresh = false;
    Log->appendPlainText(QStringLiteral(" "));
    // The load runs with the standard palette, and the colours in effect before it are put back
    // after the forced repaint.
    const QPalette before = Log->palette();
    setWindowsDefaultColors();
    RefreshClick();
    Log->repaint();
    Log->setPalette(before);
}

void TJoblogDetailsForm::LoadJoblogDetails(const QString &record)
{
    // Example: the records "Mfirst part " then "Xrest" add the single line "first part rest". Any
    // marker other than 'M' ends the line.
    const QString text = record.mid(1);
    // An empty record is not 'M', so it flushes any pending text as one line, which is an empty
    // line if nothing was pending.
    if (record.startsWith(QLatin1Char('M'))) {
        extraction += text;
        return;
    }
    Log->appendPlainText(extraction + text);
    extraction.clear();
}

void TJoblogDetailsForm::TimerTimer()
{
    // Progress points at the box loadFrom owns and becomes null once that load has returned, so
    // late ticks do nothing.
    if (!Progress)
        return;
    // When Application::inputFilter() returns false, the box is hidden and the timer stops for the
    // rest of this load.
    if (!Application::inputFilter()) {
        Progress->hide();
        Timer->stop();
        return;
    }
    // A hidden box is shown again, and later ticks come every two seconds. A visible box creeps
    // forward one step per tick, capped at 90, so it never reads as finished before the load ends.
    if (Progress->isHidden()) {
        Progress->show();
        Timer->setInterval(laterTimerMs);
    } else if (Progress->Bar->value() < 90) {
        Progress->Bar->setValue(Progress->Bar->value() + 1);
    }
}

void TJoblogDetailsForm::RefreshClick()
{
    // Without a connection, the view is emptied and the reason is shown both in the status bar and
    // in an information box; nothing is sent to the host.
    if (!m_connection) {
        Log->clear();
        StatusBar1->showMessage(noSystemText());
        Dialogs::messageDlg(noSystemText(), Dialogs::Icon::Information, Dialogs::Ok);
        return;
    }
    loadFrom(m_connection);
}

QString TJoblogDetailsForm::noSystemText()
{
    return QStringLiteral("No system is connected, so there is no joblog to show.  "
                          "Connect to a system and try again.");
}

void TJoblogDetailsForm::loadFrom(TBsComm *system)
{
    Application::BusyCursor busy;
    // The progress box lives only for this call; the QPointer Progress turns null when the box is
    // destroyed on return.
    const auto progress = std::make_unique<TProgressForm>(this);
    Progress = progress.get();
    Progress->setWindowTitle(QStringLiteral("Joblog data"));
    Progress->Status->setText(QStringLiteral("Retrieving information from the iSeries"));
    Progress->Bar->setValue(1);
    Progress->show();
    // Starting the timer resets its interval to the first delay, whatever the previous load left.
    Timer->start(firstTimerMs);

    Log->clear();
    // Repainting and input stay off while the load runs; finishLoad turns both back on.
    Log->setUpdatesEnabled(false);
    setEnabled(false);
    // Drops text pending from an earlier load, so a leftover continuation cannot join the new log.
    extraction.clear();

    qint16 messageCount = 0;
    // The job name travels to and from the host as 26 characters, so it starts as that many
    // blanks.
    QString job(26, QLatin1Char(' '));
    QStringList records;
    // failed starts true, so the load counts as failed unless callJoblog actually runs and reports
    // success.
    bool failed = true;
    // Only callJoblog runs on the worker, filling local variables. Log is changed only below, on
    // this thread, after onWorker returns.
    HostQuery::onWorker(system, [&] {
        failed = callJoblog(system, messageCount, job, records);
    }, Progress, this);
    for (const QString &record : std::as_const(records))
        LoadJoblogDetails(record);
    if (failed) {
        Dialogs::showMessage(QStringLiteral("Failed to retrieve joblog log information. ") + "\n"
                             + QStringLiteral("Do WRKACTJOB JOB(RIZEDIVI*) on the green screen "
                                              "and check error messages in the joblog."));
    }
    // A message whose last record still carried 'M' is appended here, unless its pending text is
    // blank.
    if (!extraction.trimmed().isEmpty())
        Log->appendPlainText(extraction);
    // finishLoad runs after success and failure alike, so the window is always enabled again.
    finishLoad(messageCount, job);
}

// On the worker: the records come back as they are, for the window to list.
bool TJoblogDetailsForm::callJoblog(TBsComm *system, qint16 &messageCount, QString &job,
                                    QStringList &records)
{
    QString record;
    TBsDescriptor parms;
    // NUMMSGS and JOB are in-out parameters: the host program fills messageCount and job, and
    // finishLoad uses them for the caption.
    parms.DefineParm(QStringLiteral("NUMMSGS"), &messageCount,
                     Wire::RemoteShort, 2, Wire::UsageInOut);
    parms.DefineParm(QStringLiteral("JOB"), &job, Wire::RemoteChar, 26, Wire::UsageInOut);
    TBsDescriptor read;
    // The read descriptor binds each returned record into `record`, 132 characters at a time.
    read.Define(QStringLiteral("DATA"), &record, recordLength);

    TBsCall call(system);
    call.setProgramName(QStringLiteral("YKJOBLOGDT"));
    call.setParmDescriptor(&parms);
    call.setReadDescriptor(&read);
    // Each time data arrives, the current contents of `record` are appended, so the list gets one
    // entry per record read.
    call.OnDataAvailable = [&](TBsCall *) { records.append(record); };
    // Call errors are shown to the user as they arrive; the return value still tells loadFrom that
    // the call failed.
    call.OnCallError = [](TBsCall *, int, const QString &msg) { Dialogs::showMessage(msg); };
    call.Call();
    // True means the call failed.
    return call.Error();
}

void TJoblogDetailsForm::finishLoad(int messageCount, const QString &job)
{
    setEnabled(true);
    Log->setFocus();
    // After the load, the cursor goes to the top, where the most recent message is.
    Log->moveCursor(QTextCursor::Start);
    Log->setUpdatesEnabled(true);
    Timer->stop();
    // Example: a count of 25 with job "A/B/C" padded with blanks gives "Last 25 joblog messages
    // for job A/B/C, beginning with the most recent". A count of 0, which is also what a failed
    // call that never set it leaves, gives the general caption.
    if (messageCount != 0) {
        setWindowTitle(QStringLiteral("Last ") + QString::number(messageCount)
                       + QStringLiteral(" joblog messages for job ") + job.trimmed()
                       + QStringLiteral(", beginning with the most recent"));
    } else {
        setWindowTitle(QStringLiteral("Additional joblog messages, most recent first"));
    }
}
