/*
 * Makes the grid's link cells work. The constructor installs LinkDelegate to draw them and turns
 * on mouse tracking, so that mouseMoved is fed even while no button is held. mouseMoved and
 * clicked test cells through isLinkCell, which reads prefix() from the registry on every call.
 * open walks the rows that the selectedRows callback returns and hands each web address to
 * openUrl.
 */
#include "indextools/autodba/console/AdviceLinks.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "platform/Dialogs.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"

#include <QStyledItemDelegate>
#include <QUrl>

namespace {

// Link cells: blue and underlined; other cells as the grid draws them.
class LinkDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Column 0 is never drawn as a link, the same rule that isLinkCell keeps.
        if (index.column() > 0 && option->text.contains(AdviceLinks::prefix())) {
            option->font.setUnderline(true);
            option->palette.setColor(QPalette::Text, Qt::blue);
        }
    }
};

} // namespace

AdviceLinks::AdviceLinks(TBsDataGrid *grid, std::function<QList<int>()> selectedRows,
                         std::function<bool(const QUrl &url)> openUrl)
    : QObject(grid), m_grid(grid), m_selectedRows(std::move(selectedRows)), m_openUrl(std::move(openUrl))
{
    m_grid->setItemDelegate(new LinkDelegate(m_grid));
    m_grid->setMouseTracking(true);
}

QString AdviceLinks::prefix()
{
    Registry family;
    const QString fallback = QStringLiteral("https://www.quillantrex.com/");
    return family.openKeyReadOnly(FamilyKey::path())
               ? family.readString(QStringLiteral("AUTODBA_LINK_PREFIX"), fallback)
               : fallback;
}

bool AdviceLinks::isLinkCell(int row, int column) const
{
    return row >= 0 && column > 0 && m_grid->cellText(row, column).contains(prefix());
}

void AdviceLinks::mouseMoved(const QPoint &pos)
{
    const QModelIndex cell = m_grid->indexAt(pos);
    // Only a pointing hand is unset, so any other cursor on the viewport stays as it is.
    if (cell.isValid() && isLinkCell(cell.row(), cell.column()))
        m_grid->viewport()->setCursor(Qt::PointingHandCursor);
    else if (m_grid->viewport()->cursor().shape() == Qt::PointingHandCursor)
        m_grid->viewport()->unsetCursor();
}

void AdviceLinks::clicked(const QPoint &pos)
{
    const QModelIndex cell = m_grid->indexAt(pos);
    const QList<int> rows = m_selectedRows();
    // The cell under the pointer supplies only the column; whether that column holds links is
    // judged by the first selected row, not by the row that was clicked.
    if (cell.isValid() && !rows.isEmpty() && isLinkCell(rows.first(), cell.column()))
        open(cell.column());
}

void AdviceLinks::open(int column)
{
    for (const int row : m_selectedRows()) {
        const QString text = m_grid->cellText(row, column).trimmed();
        // StrictMode rejects malformed text, and with the http/https test a cell holding a file
        // path or another scheme is reported rather than opened.
        const QUrl url(text, QUrl::StrictMode);
        const bool web = url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
        if (!web || !m_openUrl(url)) {
            Dialogs::showMessage(QStringLiteral("The address ") + text + QStringLiteral(" could not be opened."));
            return;
        }
    }
}
