#pragma once

#include <QByteArray>
#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;
class WaitDetector;

// "Release jobs in SEMW state by posting their wait values": one row per distinct
// semaphore and wait value among the selected waiters, with how many of them to
// release ("Release first N ", editable, at first the selected count) of how many wait
// ("of MAX jobs"). Post hands back, row by row, N records of set id, semaphore number
// and wait value (see SemaphoreRecords) with their count. A cell that is not a whole
// number in range, or a list that does not fit one request, is refused with a message
// naming it and the dialog stays open.
// Names: PascalCase ones are the system's own; camelCase functions and m_ members are ours.
class TMultiSemPost : public QDialog
{
    Q_OBJECT

public:
    // The grid's columns.
    enum Column { SetId, Number, WaitValue, Release, Waiting, Columns };

    TMultiSemPost(WaitDetector *owner, qint32 &count, QByteArray &list);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QTableWidget *XStringGrid1 = nullptr; // one row per semaphore and wait value
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

    void Button1Click();
    void Button2Click() { reject(); }
    // A heading: sorts the rows by that column, again the same column the other way.
    void XStringGrid1SelectCell(int column);

private:
    void fill();
    // The whole number of a cell, from `least` to `most`; nothing after telling the user.
    std::optional<qint32> cellNumber(int row, int column, qint64 least, qint64 most) const;

    WaitDetector *m_owner;
    qint32 &m_count;
    QByteArray &m_list;
    int m_sortedColumn = SetId;
    bool m_descending = false;
};
