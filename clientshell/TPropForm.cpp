/*
 * Builds and runs the Options dialog. It has five tabs: Startup, Appearance, System, User options
 * and Autonomic DBA, and Appearance and User options start hidden. The constructor builds every
 * page before FormCreate fills the widgets from the host system's registry key, the family key and
 * the main window's fonts and color. Font and color edits are kept in m_gridFont, m_actionFont and
 * m_color until they are saved. Apply and OK run validate, collect the values in one list and
 * write them together on a worker thread, and only then copy fonts, color and ODBC source back
 * into the main window. m_systemLoaded decides whether the System page is checked and written at
 * all.
 */
#include "clientshell/TPropForm.h"

#include "platform/FamilyKey.h"
#include "clientshell/systems/HostSystems.h"
#include "clientshell/systems/OdbcProviders.h"
#include "clientshell/ShellWindow.h"
#include "clientshell/systems/TCfgOdbcForm.h"
#include "clientshell/widgets/DigitKeyFilter.h"
#include "hostaccess/TBsComm.h"
#include "hostaccess/TBsSysList.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/ModalWait.h"
#include "platform/NamedWidget.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// The same value name is used to read the row limit in FormCreate and to write it in familyValues.
const QString rowLimitName = QStringLiteral("AUTODBA_ROW_LIMIT");
// This is both the field's starting text and the value checkRowLimit falls back to for bad input.
const QString shippedRowLimit = QStringLiteral("5000");

// Packs red into the low byte and blue into the third byte, and drops alpha. For example, pure red
// (255,0,0) gives 0x0000FF and pure blue gives 0xFF0000.
qint32 registryColor(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

// The values of a font setting. Read here, on the window's thread: fonts are looked
// up in the font database.
QList<Registry::Value> fontValues(const QString &key, const QString &prefix, const ToolFont &tool)
{
    const QFont &font = tool.font;
    // A font counts as fixed if either the requested font or the font actually matched says so.
    const bool fixed = font.fixedPitch() || QFontInfo(font).fixedPitch();
    // Variable only when not fixed and a style hint was set.
    const bool variable = !fixed && font.styleHint() != QFont::AnyStyle;
    // Exactly one of DEFAULT, VARIABLE and FIXED is true: fixed wins, then variable, and DEFAULT
    // only when neither holds. pointSize is -1 for a font sized in pixels.
    return {{key, prefix, font.family()},
            {key, prefix + QLatin1String("CHARSET"), tool.charset},
            {key, prefix + QLatin1String("COLOR"), registryColor(tool.color)},
            {key, prefix + QLatin1String("SIZE"), qint32(font.pointSize())},
            {key, prefix + QLatin1String("DEFAULT"), !fixed && !variable},
            {key, prefix + QLatin1String("VARIABLE"), variable},
            {key, prefix + QLatin1String("FIXED"), fixed},
            {key, prefix + QLatin1String("BOLD"), font.bold()},
            {key, prefix + QLatin1String("ITALIC"), font.italic()},
            {key, prefix + QLatin1String("UNDERLINE"), font.underline()},
            {key, prefix + QLatin1String("STRIKEOUT"), font.strikeOut()}};
}

// The box takes the layout over through setLayout.
QGroupBox *group(const QString &title, QLayout *layout, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    box->setLayout(layout);
    return box;
}

} // namespace

// FormCreate must run last, because it writes into widgets that the create*Page calls make.
TPropForm::TPropForm(ShellWindow *main, const QString &systemName, QWidget *parent)
    : QDialog(parent), m_main(main), m_system(systemName)
{
    setObjectName(QStringLiteral("PropForm"));
    setWindowTitle(QStringLiteral("Options"));
    PageControl1 = namedWidget(new QTabWidget(this), "PageControl1");
    PageControl1->addTab(createStartupPage(), QStringLiteral("Startup"));
    PageControl1->addTab(createAppearancePage(), QStringLiteral("Appearance"));
    PageControl1->addTab(createSystemPage(), QStringLiteral("System"));
    PageControl1->addTab(createUserOptionsPage(), QStringLiteral("User options"));
    PageControl1->addTab(createAutoDbaPage(), QStringLiteral("Autonomic DBA"));
    // Tabs 1 and 3 are Appearance and User options. Hidden tabs still have their widgets read by
    // familyValues, so their values are written anyway.
    PageControl1->setTabVisible(1, false);
    PageControl1->setTabVisible(3, false);

    auto *buttons = new QDialogButtonBox(this);
    // OK goes through OkClick instead of accept, so the dialog closes only after validation and a
    // successful store. Cancel rejects without writing anything.
    QPushButton *ok = namedWidget(buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole), "OK");
    ok->setDefault(true);
    QPushButton *cancel =
        namedWidget(buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole), "Cancel");
    QPushButton *apply = namedWidget(buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::ApplyRole), "Apply");
    connect(ok, &QPushButton::clicked, this, &TPropForm::OkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, &TPropForm::ApplyClick);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FormCreate();
}

