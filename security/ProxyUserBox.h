#pragma once

#include <QComboBox>

class TBsComm;

// The proxy user profile of a security policy, typed in upper case or picked from the
// profiles the signed-on user may name (ProxyChoice), which the host lists (YKLSTUSR)
// the first time the list drops down. A typed name is checked when the policy is saved.
class ProxyUserBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ProxyUserBox(TBsComm *connection, QWidget *parent = nullptr);

    // Fills the list from the host when it is empty.
    void DropDownHit();
    void showPopup() override;

signals:
    // The user changed the text: typed it or picked an item. Text set by a tool does
    // not count.
    void userChanged(const QString &text);

private:
    TBsComm *m_connection;
};
