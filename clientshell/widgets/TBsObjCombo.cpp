#include "clientshell/widgets/TBsObjCombo.h"

#include "clientshell/widgets/TObjLst.h"
#include "clientshell/widgets/UpperCaseValidator.h"
#include "hostaccess/HostWait.h"
#include "platform/Application.h"

#include <QLineEdit>
#include <QPointer>

TBsObjCombo::TBsObjCombo(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    // Typed names must never become items: an item list that is not empty counts
    // as loaded.
    setInsertPolicy(QComboBox::NoInsert);
    setValidator(new UpperCaseValidator(this));
    connect(lineEdit(), &QLineEdit::textEdited, this, &TBsObjCombo::userChanged);
    connect(this, &QComboBox::textActivated, this, &TBsObjCombo::userChanged);
}

void TBsObjCombo::DropDownHit()
{
    loadList();
}

void TBsObjCombo::showPopup()
{
    if (loadList())
        QComboBox::showPopup();
}

bool TBsObjCombo::loadList()
{
    if (count() > 0 || m_threadActive || !System)
        return true;
    const QPointer<TBsObjCombo> self(this);
    const Application::BusyCursor busy;
    TObjLst worker(this);
    m_threadActive = true;
    HostWait::run(worker, System, this);
    if (!self)
        return false;
    m_threadActive = false;
    return true;
}

void TBsObjCombo::appendObject(const QString &name)
{
    const QString text = currentText();
    addItem(name);
    // An editable box takes its first item as its text; the text stays the user's.
    if (count() == 1) {
        setCurrentIndex(-1);
        setEditText(text);
    }
}
