/*
 * A dialog for choosing a configured host system. Its buttons are Connect, New, Remove, Properties
 * and Close. Construction ends in FormCreate, which runs auto-configuration before the first load
 * so that systems just configured appear in the list. LoadSystems refills the list from
 * HostSystems::names after Properties, New and Remove and keeps the chosen system chosen. Connect
 * and a double click accept only with a selection, while Close rejects. m_dataLibrary is handed on
 * to TAutoConfigForm and TSYSPROP.
 */
#include "clientshell/systems/TConnectForm.h"

#include "clientshell/systems/HostSystems.h"
#include "platform/NamedWidget.h"
#include "clientshell/systems/TAutoConfigForm.h"
#include "clientshell/systems/TSYSPROP.h"
#include "platform/Dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

namespace {

// A label's "&" marks the next letter underlined, as on the buttons the text names;
// blanks are kept as they are.
QString underlinedMnemonics(const QString &text)
{
    // The text is escaped first so that it shows literally, then each "&amp;" followed by a
    // character other than & underlines that character. Example: "click &Connect." becomes "click
    // <u>C</u>onnect.". pre-wrap keeps the double blanks after the periods.
    QString html = text.toHtmlEscaped();
    html.replace(QRegularExpression(QStringLiteral("&amp;([^&])")), QStringLiteral("<u>\\1</u>"));
    return QStringLiteral("<span style=\"white-space: pre-wrap\">") + html + QStringLiteral("</span>");
}

} // namespace

TConnectForm::TConnectForm(QWidget *parent, const QString &dataLibrary)
    : QDialog(parent)
    , m_dataLibrary(dataLibrary)
{
    setWindowTitle(QStringLiteral("iSeries or AS/400 System"));

    auto *text = new QLabel(underlinedMnemonics(QStringLiteral(
                                "Select the iSeries or AS/400 system that you want to work with and "
                                "click &Connect.  To configure access to a system that is not listed, "
                                "click &New.")),
                            this);
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    SysList = namedWidget(new QTreeWidget(this), QStringLiteral("SysList"));
    SysList->setHeaderLabels({QStringLiteral("System"), QStringLiteral("Description")});
    SysList->setColumnHidden(1, true); // a column of width 0 that stays empty
    SysList->setRootIsDecorated(false);
    SysList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SysList->setMouseTracking(true);
    SysList->setSelectionMode(QAbstractItemView::SingleSelection);
    SpeedButton1 = namedButton(QStringLiteral("SpeedButton1"), QStringLiteral("&Connect"), this);
    SpeedButton1->setDefault(true);
    BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral("&New"), this);
    BitBtn2 = namedButton(QStringLiteral("BitBtn2"), QStringLiteral("&Remove"), this);
    BitBtn3 = namedButton(QStringLiteral("BitBtn3"), QStringLiteral("&Properties"), this);
    SpeedButton4 = namedButton(QStringLiteral("SpeedButton4"), QStringLiteral("C&lose"), this);

    auto *layout = new QGridLayout(this);
    layout->addWidget(text, 0, 0, 1, 2);
    layout->addWidget(SysList, 1, 0, 6, 1);
    // The buttons take rows 1 to 5 beside the list, which spans rows 1 to 6. The loop leaves row
    // at 6, so the stretch goes to row 5, where Close sits.
    int row = 1;
    for (QPushButton *each : {SpeedButton1, BitBtn1, BitBtn2, BitBtn3, SpeedButton4})
        layout->addWidget(each, row++, 1);
    layout->setRowStretch(row - 1, 1);

    connect(SpeedButton1, &QPushButton::clicked, this, &TConnectForm::SpeedButton1Click);
    connect(SysList, &QTreeWidget::itemDoubleClicked, this, &TConnectForm::SysListDblClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TConnectForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TConnectForm::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TConnectForm::BitBtn3Click);
    connect(SpeedButton4, &QPushButton::clicked, this, &TConnectForm::SpeedButton4Click);
    FormCreate();
}

void TConnectForm::FormCreate()
{
    // The auto-configuration dialog has this form as its parent, and it finishes before
    // LoadSystems, so its writes are already listed.
    TAutoConfigForm::run(m_dataLibrary, this);
    LoadSystems();
}

// Keeps the chosen system chosen (else the first) and the list focused, so that
// Enter still connects after the properties dialog.
void TConnectForm::LoadSystems()
{
    // The choice is read before clear() drops the items. After New nothing is chosen, so the first
    // system is selected.
    const QString chosen = selectedSystem();
    SysList->clear();
    for (const QString &name : HostSystems::names())
        SysList->addTopLevelItem(new QTreeWidgetItem({name, QString()}));
    // MatchFixedString compares without regard to case, which matches how system keys compare.
    const QList<QTreeWidgetItem *> same = SysList->findItems(chosen, Qt::MatchFixedString);
    QTreeWidgetItem *select = same.isEmpty() ? SysList->topLevelItem(0) : same.first();
    // An empty list leaves no selection and no focus.
    if (select) {
        SysList->setCurrentItem(select);
        SysList->setFocus();
    }
}

QString TConnectForm::selectedSystem() const
{
    const QList<QTreeWidgetItem *> selected = SysList->selectedItems();
    // The list allows a single selection, so at most one item is taken.
    return selected.isEmpty() ? QString() : selected.first()->text(0);
}

void TConnectForm::SpeedButton1Click()
{
    // Connect with nothing selected does nothing, and the dialog stays open.
    if (!selectedSystem().isEmpty())
        accept();
}

void TConnectForm::SysListDblClick()
{
    SpeedButton1Click();
}

void TConnectForm::BitBtn1Click()
{
    // An empty name makes the properties dialog start a new system.
    showProperties(QString());
}

void TConnectForm::BitBtn3Click()
{
    const QString system = selectedSystem();
    if (!system.isEmpty())
        showProperties(system);
}

void TConnectForm::showProperties(const QString &system)
{
    TSYSPROP properties(this);
    properties.SysName->setText(system);
    properties.DataLibrary = m_dataLibrary;
    Dialogs::execModal(&properties);
    // The list is reloaded whatever the properties dialog returned, so a name it added or renamed
    // appears.
    LoadSystems();
}

void TConnectForm::BitBtn2Click()
{
    const QString system = selectedSystem();
    if (system.isEmpty())
        return;
    // The system's key is deleted with everything below it. The list is reloaded even after a
    // failure. When the removal succeeded the old choice is gone, so selection falls to the first
    // system.
    if (const HostSystems::Status status = HostSystems::remove(system); !status.ok())
        Dialogs::showMessage(status.error);
    LoadSystems();
}

void TConnectForm::SpeedButton4Click()
{
    reject();
}
