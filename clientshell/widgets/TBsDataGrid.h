#pragma once

#include "clientshell/widgets/UniformRowTable.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class TBsColumn;
class TBsComm;
class TBsDescriptor;
class TBsGridModel;
class TBsResults;
class TBsRow;

// The report-style list over one result set that most tools show host rows in: one
// list column per visible result column, one list row per result row, sorting by
// header click, cell copy and view, the customising dialog and the layout file, and
// the user's place (scroll position, selected row, sort column) kept across refreshes.
//
// The tool sets System, DloPath and either ProgramName/LibraryName/
// ParameterDescriptor or SQL, then calls Refresh(). Changes take effect at the next
// Refresh().
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TBsDataGrid : public UniformRowTable
{
    Q_OBJECT

public:
    // Picks the image of a row; leaving `index` alone (-1) shows none.
    using PickIcon = std::function<void(TBsDataGrid *sender, const TBsRow &row, int &index)>;

    explicit TBsDataGrid(QWidget *parent = nullptr);
    ~TBsDataGrid() override;

    TBsComm *System = nullptr;
    QString ProgramName;
    QString LibraryName;
    TBsDescriptor *ParameterDescriptor = nullptr;
    QString DloPath;          // layout file name, relative to the DLOPATH folder
    QString SQL;
    int RowLimit = 0;
    bool SqlNaming = false;
    bool AdoptAuthority = true;
    bool SortNumDescending = true;
    bool SortCharDescending = true;
    QStringList DistinctColumns;
    PickIcon OnSelectBitmap;
    bool allowCustomizeMenuOption = true;

    TBsResults *ResultSet() const { return m_results; }
    QString iDloName() const { return m_dloName; }

    void fillCheckBoxValues(const QStringList &values) { m_checkBoxValues = values; }
    QStringList CheckBoxValues() const { return m_checkBoxValues; }
    void setCheckboxes(bool on);
    bool checkboxes() const;
    bool isChecked(int row) const;

    void setMultiSelect(bool on);
    // The tool's popup menu; the grid appends its items to it. Without one the grid
    // makes its own.
    void setPopupMenu(QMenu *menu);
    // The images OnSelectBitmap indexes into.
    void setSmallImages(const QList<QIcon> &images) { m_images = images; }
    QIcon smallImage(int index) const;

    void Refresh();
    QString GetValue(const QString &columnName);
    int selectedRow() const;
    bool GetRowState(int row) const;          // rows count from 1
    void SetRowState(int row, bool selected); // rows count from 1
    void ResetResults();
    void Exchange(const QString &dloName, TBsResults *results, bool owned);
    void AddAllColumns();
    void SaveDloFormat();
    void LoadHeadings();
    void LoadData();
    // Puts sort mark `image` (0 descending, 1 ascending; -1 toggles as a header click
    // does) on list column `index` and takes it off the others.
    void SetSortIndicator(int index, int image);
    // Keeps the user's place for the next LoadData: the selected row and the row at the
    // top, by their DistinctColumns values (the top row by its number without them).
    void SaveSelectedItem();

    int LastSortedColumnIndex() const { return m_lastSortedColumn; }
    bool isDescending() const { return m_descending; }
    QString copiedText() const { return m_copiedText; }
    // The list column under the mouse when the popup menu last opened.
    int columnOffset() const { return m_columnOffset; }

    // The text a cell shows; a variant grid may show something else in a column.
    virtual QString cellText(int row, int column) const;

    // The popup menu's actions for a right click at `pos` (viewport coordinates).
    QMenu *preparePopup(const QPoint &pos);
    void CopyToClipboard();
    void DisplayCellContent();
    void EditValue();

protected:
    // Run by every reload of the rows (LoadData), before the list reads them: a variant
    // grid prepares what its cellText() shows.
    virtual void rowsReloading() {}
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void GetPath();
    void BsColumnClick(int section);
    int GetSortImageIndicator(int index);
    void PrepColumnDataForClipboard(const QPoint &pos);
    void addGridMenuItems();
    // The user resized these list columns: their widths go to the layout file.
    void columnWidthsChanged(const QSet<int> &sections);
    void reloadKeepingSelection();
    void restoreSortMark();
    void reselectSavedRow();
    std::optional<QStringList> keyOf(int row) const;
    int rowWithKey(const std::optional<QStringList> &key) const;
    void copyListWidthsToColumns();
    void takeResults(TBsResults *results, bool owned);

    TBsResults *m_results = nullptr;
    std::unique_ptr<TBsResults> m_ownedResults;
    TBsGridModel *m_model;
    // Readies the shown rows' sort a moment after they are loaded, once they are on
    // screen, and then reads the columns' sort keys ahead, so that a first click on a
    // heading waits neither for fresh memory nor for reading the values.
    QTimer m_sortReadying;
    static constexpr int SortReadyingDelay = 20; // ms
    QString m_dloName;
    QStringList m_checkBoxValues;
    // The user's place before a reload, by the DistinctColumns values of the selected
    // row and of the row at the top (its number too, for when it has gone or no columns
    // tell the rows apart).
    struct SavedPlace
    {
        std::optional<QStringList> selected;
        std::optional<QStringList> top;
        int topRow = 0;
    };
    std::optional<SavedPlace> m_savedPlace;
    QList<QIcon> m_images;
    QPointer<QMenu> m_popup;
    QString m_copiedText;
    int m_columnOffset = 0;
    int m_lastSortedColumn = -1;
    // The column the mark was put on: it keeps the mark wherever Customize or
    // AddAllColumns moves it. Compared, never read: it goes with its result set.
    const TBsColumn *m_markedColumn = nullptr;
    bool m_descending = true;
    int m_imageToShow = 0;
    // A mouse button is down on the header, and the sections it resized meanwhile.
    bool m_headerPressed = false;
    QSet<int> m_draggedSections;
    bool m_widening = false; // a number too wide for its column widens it
};