// If parent is not a ShellWindow, main is null and the system name is empty. The System page is
// then disabled, and the font labels and color panel stay unset.
void TPropForm::open(QWidget *parent)
{
    auto *main = qobject_cast<ShellWindow *>(parent);
    TBsComm *active = main && main->SystemList ? main->SystemList->ActSystem() : nullptr;
    TPropForm form(main, active ? active->SystemName() : QString(), parent);
    Dialogs::execModal(&form);
}

QWidget *TPropForm::createStartupPage()
{
    auto *page = new QWidget;
    AutoConfig = namedWidget(new QCheckBox(QStringLiteral("Perform autoconfiguration during startup"), page), "AutoConfig");
    auto *auto_ = new QVBoxLayout;
    auto_->addWidget(AutoConfig);

    Welcome = namedWidget(new QRadioButton(QStringLiteral("Management assistant (default)"), page), "Welcome");
    Navigator = namedWidget(new QRadioButton(QStringLiteral("Open dialog"), page), "Navigator");
    ASsist = namedWidget(new QRadioButton(QStringLiteral("User access management wizard"), page), "ASsist");
    SelectedInterface = namedWidget(new QRadioButton(QStringLiteral("Selected interface"), page), "SelectedInterface");
    Interfaces = namedWidget(new QComboBox(page), "Interfaces");
    // This is only a starting state: FormCreate sets the checked button again from FirstScreen.
    Welcome->setChecked(true);
    auto *choice = new QVBoxLayout;
    for (QWidget *widget : {static_cast<QWidget *>(Welcome), static_cast<QWidget *>(Navigator),
                            static_cast<QWidget *>(ASsist), static_cast<QWidget *>(SelectedInterface),
                            static_cast<QWidget *>(Interfaces)})
        choice->addWidget(widget);
    // The group is never shown, but firstScreen still reads its radio buttons when saving.
    QGroupBox *hidden = group(QStringLiteral(" Default management interface  (NOT CURRENTLY VISIBLE)"), choice, page);
    hidden->setVisible(false);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(group(QStringLiteral(" Auto configuration "), auto_, page));
    layout->addWidget(hidden);
    layout->addStretch();
    return page;
}

QWidget *TPropForm::createAppearancePage()
{
    auto *page = new QWidget;
    // Each Edit button captures its own label, and editFont uses that label pointer to pick which
    // font member to edit.
    const auto fontGroup = [this, page](const QString &title, QLabel *label) {
        auto *edit = new QPushButton(QStringLiteral("Edit"), page);
        connect(edit, &QPushButton::clicked, this, [this, label] { editFont(label); });
        auto *row = new QHBoxLayout;
        row->addWidget(label, 1);
        row->addWidget(edit);
        return group(title, row, page);
    };
    Gridfont = namedWidget(new QLabel(page), "Gridfont");
    actionfont = namedWidget(new QLabel(page), "actionfont");
    BackColor = namedWidget(new QComboBox(page), "BackColor");
    // Each entry stores its QColor as item data; the text is the color's #rrggbb name.
    for (Qt::GlobalColor color : {Qt::white, Qt::lightGray, Qt::gray, Qt::darkGray, Qt::black, Qt::red,
                                  Qt::darkRed, Qt::yellow, Qt::darkYellow, Qt::green, Qt::darkGreen,
                                  Qt::cyan, Qt::darkCyan, Qt::blue, Qt::darkBlue, Qt::magenta}) {
        const QColor value(color);
        BackColor->addItem(value.name(), value);
    }
    // activated fires only on a user choice, so the combo box's own index does not follow the
    // color loaded from the main window.
    connect(BackColor, &QComboBox::activated, this,
            [this] { setCurrentColor(BackColor->currentData().value<QColor>()); });
    CurrentColor = namedWidget(new QFrame(page), "CurrentColor");
    CurrentColor->setFrameShape(QFrame::Panel);
    CurrentColor->setMinimumSize(80, 24);
    // Without auto-fill the frame would not paint its palette's Window color, and the chosen color
    // would not show.
    CurrentColor->setAutoFillBackground(true);
    CurrentColor->setToolTip(QStringLiteral("Current color"));
    auto *colors = new QHBoxLayout;
    colors->addWidget(BackColor);
    colors->addWidget(CurrentColor);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(fontGroup(QStringLiteral(" Data grid font "), Gridfont));
    layout->addWidget(fontGroup(QStringLiteral(" Action bar font "), actionfont));
    layout->addWidget(group(QStringLiteral(" Background color "), colors, page));
    return page;
}

