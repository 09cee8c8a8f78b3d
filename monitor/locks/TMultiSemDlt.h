#pragma once

#include <QByteArray>
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class WaitDetector;

// "Delete Semaphore Set(s)": the set ids of the selected rows, each once, in text
// order, to check; Delete hands the checked ids back as 4-byte records (see
// SemaphoreRecords) with their count. A list that does not fit one request, or an id
// that is no whole number, is refused with a message and the dialog stays open.
// Names: PascalCase ones are the system's own; camelCase functions and m_ members are ours.
class TMultiSemDlt : public QDialog
{
    Q_OBJECT

public:
    TMultiSemDlt(WaitDetector *owner, qint32 &count, QByteArray &list);

    QLabel *Label1 = nullptr;
    QListWidget *CheckListBox1 = nullptr; // the first item is the header
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

    void Button1Click();
    void Button2Click() { reject(); }

private:
    WaitDetector *m_owner;
    qint32 &m_count;
    QByteArray &m_list;
};
