#pragma once

#include "monitor/oneworld/OneWorldCalls.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QRadioButton;
class QStackedWidget;
class TBsComm;
class TBsObjCombo;

// "Configure OneWorld user correlation method": how the host's exit programs match
// OneWorld users with database jobs (YKOWCFG), asked in up to three steps, and the
// OneWorld security location it hands back to its caller: "no correlation required",
// "group profile not needed" or library "/" file. It closes with OK only once the
// host took the settings and the location is complete; when the stored settings could
// not be read, OK stores nothing and closes as Cancel does.
// Names: PascalCase ones are the system's own and kept as it names them.
class TJDESecurityTable : public QDialog
{
    Q_OBJECT

public:
    static QString noCorrelation() { return QStringLiteral("no correlation required"); }
    static QString noGroupProfile() { return QStringLiteral("group profile not needed"); }
    static QString notRead()
    {
        return QStringLiteral("The correlation method stored on the host could not be read.  It was left as it is.");
    }

    TJDESecurityTable(QWidget *owner, TBsComm *connection, QString *location);

    QStackedWidget *Layers = nullptr; // page 0: method, 1: group option, 2: security file
    QRadioButton *Methods[3] = {};
    QCheckBox *ShowGroup = nullptr;
    QLabel *GroupText = nullptr;
    TBsObjCombo *SecurityLibrary = nullptr;
    TBsObjCombo *SecurityFile = nullptr;

    void OkClick();

private:
    QWidget *createMethods();
    QWidget *createGroupOption();
    QWidget *createSecurityFile();
    int method() const;
    void finish();

    TBsComm *m_connection;
    QString *m_location;
    OneWorldCalls::Correlation m_values;
    bool m_read = false; // the stored method was read, so OK may store the one chosen
};
