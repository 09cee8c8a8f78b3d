#pragma once

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class TBsColumn;
class TBsResults;

// "Customize": edits the columns of a grid's result set in place: which are shown
// and in which order, their display names and widths, and their value mappings.
// Ends with Accepted after Save (the grid then writes the layout file) or Rejected.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TBsCustCol : public QDialog
{
    Q_OBJECT

public:
    explicit TBsCustCol(QWidget *parent = nullptr);

    TBsResults *ResultSet = nullptr;

    // Puts the result set's columns in the given order (the same column objects).
    static void arrangeColumns(TBsResults &results, const std::vector<TBsColumn *> &order);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    void ColumnListClick();
    void Button1Click();
    void Button2Click();
    void Button5Click();
    void EditColumnDropDown();
    void EditColumnChange();
    void OriginalValueDropDown();
    void MappingListClick();
    void Button4Click();
    void Button6Click();
    void Button7Click();
    void SaveMapping();
    void ExitProc();
    void Button8Click();

    void moveEntry(int from, int to);
    TBsColumn *chosenColumn() const;
    TBsColumn *editedColumn() const;

    bool m_activated = false;
    // Columns are kept by object, never by index: "Move up" and "Move down" reorder
    // the result set's list while both pages are open.
    std::vector<TBsColumn *> m_entries;     // the column of each ColumnList entry
    std::vector<TBsColumn *> m_editEntries; // the column of each EditColumn entry
    TBsColumn *m_mappedColumn = nullptr;    // the column whose pairs MappingList shows

    QListWidget *m_columnList;
    QLabel *m_actualName;
    QLineEdit *m_displayName;
    QLineEdit *m_displayWidth;
    QComboBox *m_editColumn;
    QComboBox *m_originalValue;
    QLineEdit *m_newValue;
    QTreeWidget *m_mappingList;
};
