#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QPoint;
class QUrl;
class TBsDataGrid;

// The link cells of the console's grid: a cell of any column but the first whose text
// holds the link prefix is drawn blue and underlined, the cursor is a hand over it, and
// a click on such a column (of the first selected row) opens that column's text of every
// selected row, first to last. Only web addresses open: anything else in a cell could
// start a program.
class AdviceLinks : public QObject
{
    Q_OBJECT

public:
    // `selectedRows` gives the grid's selected rows, first to last; `openUrl` opens a
    // link, false when it could not.
    AdviceLinks(TBsDataGrid *grid, std::function<QList<int>()> selectedRows,
                std::function<bool(const QUrl &url)> openUrl);

    // The registry value AUTODBA_LINK_PREFIX of the family key, or the product's site.
    static QString prefix();

    void mouseMoved(const QPoint &pos);
    void clicked(const QPoint &pos);
    // Opens the column's text of every selected row; a text that cannot be opened is
    // named and ends the loop.
    void open(int column);

private:
    bool isLinkCell(int row, int column) const;

    TBsDataGrid *m_grid;
    std::function<QList<int>()> m_selectedRows;
    std::function<bool(const QUrl &url)> m_openUrl;
};