QWidget *TPropForm::createSystemPage()
{
    auto *page = new QWidget;
    SysName = namedWidget(new QLineEdit(page), "SysName");
    // Read-only because the registry key is derived from this name.
    SysName->setReadOnly(true);
    SysAddr = namedWidget(new QLineEdit(page), "SysAddr");
    SysPort = namedWidget(new QLineEdit(page), "SysPort");
    auto *connection = new QFormLayout;
    connection->addRow(QStringLiteral("System name:"), SysName);
    connection->addRow(QStringLiteral("IP address:"), SysAddr);
    connection->addRow(QStringLiteral("Server port:"), SysPort);

    ODBCSource = namedWidget(new QComboBox(page), "ODBCSource");
    ODBCSource->setEditable(true);
    ODBCSource->setInsertPolicy(QComboBox::InsertAlphabetically);
    // The event filter fills the list lazily on the first mouse press (see ODBCSourceDropDown).
    ODBCSource->installEventFilter(this);
    Button6 = namedWidget(new QPushButton(QStringLiteral("&New"), page), "Button6");
    connect(Button6, &QPushButton::clicked, this, &TPropForm::Button6Click);
    auto *report = new QHBoxLayout;
    report->addWidget(new QLabel(QStringLiteral("ODBC data source: "), page));
    report->addWidget(ODBCSource, 1);
    report->addWidget(Button6);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(group(QStringLiteral(" Connection information "), connection, page));
    layout->addWidget(group(QStringLiteral(" Report connection information "), report, page));
    layout->addStretch();
    return page;
}

QWidget *TPropForm::createUserOptionsPage()
{
    auto *page = new QWidget;
    ChartTypeDefault = namedWidget(new QCheckBox(QStringLiteral("Default to Pie charts (versus Bar charts)"), page),
                             "ChartTypeDefault");
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(ChartTypeDefault);
    layout->addStretch();
    return page;
}

QWidget *TPropForm::createAutoDbaPage()
{
    auto *page = new QWidget;
    AutoDbaExecuteAllCheckbox = namedWidget(
        new QCheckBox(QStringLiteral("Don't prompt the user for confirmation on right-click Execute menu "
                                     "option in Autonomic DBA "),
                      page),
        "AutoDbaExecuteAllCheckbox");
    AutoDbaGettingStartedCheckbox = namedWidget(
        new QCheckBox(QStringLiteral("Don't prompt the user for help with Getting Started in Autonomic DBA"), page),
        "AutoDbaGettingStartedCheckbox");
    AutoDbaRowLimit = namedWidget(new QLineEdit(shippedRowLimit, page), "AutoDbaRowLimit");
    AutoDbaRowLimit->installEventFilter(this);
    AutoDbaRowLimit->installEventFilter(new DigitKeyFilter(AutoDbaRowLimit));
    // editingFinished normalizes the text right away: a bad value becomes 5000 and a message
    // explains why.
    connect(AutoDbaRowLimit, &QLineEdit::editingFinished, this, &TPropForm::AutoDbaRowLimitExit);
    auto *limit = new QHBoxLayout;
    limit->addWidget(AutoDbaRowLimit);
    limit->addWidget(new QLabel(QStringLiteral("Autonomic DBA row limit"), page), 1);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(AutoDbaExecuteAllCheckbox);
    layout->addWidget(AutoDbaGettingStartedCheckbox);
    layout->addLayout(limit);
    layout->addStretch();
    return page;
}

