#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class TBsComm;

// "Clear advice": deletes advice up to a chosen update timestamp (advised and
// external advice only, unless "Clear executed advice as well" is ticked) and logs
// it. Its creation reads the timestamps; with none, or none read, it has said so and is
// not to be shown (isEmpty()). Ends with OK once the delete ran; stays open when it failed.
class TClearAdvice : public QDialog
{
    Q_OBJECT

public:
    TClearAdvice(QWidget *owner, TBsComm *connection);

    QComboBox *ValuesList1 = nullptr;
    QCheckBox *DoAllCheckbox = nullptr;
    QPushButton *OK = nullptr;
    QPushButton *Cancel = nullptr;

    bool isEmpty() const { return m_empty; }

    // The statement and the log text for a timestamp.
    static QString statement(const QString &timestamp, bool all);
    static QString logText(const QString &timestamp, bool all);

    void OKClick();
    void DoAllCheckboxClick();

private:
    void FormCreate();

    TBsComm *m_connection;

    bool m_empty = false;
};
