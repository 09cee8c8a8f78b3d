/*
 * Builds a dialog of check boxes from the owner's selected grid rows. The constructor gathers each
 * distinct waiter and holder job into a name-sorted map, and addBoxes turns each entry into a box.
 * commands turns the checked boxes into host command texts, and Button1Click sends them all in one
 * HostQuery::command call. For END the count label follows every toggle; for any other action it
 * is hidden, and a held job's flag colours its box and goes into its command.
 */
#include "monitor/locks/TEndMultiselect.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsResults.h"
#include "monitor/locks/DetectedJobs.h"
#include "monitor/locks/WaitDetector.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A dynamic property set only on a held job's box; commands reads it, and a box without it reads
// as false.
const char *const heldProperty = "held";

bool isEnding(const QString &action)
{
    // m_action has been upper-cased, so "end" and "End" both match.
    return action == QLatin1String("END");
}

} // namespace

TEndMultiselect::TEndMultiselect(WaitDetector *owner, const QString &action)
    : QDialog(owner)
    , m_grid(owner->grid())
    , m_connection(owner->connection())
    , m_action(action.toUpper())
{
    setWindowTitle(QStringLiteral("End selected jobs"));
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Button1 = new QPushButton(QStringLiteral("End jobs"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    CountLabel = new QLabel(this);
    CountLabel->setObjectName(QStringLiteral("CountLabel"));
    // Any action other than END, such as "HOLD", gets the hold/release title and no count.
    if (!isEnding(m_action)) {
        setWindowTitle(QStringLiteral("Hold/Release Jobs (held jobs are shown in red font)"));
        Button1->setText(QStringLiteral("Hold/Release"));
        CountLabel->hide();
    }

    // Job name -> held; a job of several rows once.
    QMap<QString, bool> waiters;
    // QMap keeps its keys sorted, which gives each column in job-name order. When ending, every
    // held flag is false, so no box turns red.
    QMap<QString, bool> holders;
    const TBsResults &results = *m_grid->ResultSet();
    // The first selected row that names a job decides its held flag; later rows with the same job
    // are ignored. A side without a job is skipped.
    for (const int row : owner->selectedRows()) {
        for (const auto &[side, jobs] : {std::pair{DetectedJobs::waiter, &waiters}, std::pair{DetectedJobs::holder, &holders}}) {
            if (const auto job = DetectedJobs::job(results, row, side); job && !jobs->contains(job->text()))
                jobs->insert(job->text(), !isEnding(m_action) && DetectedJobs::isHeld(results, row, side));
        }
    }
    m_boxes = new QGridLayout(GroupBox1);
    m_boxes->addWidget(new QLabel(QStringLiteral("Waiter jobs"), GroupBox1), 0, 0);
    m_boxes->addWidget(new QLabel(QStringLiteral("Holder jobs"), GroupBox1), 0, 1);
    // Waiters always start unchecked; holders start checked only when not ending.
    addBoxes(waiters, 0, false, waiterBoxes);
    addBoxes(holders, 1, !isEnding(m_action), holderBoxes);
    // The stretch row lies below the longer column, so it keeps the boxes packed at the top. Row 0
    // holds the headings.
    m_boxes->setRowStretch(qMax(waiters.size(), holders.size()) + 1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CountLabel);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TEndMultiselect::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TEndMultiselect::Button2Click);
    updateCount();
}

void TEndMultiselect::addBoxes(const QMap<QString, bool> &jobs, int column, bool checked, QList<QCheckBox *> &boxes)
{
    // Boxes start under the heading row, while their object names count from 0: Waiter0, Waiter1
    // and so on.
    int row = 1;
    for (auto it = jobs.cbegin(); it != jobs.cend(); ++it, ++row) {
        auto *box = new QCheckBox(it.key(), GroupBox1);
        box->setObjectName((column == 0 ? QStringLiteral("Waiter%1") : QStringLiteral("Holder%1")).arg(row - 1));
        box->setMinimumWidth(190);
        box->setChecked(checked);
        // Both palette roles are set red so the text shows red whatever role the style draws it
        // with; the property carries the flag into commands.
        if (it.value()) {
            QPalette palette = box->palette();
            palette.setColor(QPalette::WindowText, Qt::red);
            palette.setColor(QPalette::ButtonText, Qt::red);
            box->setPalette(palette);
            box->setProperty(heldProperty, true);
        }
        connect(box, &QCheckBox::toggled, this, &TEndMultiselect::updateCount);
        m_boxes->addWidget(box, row, column);
        boxes << box;
    }
}

void TEndMultiselect::updateCount()
{
    // Built from the boxes on each toggle. Two checked boxes naming the same job in both columns
    // count twice.
    const int count = int(commands().size());
    CountLabel->setText(count == 0   ? QStringLiteral("No job will end.")
                        : count == 1 ? QStringLiteral("1 job will end.")
                                     : QStringLiteral("%1 jobs will end.").arg(count));
}

QStringList TEndMultiselect::commands() const
{
    QStringList texts;
    // Waiters come first, so their commands are sent first.
    for (const QCheckBox *box : waiterBoxes + holderBoxes) {
        if (box->isChecked())
            texts << DetectedJobs::command(m_action, *QualifiedJob::parse(box->text()),
                                           box->property(heldProperty).toBool());
    }
    return texts;
}

void TEndMultiselect::Button1Click()
{
    // With no grid row selected any more, the click does nothing and the dialog stays open.
    if (m_grid->selectedRow() < 0)
        return;
    const QStringList texts = commands();
    // When nothing is checked, the dialog closes without contacting the host.
    bool done = true;
    if (!texts.isEmpty()) {
        Application::BusyCursor busy;
        // false leaves the dialog open, so the user can change the boxes and try again.
        done = HostQuery::command(m_connection, texts);
    }
    if (done)
        accept();
}
