#pragma once

#include <QObject>

class QGridLayout;
class TBsComm;
class TBsObjCombo;

// The library and object pickers of the discovery and filter dialogs: libraries of
// QSYS (default "*ALLUSR") and objects of one type in the chosen library (default
// "*ALL"), both on the dialog's connection. Leaving the library picker points the object
// picker at the typed library and resets it to "*ALL"; leaving the object picker
// empty puts "*ALL" back after saying so.
class ObjectFilterPickers : public QObject
{
    Q_OBJECT

public:
    ObjectFilterPickers(QObject *parent, TBsComm *connection, const QString &objectType, const QString &libraryName,
                        const QString &objectName);

    TBsObjCombo *library() const { return m_library; }
    TBsObjCombo *object() const { return m_object; }
    QString libraryText() const;
    QString objectText() const;

    // Adds both pickers with their red hints to `layout` from `row` on.
    void addTo(QGridLayout *layout, int row);

    void libraryExit();
    void objectExit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TBsObjCombo *m_library;
    TBsObjCombo *m_object;
};
