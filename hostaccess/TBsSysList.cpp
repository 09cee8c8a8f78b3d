/*
 * A combo box that owns one connection per connected system in m_systems, kept at the same index
 * as the combo's items, and that tracks the active connection in m_active. Connect either connects
 * directly or runs the sign-on dialog, which is handed this list. connectSystem connects on a
 * worker and, on success, appends the connection and its item together. Every change the code
 * makes to the text runs under a signal blocker, so ActiveSystemChange reacts only to the user's
 * edits.
 */
#include "hostaccess/TBsSysList.h"

#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsComm.h"
#include "hostaccess/forms/TLogin.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>

TBsSysList::TBsSysList(QWidget *parent)
    : QComboBox(parent)
{
    setObjectName(QStringLiteral("SystemList"));
    // The combo is editable, but with NoInsert the text a user types never adds an item.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    hide();
    connect(this, &QComboBox::currentTextChanged, this, &TBsSysList::ActiveSystemChange);
}

TBsSysList::~TBsSysList() = default;

bool TBsSysList::Connect(const QString &system, const QString &user, const QString &password)
{
    // The dialog is skipped only when all three values are given.
    if (!system.isEmpty() && !user.isEmpty() && !password.isEmpty())
        return connectSystem(system, user, password);

    TLogin login(parentWidget());
    login.SystemList = this;
    login.SysName->setText(system);
    login.SysUser->setText(user);
    login.SysPwd->setText(password);
    login.ChangeSys = false;
    // In the service installation, Remember is forced on and cannot be changed.
    if (Application::title() == TLogin::serviceInstallationTitle()) {
        login.Remember->setChecked(true);
        login.Remember->setEnabled(false);
    }
    return Dialogs::execModal(&login) == QDialog::Accepted;
}

bool TBsSysList::connectSystem(const QString &system, const QString &user,
                               const QString &password, TProgressForm *progress)
{
    auto comm = std::make_unique<TBsComm>();
    comm->setSystemName(system);
    comm->setUserId(user);
    comm->setPassword(password);
    // If the connection fails, the unique_ptr still owns it, so the connection is freed when this
    // returns false.
    HostQuery::onWorker(comm.get(), [&comm] { comm->Connect(); }, progress, this);
    if (!comm->Connected())
        return false;

    // The raw pointer is taken before the move empties comm.
    TBsComm *connected = comm.get();
    m_systems.push_back(std::move(comm));
    {
        // Blocked so that adding the first item, which may make it current, does not run
        // ActiveSystemChange.
        const QSignalBlocker blocker(this);
        addItem(system);
    }
    SetActive(connected);
    return true;
}

void TBsSysList::Disconnect(TBsComm *comm)
{
    // The index found in m_systems is also the combo's item index, because the two are always
    // added and removed together.
    const int index = indexOf(comm);
    if (index < 0)
        return;
    comm->DisConnect();
    // This must be decided before the erase frees comm.
    const bool wasActive = comm == m_active;
    {
        const QSignalBlocker blocker(this);
        removeItem(index);
        m_systems.erase(m_systems.begin() + index);
        if (wasActive)
            setCurrentText(QString());
    }
    // A connection that was not active leaves the text and m_active as they were.
    if (!wasActive)
        return;
    m_active = nullptr;
    if (TBsComm *first = firstSystem())
        SetActive(first);
}

void TBsSysList::SetActive(TBsComm *comm)
{
    m_active = comm;
    const QSignalBlocker blocker(this);
    setCurrentText(comm ? comm->SystemName() : QString());
}

void TBsSysList::ActiveSystemChange()
{
    const QString text = currentText();
    if (text.isEmpty()) {
        m_active = firstSystem();
        return;
    }
    for (const auto &comm : m_systems) {
        // There is no break, so when two connections share a name the last one becomes active.
        if (comm->SystemName() == text)
            m_active = comm.get();
    }
}

TBsComm *TBsSysList::ActSystem() const
{
    return m_active;
}

QList<TBsComm *> TBsSysList::Systems() const
{
    QList<TBsComm *> systems;
    for (const auto &comm : m_systems)
        systems.append(comm.get());
    return systems;
}

int TBsSysList::indexOf(TBsComm *comm) const
{
    for (size_t i = 0; i < m_systems.size(); ++i) {
        if (m_systems[i].get() == comm)
            return int(i);
    }
    return -1;
}

TBsComm *TBsSysList::firstSystem() const
{
    return m_systems.empty() ? nullptr : m_systems.front().get();
}