void TPropForm::FormCreate()
{
    SysName->setText(m_system);
    Registry system;
    // Short-circuit order matters: checkName and the key lookup run only for a non-empty name. Any
    // failure disables the System page fields through takeNoConnectionData.
    m_systemLoaded = !m_system.isEmpty() && HostSystems::checkName(m_system).ok()
                     && system.openKeyReadOnly(HostSystems::key(m_system));
    if (m_systemLoaded) {
        SysAddr->setText(system.readString(QStringLiteral("IpAddress")));
        SysPort->setText(system.readString(QStringLiteral("Port")));
        // With no Odbc value stored, the edit text stays empty.
        if (system.valueExists(QStringLiteral("Odbc")))
            ODBCSource->setEditText(system.readString(QStringLiteral("Odbc")));
    } else {
        takeNoConnectionData();
    }

    // AUTOCONFIG defaults to on when the family key or its value is missing.
    AutoConfig->setChecked(true);
    Registry family;
    if (family.openKeyReadOnly(FamilyKey::path())) {
        const auto readCheck = [&family](const QString &name, QCheckBox *box) {
            if (family.valueExists(name))
                box->setChecked(family.readBool(name));
        };
        readCheck(QStringLiteral("AUTOCONFIG"), AutoConfig);
        readCheck(QStringLiteral("MONITOR_CHARTS_PIE_DFT"), ChartTypeDefault);
        readCheck(QStringLiteral("AUTODBA_EXECUTE_ALL"), AutoDbaExecuteAllCheckbox);
        readCheck(QStringLiteral("AUTODBA_GETTING_STARTED"), AutoDbaGettingStartedCheckbox);
        if (family.valueExists(rowLimitName))
            AutoDbaRowLimit->setText(QString::number(family.readInteger(rowLimitName)));
        // If the family key cannot be opened, m_firstScreen stays empty, which selects
        // SelectedInterface below.
        m_firstScreen = family.readString(QStringLiteral("FirstScreen"));
    }
    PageControl1->setTabVisible(4, true);
    if (m_firstScreen == QLatin1String("ASSIST"))
        ASsist->setChecked(true);
    else if (m_firstScreen == QLatin1String("NAVIGATOR"))
        Navigator->setChecked(true);
    else if (m_firstScreen == QLatin1String("WELCOME"))
        Welcome->setChecked(true);
    else
        SelectedInterface->setChecked(true);
    // The interface list is never filled, so it stays disabled.
    Interfaces->setEnabled(false);

    // Without a main window the font members and m_color keep their default values.
    if (m_main) {
        setFontLabel(Gridfont, m_main->GridFont);
        setFontLabel(actionfont, m_main->ActionFont);
        setCurrentColor(m_main->GridColor);
    }
}

// Any label other than Gridfont updates m_actionFont.
void TPropForm::setFontLabel(QLabel *label, const ToolFont &font)
{
    (label == Gridfont ? m_gridFont : m_actionFont) = font;
    label->setFont(font.font);
    label->setText(font.font.family());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, font.color);
    label->setPalette(palette);
}

void TPropForm::setCurrentColor(const QColor &color)
{
    m_color = color;
    QPalette palette = CurrentColor->palette();
    palette.setColor(QPalette::Window, color);
    CurrentColor->setPalette(palette);
}

void TPropForm::editFont(QLabel *label)
{
    // Works on a copy, so cancelling the font dialog leaves the stored font unchanged.
    ToolFont font = label == Gridfont ? m_gridFont : m_actionFont;
    QFontDialog dialog(font.font, this);
    dialog.setObjectName(QStringLiteral("FontDialog1"));
    if (Dialogs::execModal(&dialog) != QDialog::Accepted)
        return;
    // Only the QFont is replaced; the charset and color carried in ToolFont are kept.
    font.font = dialog.currentFont();
    setFontLabel(label, font);
}

// Fills the list once, on the first press. If no data sources are returned, the count stays 0 and
// the query runs again on each later press.
void TPropForm::ODBCSourceDropDown()
{
    if (ODBCSource->count() > 0)
        return;
    // The typed text is saved and put back, because adding items can change the editable combo's
    // current text.
    const QString typed = ODBCSource->currentText();
    QStringList names = OdbcProviders::reportDataSources();
    names.sort(Qt::CaseInsensitive);
    ODBCSource->addItems(names);
    ODBCSource->setEditText(typed);
}

