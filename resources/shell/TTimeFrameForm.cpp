/*
 * Provides an editor for the host's time periods, with a list of frames, fields for one frame, and
 * Add, Update and Delete buttons that change only the in-memory TimeFrameList. edit() reads the
 * frames, reports rows that could not be read, and runs the dialog. Add and Update ask m_list for
 * a proposal, which take() refuses, confirms or accepts, supplying ids and a naming prompt. Apply,
 * and OK through it, turns the list into statements with FrameStatements::apply and runs them as
 * one unit of work. fillList rebuilds the tree from m_list, so tree row i always stands for
 * m_list.frames().at(i).
 */
#include "resources/shell/TTimeFrameForm.h"

#include "clientshell/policies/PeriodTime.h"
#include "hostaccess/TGenId.h"
#include "hostaccess/UnitOfWork.h"
#include "platform/Dialogs.h"
#include "platform/NamedWidget.h"
#include "resources/frames/FrameStatements.h"
#include "resources/shell/FrameTimeEdit.h"
#include "resources/shell/TTimeNamePromptForm.h"
#include "resources/store/ResourceLists.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A FrameTimeEdit is handed out as a QTimeEdit; its 12-hour format with seconds shows half past
// one in the afternoon as 01:30:00 PM.
QTimeEdit *timeEdit(const char *name, QWidget *parent)
{
    auto *edit = new FrameTimeEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(QStringLiteral("hh:mm:ss AP"));
    return edit;
}

} // namespace

TTimeFrameForm::TTimeFrameForm(TBsComm *connection, TimeFrameList frames, QString dataLibrary, QWidget *parent)
    : QDialog(parent),
      NameMaskEdit(new QLineEdit(this)),
      DescriptionMaskEdit(new QLineEdit(this)),
      StartTime(timeEdit("StartTime", this)),
      EndTime(timeEdit("EndTime", this)),
      AddButton(namedButton("AddButton", QStringLiteral("A&dd"), this)),
      UpdateButton(namedButton("UpdateButton", QStringLiteral("&Update"), this)),
      DeleteButton(namedButton("DeleteButton", QStringLiteral("De&lete"), this)),
      TimeList(new QTreeWidget(this)),
      OkButton(namedButton("OkButton", QStringLiteral("OK"), this)),
      CancelButton(namedButton("CancelButton", QStringLiteral("Cancel"), this)),
      ApplyButton(namedButton("ApplyButton", QStringLiteral("&Apply"), this)),
      m_connection(connection),
      m_list(std::move(frames)),
      m_dataLibrary(std::move(dataLibrary))
{
    setObjectName(QStringLiteral("TimeFrameForm"));
    setWindowTitle(QStringLiteral("Edit Time Periods"));
    resize(664, 325);
    NameMaskEdit->setObjectName(QStringLiteral("NameMaskEdit"));
    // Typing stops at TimeFrame::nameLength characters, and the description below at
    // TimeFrame::descriptionLength.
    NameMaskEdit->setMaxLength(TimeFrame::nameLength);
    NameMaskEdit->setToolTip(QStringLiteral("Type in up to an 18 character name for this time period."));
    DescriptionMaskEdit->setObjectName(QStringLiteral("DescriptionMaskEdit"));
    DescriptionMaskEdit->setMaxLength(TimeFrame::descriptionLength);
    DescriptionMaskEdit->setToolTip(QStringLiteral("Type up to a 256 character description for this time period."));
    TimeList->setObjectName(QStringLiteral("TimeList"));
    TimeList->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Description"), QStringLiteral("Start"),
                               QStringLiteral("End")});
    TimeList->setRootIsDecorated(false);
    // The description takes the room the name and the times leave.
    TimeList->header()->setStretchLastSection(false);
    TimeList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TimeList->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Add stays off until a name is typed; Update, Delete and Apply are set again by buttonStates
    // whenever the list or the selection changes.
    AddButton->setEnabled(false);
    UpdateButton->setEnabled(false);
    DeleteButton->setEnabled(false);
    ApplyButton->setEnabled(false);
    CancelButton->setShortcut(Qt::Key_Escape);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Name of time range:     "), NameMaskEdit);
    form->addRow(QStringLiteral("Description of time range:   "), DescriptionMaskEdit);
    form->addRow(QStringLiteral("&Start time:"), StartTime);
    form->addRow(QStringLiteral("&End time:"), EndTime);
    auto *edits = new QHBoxLayout;
    for (QPushButton *b : {AddButton, UpdateButton, DeleteButton})
        edits->addWidget(b);
    auto *closing = new QHBoxLayout;
    closing->addStretch();
    for (QPushButton *b : {OkButton, CancelButton, ApplyButton})
        closing->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(edits);
    layout->addWidget(TimeList);
    layout->addLayout(closing);

    connect(NameMaskEdit, &QLineEdit::textChanged, this,
            [this](const QString &name) { AddButton->setEnabled(!name.isEmpty()); });
    connect(AddButton, &QPushButton::clicked, this, &TTimeFrameForm::AddButtonClick);
    connect(UpdateButton, &QPushButton::clicked, this, &TTimeFrameForm::UpdateButtonClick);
    connect(DeleteButton, &QPushButton::clicked, this, &TTimeFrameForm::DeleteButtonClick);
    connect(ApplyButton, &QPushButton::clicked, this, &TTimeFrameForm::ApplyButtonClick);
    connect(OkButton, &QPushButton::clicked, this, &TTimeFrameForm::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Reacting to a change of selection rather than to a mouse click means keyboard moves in the
    // list also fill the fields.
    connect(TimeList, &QTreeWidget::itemSelectionChanged, this, &TTimeFrameForm::TimeListClick);
    // Filling the tree comes last, once the buttons exist and are connected, so its buttonStates
    // call sets their first states from the list.
    fillList();
}

