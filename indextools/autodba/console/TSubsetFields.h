#pragma once

#include <QDialog>

class QComboBox;
class TBsColumn;
class TBsResults;

// "Subset Fields": the user picks a column of the view and two of the values it
// shows; OK writes the view's SQL text narrowed to that range into the caller's
// string.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TSubsetFields : public QDialog
{
    Q_OBJECT

public:
    TSubsetFields(QWidget *owner, TBsResults *results, QString *sql);

    QComboBox *ColumnList;
    QComboBox *ValuesList1;
    QComboBox *ValuesList2;

    void GetValues();
    void OKClick();
    void CancelClick();
    static void AutoSetComboxDropDownWidth(QComboBox *box);

private:
    TBsColumn *chosenColumn() const;

    TBsResults *ResultSet;
    QString *sqlStmt;
};