void TPropForm::Button6Click()
{
    const QString typed = ODBCSource->currentText().trimmed();
    TCfgOdbcForm form(this);
    // Proposes a default name when the field is empty: for system "PROD" the data source becomes
    // "YK_PROD".
    form.DataSource->setText(typed.isEmpty() ? QStringLiteral("YK_") + SysName->text().trimmed() : typed);
    form.IpAddr = SysAddr->text();
    form.SysName->setText(SysAddr->text());
    if (m_main)
        form.DataLibrary = m_main->hostLevels().DataLibrary;
    if (Dialogs::execModal(&form) == QDialog::Accepted)
        ODBCSource->setEditText(form.DataSource->text());
}

// Returns the message to show, the text to put in the field, and whether the value was reset.
// "abc" and "0" reset to 5000 with the invalid-input message. "12000" is kept with a warning.
// "500" is kept with no message.
TPropForm::RowLimitCheck TPropForm::checkRowLimit(const QString &text)
{
    QString reason;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // toInt returns 0 when the value does not fit in an int. So for "99999999999" toLongLong
    // succeeds, the two results differ, and the text is treated as not a valid integer.
    const bool fits = ok && text.toInt() == value;
    if (text.isEmpty())
        reason = QStringLiteral("Empty string");
    else if (!fits)
        reason = text + QStringLiteral(" is not a valid integer and ");
    else if (value < 1)
        reason = text;
    if (!reason.isEmpty()) {
        return {reason + QStringLiteral(" is an invalid input value. Autonomic DBA row limit ")
                    + QStringLiteral("will default to 5000 row limit (shipped value)."),
                shippedRowLimit, true};
    }
    if (value > 10000) {
        return {QStringLiteral("Be advised that setting row limit to value greater than 10000 may "
                               "cause long delays on the PC client."),
                text, false};
    }
    return {QString(), text, false};
}

void TPropForm::AutoDbaRowLimitExit()
{
    // Writes the checked text back, so an invalid entry is replaced by 5000 before the message
    // appears.
    const RowLimitCheck check = checkRowLimit(AutoDbaRowLimit->text());
    AutoDbaRowLimit->setText(check.text);
    if (!check.message.isEmpty())
        Dialogs::showMessage(check.message);
}

bool TPropForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == AutoDbaRowLimit && event->type() == QEvent::MouseButtonPress) {
        // selectAll is deferred to the event loop so it runs after the line edit handles the press
        // itself, which would otherwise place the cursor and drop the selection. The event is
        // passed on, not consumed.
        QTimer::singleShot(0, AutoDbaRowLimit, &QLineEdit::selectAll);
    } else if (watched == ODBCSource && event->type() == QEvent::MouseButtonPress) {
        ODBCSourceDropDown();
    }
    return QDialog::eventFilter(watched, event);
}

// Checks run in order: row limit, system still present, then the System page's address, port and
// data source.
bool TPropForm::validate()
{
    const RowLimitCheck rowLimit = checkRowLimit(AutoDbaRowLimit->text());
    // On reset the field is rewritten to 5000 and the message shown, and saving stops. The user
    // sees the corrected value, and the next Apply passes this check.
    if (rowLimit.reset) {
        AutoDbaRowLimitExit();
        return false;
    }
    if (!systemStillConfigured())
        return false;
    // The System page's values are checked only where they are written.
    if (!m_systemLoaded)
        return true;
    if (SysAddr->text().trimmed().isEmpty()) {
        Dialogs::showMessage(QStringLiteral("IP address is required."));
        return false;
    }
    if (const HostSystems::Status status = HostSystems::checkPort(SysPort->text()); !status.ok()) {
        Dialogs::showMessage(status.error);
        return false;
    }
    const QString source = ODBCSource->currentText().trimmed();
    // An empty data source is accepted; only a non-empty name has to pass checkName.
    if (const OdbcSources::Status status = OdbcSources::checkName(source); !source.isEmpty() && !status.ok()) {
        Dialogs::showMessage(status.error);
        return false;
    }
    return true;
}

// Nothing is written to a system that is not configured: its key is not made here.
void TPropForm::takeNoConnectionData()
{
    // Clearing the flag means validate skips the System page checks and ApplyClick builds no
    // system values.
    m_systemLoaded = false;
    for (QWidget *field : {static_cast<QWidget *>(SysAddr), static_cast<QWidget *>(SysPort),
                           static_cast<QWidget *>(ODBCSource), static_cast<QWidget *>(Button6)})
        field->setEnabled(false);
}

