/*
 * Collects semaphore set ids to delete. The constructor reads the SSID of each selected row of the
 * owner's grid, removes duplicates, sorts them and lists them as checkable items below a header
 * item. Button1Click parses the checked ids, appends them as records, checks that the list fits
 * one request, and only then writes the list and its count through the caller's references and
 * accepts. The caller reads them after the dialog ends.
 */
#include "monitor/locks/TMultiSemDlt.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsResults.h"
#include "monitor/locks/SemaphoreRecords.h"
#include "monitor/locks/WaitDetector.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// m_count and m_list refer to the caller's variables, which must outlive the dialog.
TMultiSemDlt::TMultiSemDlt(WaitDetector *owner, qint32 &count, QByteArray &list)
    : QDialog(owner)
    , m_owner(owner)
    , m_count(count)
    , m_list(list)
{
    setWindowTitle(QStringLiteral("Delete Semaphore Set(s)"));
    Label1 = new QLabel(
        QStringLiteral("Deleting semaphore sets should be reserved for special circumstances. For example, if semaphores "
                       "become orphaned and cause new jobs to enter the SEMW state, you could delete the parent semaphore "
                       "set, hence releasing the held resources."),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    Button1 = new QPushButton(QStringLiteral("Delete"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    QStringList ids;
    {
        // The busy cursor lasts only while the grid is read; the inner block ends it.
        Application::BusyCursor busy;
        const TBsResults &results = *owner->grid()->ResultSet();
        for (const int row : owner->selectedRows())
            ids << results.GetValue(QStringLiteral("SSID"), row);
        ids.removeDuplicates();
        // Text order, so "10" comes before "9".
        ids.sort();
    }
    // The header item gets no check state, so it shows no box and is skipped in Button1Click.
    CheckListBox1->addItem(QStringLiteral("Semaphore Set ID"));
    for (const QString &id : std::as_const(ids)) {
        auto *item = new QListWidgetItem(id, CheckListBox1);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(CheckListBox1);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TMultiSemDlt::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TMultiSemDlt::Button2Click);
}

void TMultiSemDlt::Button1Click()
{
    // With no grid row selected any more, nothing happens and the dialog stays open.
    if (m_owner->grid()->selectedRow() < 0)
        return;
    QByteArray list;
    qint32 count = 0;
    // Starts at 1 to pass over the header item.
    for (int i = 1; i < CheckListBox1->count(); ++i) {
        const QListWidgetItem *item = CheckListBox1->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        const auto id = SemaphoreRecords::wholeNumber(item->text());
        if (!id) {
            // The first id that is not a whole number stops everything, and the outputs stay
            // untouched.
            Dialogs::showMessage(QStringLiteral("Semaphore Set ID \"%1\" is not a whole number.  Nothing was sent.")
                                     .arg(item->text()));
            return;
        }
        SemaphoreRecords::append(list, *id);
        ++count;
    }
    // Checked as delete records of 4 bytes each.
    const QString refusal = SemaphoreRecords::tooLong(m_owner->programLibrary(), SemaphoreRecords::DeleteOption, count);
    if (!refusal.isEmpty()) {
        Dialogs::showMessage(refusal);
        return;
    }
    // Written only after every check has passed; a refusal above leaves the caller's values as
    // they were.
    m_list = list;
    m_count = count;
    accept();
}
