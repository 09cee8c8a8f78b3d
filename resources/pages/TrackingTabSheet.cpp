/*
 * Builds the Tracking page: a tracking group whose visible check box switches use tracking through
 * the model, a hidden statement-logging box kept equal to it, and a button that opens the advanced
 * tracking dialog. A job group holds the bound accounting code, the debug and joblog boxes, and
 * two pickers for the output queue library and the queue. The queue picker lists the queues of the
 * library shown in Libq: showRest and LibqChange both copy that library across. useConnection
 * gives both pickers the same connection.
 */
#include "resources/pages/TrackingTabSheet.h"

#include "clientshell/widgets/TBsObjCombo.h"
#include "platform/NamedWidget.h"
#include "resources/editor/EditorModel.h"
#include "resources/pages/TAuditOptionsForm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The longest accounting code the host keeps.
constexpr int accountingCodeLength = 15;

} // namespace

TrackingTabSheet::TrackingTabSheet(EditorModel &model, QWidget *parent)
    : EditorPage(model, parent)
{
    auto *use = new QGroupBox(QStringLiteral("Tracking"), this);
    ConnectionCheckBox = namedWidget(
        new QCheckBox(QStringLiteral("Log operational detail (commands and SQL statements)"), use), "ConnectionCheckBox");
    RequestCheckBox = namedWidget(new QCheckBox(QStringLiteral("Log each command or SQL statement"), use), "RequestCheckBox");
    // Hidden but still bound; its checked state only mirrors ConnectionCheckBox.
    RequestCheckBox->hide();
    AdvancedTrackingButton = namedWidget(new QPushButton(QStringLiteral("Advanced..."), use), "AdvancedTrackingButton");
    connect(ConnectionCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (isShowing())
            return;
        // Goes through the model's setter rather than a binding, so the model decides what else
        // changes with use tracking.
        m_model.setTrackUse(on);
        // Blocked so the mirror's own binding does not write a second change into the model.
        const QSignalBlocker quiet(RequestCheckBox);
        RequestCheckBox->setChecked(on);
    });
    bind(RequestCheckBox, [](PolicyTemplate &t) -> bool & { return t.tracking.logStatements; });
    connect(AdvancedTrackingButton, &QPushButton::clicked, this, &TrackingTabSheet::AdvancedTrackingButtonClick);
    auto *useLayout = new QHBoxLayout(use);
    useLayout->addWidget(ConnectionCheckBox);
    useLayout->addWidget(RequestCheckBox);
    useLayout->addStretch();
    useLayout->addWidget(AdvancedTrackingButton);

    auto *job = new QGroupBox(QStringLiteral("Job settings"), this);
    AcgCde = namedWidget(new QLineEdit(job), "AcgCde");
    AcgCde->setMaxLength(accountingCodeLength);
    // The minimum width is the width of 17 'W's in the box's font, the 15-character maximum plus
    // 2, so the longest code fits with room to spare.
    AcgCde->setMinimumWidth(AcgCde->fontMetrics().horizontalAdvance(QString(accountingCodeLength + 2, u'W')));
    bind(AcgCde, [](PolicyTemplate &t) -> QString & { return t.tracking.accountingCode; });
    Debug = namedWidget(new QCheckBox(QStringLiteral("Start debug to collect additional joblog information"), job), "Debug");
    bind(Debug, [](PolicyTemplate &t) -> bool & { return t.tracking.debug; });
    Joblog = namedWidget(new QCheckBox(QStringLiteral("Create joblog for each connection"), job), "Joblog");
    bind(Joblog, [](PolicyTemplate &t) -> bool & { return t.tracking.joblog; });
    Libq = namedWidget(new TBsObjCombo(job), "Libq");
    fitValues(Libq);
    Libq->LibraryName = QStringLiteral("QSYS");
    Libq->ObjectType = QStringLiteral("*LIB");
    bind(Libq, [](PolicyTemplate &t) -> QString & { return t.tracking.outputQueueLibrary; });
    Outq = namedWidget(new TBsObjCombo(job), "Outq");
    fitValues(Outq);
    // No library is set yet; showRest or LibqChange supplies it.
    Outq->ObjectType = QStringLiteral("*OUTQ");
    bind(Outq, [](PolicyTemplate &t) -> QString & { return t.tracking.outputQueue; });
    // A new library chosen in Libq resets the queue picker to that library's queues.
    connect(Libq, &TBsObjCombo::userChanged, this, &TrackingTabSheet::LibqChange);
    auto *form = new QFormLayout(job);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(QStringLiteral("Accounting code:"), AcgCde);
    form->addRow(Debug);
    form->addRow(Joblog);
    form->addRow(QStringLiteral("Output queue library:"), Libq);
    form->addRow(QStringLiteral("Output queue:"), Outq);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(use);
    layout->addWidget(job);
    layout->addStretch();
}

void TrackingTabSheet::showRest()
{
    // Blocked so that showing trackUse does not call setTrackUse again or touch RequestCheckBox.
    const QSignalBlocker quiet(ConnectionCheckBox);
    ConnectionCheckBox->setChecked(m_model.policy().tracking.trackUse);
    // The queue picker follows whatever library Libq now shows.
    Outq->LibraryName = Libq->currentText();
}

void TrackingTabSheet::useConnection(TBsComm *connection)
{
    // Both pickers list objects from the same connection.
    Libq->System = Outq->System = connection;
}

// Another library lists other output queues: the queue is chosen afresh.
void TrackingTabSheet::LibqChange(const QString &library)
{
    Outq->LibraryName = library;
    // Drops the queues listed for the previous library.
    Outq->clear();
    Outq->setEditText(QStringLiteral(" "));
}

void TrackingTabSheet::AdvancedTrackingButtonClick()
{
    // A copy is edited, so a cancelled dialog leaves the model untouched.
    TAuditOptionsForm::Flags flags = m_model.policy().tracking.logged;
    if (TAuditOptionsForm::edit(flags, window()))
        change([&flags](PolicyTemplate &t) { t.tracking.logged = flags; });
}