// Catches a system whose key was deleted while the dialog was open. It fails only once: after
// takeNoConnectionData the flag is false, so the next Apply goes on without the system values.
bool TPropForm::systemStillConfigured()
{
    if (!m_systemLoaded || Registry().keyExists(HostSystems::key(m_system)))
        return true;
    takeNoConnectionData();
    Dialogs::showMessage(QStringLiteral("The system %1 is no longer configured.  Its connection information "
                                        "was not saved.")
                             .arg(m_system));
    return false;
}

// The first checked button wins, in the order ASSIST, NAVIGATOR, WELCOME.
QString TPropForm::firstScreen() const
{
    if (ASsist->isChecked())
        return QStringLiteral("ASSIST");
    if (Navigator->isChecked())
        return QStringLiteral("NAVIGATOR");
    if (Welcome->isChecked())
        return QStringLiteral("WELCOME");
    // The list of interfaces is never filled: the value read stays.
    return m_firstScreen;
}

// Builds 29 values: six options, eleven for each of the two fonts, then FirstScreen.
QList<Registry::Value> TPropForm::familyValues() const
{
    const QString family = FamilyKey::path();
    return QList<Registry::Value>{
               {family, QStringLiteral("MONITOR_CHARTS_PIE_DFT"), ChartTypeDefault->isChecked()},
               {family, QStringLiteral("AUTODBA_EXECUTE_ALL"), AutoDbaExecuteAllCheckbox->isChecked()},
               {family, QStringLiteral("AUTODBA_GETTING_STARTED"), AutoDbaGettingStartedCheckbox->isChecked()},
               {family, rowLimitName, qint32(AutoDbaRowLimit->text().toInt())},
               {family, QStringLiteral("AUTOCONFIG"), AutoConfig->isChecked()},
               {family, QStringLiteral("BACKGROUNDCOLOR"), registryColor(m_color)}}
           + fontValues(family, QStringLiteral("FONT"), m_gridFont)
           + fontValues(family, QStringLiteral("ACTIONFONT"), m_actionFont)
           + QList<Registry::Value>{{family, QStringLiteral("FirstScreen"), firstScreen()}};
}

// Another program may hold the store's write lock for a while: the values are written
// off the window's thread, all or none, while the window waits with the busy cursor.
bool TPropForm::store(const QList<Registry::Value> &values)
{
    // The worker writes stored and error through the captured references. They are read only after
    // the block, once the busy cursor and the thread object are gone.
    QString error;
    bool stored = false;
    {
        const Application::BusyCursor busy;
        const std::unique_ptr<QThread> worker(
            QThread::create([&] { stored = Registry::writeTogether(values, &error); }));
        ModalWait::run(*worker);
    }
    if (!stored)
        Dialogs::showMessage(QStringLiteral("The options were not saved. ") + error);
    return stored;
}

// Returns false when validation or the write fails, which keeps OK from closing the dialog.
bool TPropForm::ApplyClick()
{
    if (!validate())
        return false;
    const QString source = ODBCSource->currentText().trimmed();
    QList<Registry::Value> values;
    const Registry registry;
    if (m_systemLoaded) {
        const QString system = HostSystems::key(m_system);
        values << Registry::Value{system, QStringLiteral("IpAddress"), SysAddr->text().trimmed()}
               << Registry::Value{system, QStringLiteral("Port"), SysPort->text().trimmed()}
               << Registry::Value{system, QStringLiteral("Odbc"), source};
    }
    // Family values are added only when the family key already exists; this method does not create
    // it.
    if (registry.keyExists(FamilyKey::path()))
        values << familyValues();
    // The main window is updated only after a successful store, so a failed save leaves it as it
    // was.
    if (!store(values))
        return false;
    if (m_main) {
        // The ODBC source is copied only when the System page was saved.
        if (m_systemLoaded)
            m_main->OdbcDataSource = source;
        m_main->GridFont = m_gridFont;
        m_main->ActionFont = m_actionFont;
        m_main->GridColor = m_color;
    }
    return true;
}

void TPropForm::OkClick()
{
    // Closes the dialog only when the values were validated and stored.
    if (ApplyClick())
        accept();
}
