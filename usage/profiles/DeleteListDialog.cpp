/*
 * Builds the delete confirmation: a question, the item list the caller fills through list(), and
 * Delete and Cancel buttons. Delete runs DeleteClick, which sends each item's command and takes
 * out the items that succeeded.
 */
#include "usage/profiles/DeleteListDialog.h"

#include "hostaccess/TRunCmd.h"
#include "platform/Application.h"
#include "usage/profiles/TLoadStatForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

DeleteListDialog::DeleteListDialog(TBsComm *connection, const Texts &texts, const QString &listName,
                                   CommandFor commandFor, QWidget *parent)
    : QDialog(parent)
    , m_connection(connection)
    , m_list(new QTreeWidget(this))
    , m_status(texts.status)
    , m_commandFor(std::move(commandFor))
{
    setObjectName(texts.objectName);
    setWindowTitle(texts.caption);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(texts.question, this));
    m_list->setObjectName(listName);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels(texts.columns);
    layout->addWidget(m_list);
    auto *buttons = new QHBoxLayout;
    auto *remove = new QPushButton(QStringLiteral("Delete"), this);
    remove->setObjectName(QStringLiteral("Button1"));
    remove->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    buttons->addStretch();
    buttons->addWidget(remove);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(remove, &QPushButton::clicked, this, &DeleteListDialog::DeleteClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 300);
}

void DeleteListDialog::DeleteClick()
{
    // An empty list has nothing to run and closes with OK at once.
    if (m_list->topLevelItemCount() == 0) {
        accept();
        return;
    }
    const Application::BusyCursor busy;
    auto status = std::make_unique<TLoadStatForm>(this);
    status->showText(m_status);
    int i = 0;
    while (i < m_list->topLevelItemCount()) {
        // Each item gets its own queue, so ErrorOccurred reflects only that item's command.
        TRunCmd queue(m_connection);
        queue.AddCmd(m_commandFor(*m_list->topLevelItem(i)));
        queue.Execute();
        // A failure moves past the item and leaves it listed; a success takes it out, so the same
        // index then names the next item. Three items where only the second fails end with that
        // one alone at index 0.
        if (queue.ErrorOccurred())
            ++i;
        else
            std::unique_ptr<QTreeWidgetItem>(m_list->takeTopLevelItem(i));
    }
    // The status box closes before the dialog may accept.
    status.reset();
    if (m_list->topLevelItemCount() == 0)
        accept();
}
