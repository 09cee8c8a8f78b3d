#pragma once

#include <QPointer>
#include <QString>
#include <QThread>

class TBsComm;
class TBsObjCombo;

// The worker of one load of a host object picker: one YKLSTOBJ call whose records
// each hand one trimmed object name to the picker on the user-interface thread. A
// server message is shown in a box there; names received before it stay.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TObjLst : public QThread
{
    Q_OBJECT

public:
    // Takes the picker's system and selection as they are now, on the
    // user-interface thread.
    explicit TObjLst(TBsObjCombo *objCombo);

protected:
    void run() override;

private:
    void callHost();
    void ObjDataAvailable();
    void AddData();
    void BsCall1CallError(const QString &msg);
    void ShowError();

    static constexpr int NameLength = 10;

    TBsComm *BsComm1;
    QPointer<TBsObjCombo> ObjCombo; // read on the user-interface thread only
    QString m_library;
    QString m_type;
    QString m_subtype;
    QString msgtext;
    char AObj[NameLength + 1] = {};
};