bool TTimeFrameForm::edit(TBsComm *connection, const QString &dataLibrary, QWidget *parent)
{
    const std::optional<HostList> rows = ResourceLists::select(connection, FrameStatements::select());
    // When the select fails, no dialog is shown and false tells the caller nothing changed.
    if (!rows)
        return false;
    QStringList problems;
    QList<int> unread;
    // Frames that could not be read are described in problems, and unread is passed with the
    // frames into the TimeFrameList.
    QList<TimeFrame> frames = FrameStatements::fromRows(*rows, &problems, &unread);
    if (!problems.isEmpty())
        Dialogs::showMessage(QStringLiteral("These time periods could not be read; they are not shown here and stay "
                                            "on the host as they are:\n")
                             + problems.join(u'\n'));
    TTimeFrameForm form(connection, TimeFrameList(std::move(frames), std::move(unread)), dataLibrary, parent);
    // An Apply that succeeded still counts even if the dialog is then cancelled: Apply followed by
    // Cancel gives Rejected but m_written true, so the result is true.
    return Dialogs::execModal(&form) == QDialog::Accepted || form.m_written;
}

TimeFrame TTimeFrameForm::typed() const
{
    // The other members of TimeFrame keep their default values; only the four typed fields are
    // filled.
    TimeFrame frame;
    frame.name = NameMaskEdit->text();
    frame.description = DescriptionMaskEdit->text();
    frame.start = StartTime->time();
    frame.end = EndTime->time();
    return frame;
}

bool TTimeFrameForm::take(const TimeFrameList::Proposal &proposal)
{
    using Kind = TimeFrameList::Proposal::Kind;
    // A refused proposal shows its reason and leaves the list untouched.
    if (proposal.kind == Kind::Refused) {
        Dialogs::showMessage(proposal.text);
        return false;
    }
    // A proposal that needs confirming goes on only on Yes; any other answer leaves the list
    // untouched.
    if (proposal.kind == Kind::Confirm
        && Dialogs::messageDlg(proposal.text, Dialogs::Icon::Question, Dialogs::Yes | Dialogs::Cancel) != Dialogs::Yes)
        return false;
    // Each id that m_list.accept asks for makes a new TGenId on the form's connection.
    const auto ids = [this] { return TGenId(m_connection).GetId(); };
    // For a range that needs a name, the user is prompted with its start and end joined by " to ";
    // isTaken is passed on so the prompt can check the name against existing ones.
    const auto namer = [this](const QTime &start, const QTime &end, const TimeFrameList::IsTaken &isTaken) {
        const auto [name, description] = TTimeNamePromptForm::ask(
            PeriodTime::text(start) + QStringLiteral(" to ") + PeriodTime::text(end), isTaken, this);
        return TimeFrameList::Naming{name, description};
    };
    QString error;
    if (!m_list.accept(proposal, ids, namer, &error)) {
        // A failure with no error text shows no message.
        if (!error.isEmpty())
            Dialogs::showMessage(error);
        return false;
    }
    // The tree is rebuilt only after an accepted change, which also refreshes the button states.
    fillList();
    return true;
}

