#pragma once

#include <QComboBox>
#include <QList>
#include <memory>
#include <vector>

class TBsComm;
class TProgressForm;

// The system list of a main window: a hidden combo box naming the connected host
// systems in the order connected, owning one connection per system and knowing the
// active one, which every tool uses for its host work. Its text is the active
// system's name; changing the text changes the active system.
class TBsSysList : public QComboBox
{
    Q_OBJECT

public:
    explicit TBsSysList(QWidget *parent = nullptr);
    ~TBsSysList() override;

    // With a system name, user and password: connects that system and, when it is
    // connected, makes it the active one. With any of them empty: runs the sign-on
    // dialog for the system instead. True when the system is connected.
    bool Connect(const QString &system, const QString &user, const QString &password);
    // Connects with the credentials given, without the dialog (what the sign-on
    // dialog's Connect button does), on a worker behind the host wait; the progress
    // box, when given, carries the wait's offer to disconnect. A connection that
    // fails is freed; its reasons have been shown by the connection.
    bool connectSystem(const QString &system, const QString &user, const QString &password,
                       TProgressForm *progress = nullptr);
    // Disconnects and frees the connection; when it was the active one the first
    // remaining connection becomes active, or none.
    void Disconnect(TBsComm *comm);
    // Makes the connection the active one and shows its name.
    void SetActive(TBsComm *comm);
    // The combo's text changed: an empty text activates the first connection (or
    // none); otherwise the last connection of that name, if any, becomes active.
    void ActiveSystemChange();

    TBsComm *ActSystem() const;
    // The connections in the order they were connected.
    QList<TBsComm *> Systems() const;

private:
    int indexOf(TBsComm *comm) const;
    TBsComm *firstSystem() const;

    std::vector<std::unique_ptr<TBsComm>> m_systems;
    TBsComm *m_active = nullptr;
};
