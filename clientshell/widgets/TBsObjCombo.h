#pragma once

#include <QComboBox>

class TBsComm;

// An upper-case combo box in which the user types or picks the name of a host
// object. The first time its list drops down empty, it fills the list with the
// names of the objects of ObjectType and ObjectSubtype in LibraryName, asking
// System through YKLSTOBJ on a worker thread while the user interface waits
// behind the input filter. The list stays loaded until a tool clears the items
// (as it does after changing LibraryName, ObjectType or ObjectSubtype).
//
// Without a System the drop-down asks nobody and the list stays empty.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TBsObjCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit TBsObjCombo(QWidget *parent = nullptr);

    TBsComm *System = nullptr;
    QString LibraryName;
    QString ObjectType;
    QString ObjectSubtype; // "*ALL" once a load has run with it empty

    // True while a worker is loading the list.
    bool ThreadActive() const { return m_threadActive; }

    // Loads the list from the host when it is empty; returns when the load is over.
    void DropDownHit();
    void showPopup() override;

    // Appends one name received from the host, leaving the text as it was.
    void appendObject(const QString &name);

signals:
    // The user changed the text: typed it or picked an item. Text set by a tool
    // does not count.
    void userChanged(const QString &text);

private:
    // False when the picker was destroyed while it waited for the host.
    bool loadList();

    bool m_threadActive = false;
};
