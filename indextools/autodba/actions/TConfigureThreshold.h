#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
class TBsComm;
class TBsDataGrid;

// "Configure AutoDBA settings": edits the values of the threshold or interval rows
// selected in the console's grid. OK writes every row (changed or not) to YKCONFIG on
// the console's connection,
// refreshes the grid and ends with OK; it stays open when a value is no whole number
// from 1 to 32767 or the host refused an update.
class TConfigureThreshold : public QDialog
{
    Q_OBJECT

public:
    TConfigureThreshold(QWidget *owner, TBsDataGrid *grid, TBsComm *connection);

    TBsDataGrid *AutoDbaGrid;
    QLabel *InstructionLabel = nullptr;
    QTableWidget *XStringGrid1 = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;

    // The update of one row; empty when the value or the property is no number.
    static QString statement(const QString &value, const QString &property);

    void OkButtonClick();
    void CancelButtonClick();

private:
    TBsComm *m_connection;
};
