#include "security/ProxyUserBox.h"

#include "clientshell/policies/PolicyText.h"
#include "clientshell/widgets/UpperCaseValidator.h"
#include "hostaccess/TBsComm.h"
#include "platform/Application.h"
#include "security/ProxyChoice.h"

#include <QLineEdit>
#include <QPointer>

ProxyUserBox::ProxyUserBox(TBsComm *connection, QWidget *parent)
    : QComboBox(parent)
    , m_connection(connection)
{
    setEditable(true);
    // Typed names never become items: a list that is not empty counts as loaded.
    setInsertPolicy(QComboBox::NoInsert);
    setValidator(new UpperCaseValidator(this));
    lineEdit()->setMaxLength(10);
    connect(lineEdit(), &QLineEdit::textEdited, this, &ProxyUserBox::userChanged);
    connect(this, &QComboBox::textActivated, this, &ProxyUserBox::userChanged);
}

void ProxyUserBox::DropDownHit()
{
    if (count() > 0 || !m_connection)
        return;
    const Application::BusyCursor busy;
    const QPointer<ProxyUserBox> self(this);
    const QList<PolicyText::ListedProfile> profiles = PolicyText::listProfiles(m_connection, QStringLiteral("*USER"));
    if (!self)
        return;
    const QString text = currentText();
    addItems(ProxyChoice::offered(profiles, m_connection->UserId()));
    // An editable box takes its first item as its text; the text stays the user's.
    setCurrentIndex(-1);
    setEditText(text);
}

void ProxyUserBox::showPopup()
{
    const QPointer<ProxyUserBox> self(this);
    DropDownHit();
    if (self)
        QComboBox::showPopup();
}