void TTimeFrameForm::AddButtonClick()
{
    take(m_list.proposeAdd(typed()));
}

void TTimeFrameForm::UpdateButtonClick()
{
    // The row is -1 when the tree has no current item.
    const int row = TimeList->currentItem() ? TimeList->indexOfTopLevelItem(TimeList->currentItem()) : -1;
    if (row < 0) {
        Dialogs::showMessage(QStringLiteral("Must select an item first"));
        return;
    }
    take(m_list.proposeUpdate(row, typed()));
}

void TTimeFrameForm::DeleteButtonClick()
{
    const int row = TimeList->currentItem() ? TimeList->indexOfTopLevelItem(TimeList->currentItem()) : -1;
    if (row < 0)
        return;
    // Only a Cancel answer stops the deletion; every other answer goes on.
    if (Dialogs::messageDlg(QStringLiteral("All policies assigned to users with this time will be deleted. Do you "
                                           "wish to continue?"),
                            Dialogs::Icon::Question, Dialogs::Yes | Dialogs::Cancel)
        == Dialogs::Cancel)
        return;
    // The removal is made only in memory; the host keeps the frame until Apply succeeds.
    m_list.remove(row);
    fillList();
}

bool TTimeFrameForm::ApplyButtonClick()
{
    // With nothing changed there is no host work, and true lets OK simply close the dialog.
    if (!m_list.changed())
        return true;
    QString error;
    const std::optional<QStringList> statements = FrameStatements::apply(m_list, m_dataLibrary, &error);
    // When building the statements fails, nothing is sent and the list stays marked as changed.
    if (!statements) {
        Dialogs::showMessage(error);
        return false;
    }
    // All statements run in one unit of work; when it is not committed, the failure text says the
    // host is as it was.
    const UnitOfWork::Outcome outcome = UnitOfWork::run(m_connection, *statements);
    if (!outcome.committed) {
        Dialogs::messageDlg(UnitOfWork::failureText(
                                outcome, QStringLiteral("The time periods were not saved; the host's time periods "
                                                        "and assignments are as they were.")),
                            Dialogs::Icon::Error, Dialogs::Ok);
        return false;
    }
    // markWritten clears the changed state, so buttonStates turns Apply off; m_written is the
    // value edit() returns after a Cancel.
    m_list.markWritten();
    m_written = true;
    buttonStates();
    return true;
}

void TTimeFrameForm::OkButtonClick()
{
    // OK closes the dialog only when Apply succeeded or there was nothing to apply; after a
    // failure it stays open.
    if (ApplyButtonClick())
        accept();
}

void TTimeFrameForm::fillList()
{
    // Clearing the tree drops the current item, so buttonStates below turns Update and Delete off
    // until a row is chosen again.
    TimeList->clear();
    for (const TimeFrame &frame : m_list.frames())
        TimeList->addTopLevelItem(new QTreeWidgetItem(
            {frame.name, frame.description, PeriodTime::text(frame.start), PeriodTime::text(frame.end)}));
    buttonStates();
}

void TTimeFrameForm::TimeListClick()
{
    const int row = TimeList->currentItem() ? TimeList->indexOfTopLevelItem(TimeList->currentItem()) : -1;
    // Choosing a row copies that frame into the fields, so Update starts from its current values.
    if (row >= 0) {
        const TimeFrame &frame = m_list.frames().at(row);
        NameMaskEdit->setText(frame.name);
        DescriptionMaskEdit->setText(frame.description);
        StartTime->setTime(frame.start);
        EndTime->setTime(frame.end);
    }
    buttonStates();
}

void TTimeFrameForm::buttonStates()
{
    // Both conditions are needed: a current item can remain after its selection is cleared, and
    // then Update and Delete stay off.
    const bool selected = TimeList->currentItem() && TimeList->currentItem()->isSelected();
    UpdateButton->setEnabled(selected);
    DeleteButton->setEnabled(selected);
    ApplyButton->setEnabled(m_list.changed());
}
