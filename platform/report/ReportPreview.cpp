/*
 * Shows a laid-out report one page at a time and drives its toolbar. ReportPage paints the current
 * page from the document's points, scaled to the zoom. setDocument resets the preview to page 1
 * and starts a zero-interval timer that calls buildChunk until the document reports no more work.
 * The QPrinter is created on first use and swaps page layouts with the document: it starts from
 * the document's layout, and after either dialog the document takes the printer's. Every page
 * change goes through setPage, which clamps the page and refreshes the view through showPage.
 */
#include "platform/report/ReportPreview.h"

#include "platform/Dialogs.h"
#include "platform/report/ReportDocument.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

// The page on screen: white paper, drawn at the zoom from the document's points.
class ReportPage : public QWidget
{
public:
    explicit ReportPage(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("ReportPage")); }

    void show(const ReportDocument *document, int page, int percent)
    {
        m_document = document;
        m_page = page;
        // Converts points (1/72 inch) to pixels at the zoom: at 100% and 96 dpi the scale is
        // 1.333, so a 595-point-wide page becomes 793 pixels wide.
        m_scale = percent / 100.0 * logicalDpiX() / 72.0;
        // Without a document, a 595 by 842 point page is sized, so the area is not empty while a
        // report is read.
        const QSizeF size = document ? document->pageLayout().fullRect(QPageLayout::Point).size()
                                     : QSizeF(595, 842);
        setFixedSize((size * m_scale).toSize());
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (!m_document) {
            // The empty page shows while a report is read: its fonts get ready meanwhile.
            ReportDocument::prepareFonts(m_scale);
            return;
        }
        const QPageLayout layout = m_document->pageLayout();
        // Scaling comes before translating, so the paint rectangle's offset, given in points, is
        // scaled too, and the document paints relative to the printable area's corner.
        painter.scale(m_scale, m_scale);
        painter.translate(layout.paintRect(QPageLayout::Point).topLeft());
        m_document->paintPage(painter, m_page);
    }

private:
    const ReportDocument *m_document = nullptr;
    int m_page = 0;
    qreal m_scale = 1;
};

ReportPreview::ReportPreview(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ReportPreview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout must exist before this call, since addActions adds the bar to it; the bar
    // therefore sits above the scroll area.
    addActions();
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("PageArea"));
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_page = new ReportPage(m_scroll);
    m_scroll->setWidget(m_page);
    layout->addWidget(m_scroll);
    m_building = new QTimer(this);
    connect(m_building, &QTimer::timeout, this, &ReportPreview::buildChunk);
    // With no document this shows one blank page and sets the page count to 1.
    showPage();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::addActions()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("PreviewBar"));
    layout()->addWidget(bar);
    // The handler may be a lambda or a member function pointer; connect takes either, with this as
    // the context object.
    const auto action = [this, bar](const QString &name, const QString &text, auto handler) {
        QAction *added = bar->addAction(text);
        added->setObjectName(name);
        connect(added, &QAction::triggered, this, handler);
    };
    action(QStringLiteral("FirstPage"), QStringLiteral("|<"), [this] { setPage(0); });
    action(QStringLiteral("PriorPage"), QStringLiteral("<"), [this] { setPage(currentPage() - 1); });
    m_pageNumber = new QSpinBox(bar);
    m_pageNumber->setObjectName(QStringLiteral("PageNumber"));
    m_pageNumber->setMinimum(1);
    bar->addWidget(m_pageNumber);
    m_pageCount = new QLabel(bar);
    m_pageCount->setObjectName(QStringLiteral("PageCount"));
    bar->addWidget(m_pageCount);
    // The spin box counts from 1 and setPage from 0; setPage blocks the spin box's signals, so
    // setting its value here does not call back into this slot.
    connect(m_pageNumber, &QSpinBox::valueChanged, this, [this](int value) { setPage(value - 1); });
    action(QStringLiteral("NextPage"), QStringLiteral(">"), [this] { setPage(currentPage() + 1); });
    action(QStringLiteral("LastPage"), QStringLiteral(">|"), [this] {
        setPage(m_document ? m_document->pageCount() - 1 : 0);
    });
    bar->addSeparator();
    m_zoom = new QComboBox(bar);
    m_zoom->setObjectName(QStringLiteral("Zoom"));
    for (int percent : {50, 75, 100, 125, 150, 200})
        m_zoom->addItem(QStringLiteral("%1%").arg(percent), percent);
    // Index 2 is the 100% entry of the list above.
    m_zoom->setCurrentIndex(2);
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] { showPage(); });
    bar->addWidget(m_zoom);
    bar->addSeparator();
    m_searchText = new QLineEdit(bar);
    m_searchText->setObjectName(QStringLiteral("SearchText"));
    m_searchText->setPlaceholderText(QStringLiteral("Search"));
    m_searchText->setMaximumWidth(160);
    connect(m_searchText, &QLineEdit::returnPressed, this, &ReportPreview::searchClicked);
    bar->addWidget(m_searchText);
    action(QStringLiteral("Search"), QStringLiteral("Find"), &ReportPreview::searchClicked);
    bar->addSeparator();
    action(QStringLiteral("Refresh"), QStringLiteral("Refresh"), [this] {
        if (onRefresh)
            onRefresh();
    });
    action(QStringLiteral("Print"), QStringLiteral("Print"), &ReportPreview::printReport);
    action(QStringLiteral("PrintSetup"), QStringLiteral("Print setup"), &ReportPreview::printSetup);
    action(QStringLiteral("ExportPdf"), QStringLiteral("Export PDF"), &ReportPreview::exportPdfAs);
    action(QStringLiteral("ExportCsv"), QStringLiteral("Export CSV"), &ReportPreview::exportCsvAs);
}

void ReportPreview::setDocument(std::shared_ptr<ReportDocument> document)
{
    m_document = std::move(document);
    // A printer set up for an earlier document passes its layout on to the new one.
    if (m_document && m_printer)
        m_document->setPageLayout(m_printer->pageLayout());
    // Without the blocker, setValue would fire valueChanged and run setPage before the document is
    // shown.
    const QSignalBlocker blocker(m_pageNumber);
    m_pageNumber->setValue(1);
    showPage();
    // With a zero interval, buildChunk runs each time the event loop is idle, between user events.
    m_building->start(0);
}

void ReportPreview::buildChunk()
{
    // A few tens of milliseconds of work: the window stays responsive meanwhile.
    constexpr int linesPerChunk = 2000;
    // The timer stops when there is no document or when buildMore returns false.
    if (!m_document || !m_document->buildMore(linesPerChunk))
        m_building->stop();
}

int ReportPreview::currentPage() const
{
    return m_pageNumber->value() - 1;
}

void ReportPreview::setPage(int page)
{
    const int last = m_document ? m_document->pageCount() - 1 : 0;
    const QSignalBlocker blocker(m_pageNumber);
    // Example: asking for page 7 of a 5-page report clamps to index 4, and the spin box shows 5.
    m_pageNumber->setValue(std::clamp(page, 0, last) + 1);
    showPage();
}

void ReportPreview::setZoom(int percent)
{
    const int index = m_zoom->findData(percent);
    if (index >= 0)
        m_zoom->setCurrentIndex(index);
}

void ReportPreview::showPage()
{
    const int pages = m_document ? m_document->pageCount() : 1;
    // Raising or lowering the maximum keeps the spin box within the document's current page count.
    m_pageNumber->setMaximum(pages);
    m_pageCount->setText(QStringLiteral(" of %1 ").arg(pages));
    m_page->show(m_document.get(), currentPage(), m_zoom->currentData().toInt());
}

bool ReportPreview::search(const QString &text)
{
    if (!m_document)
        return false;
    // From the page after the current one when the current one was the last match.
    int found = m_document->find(text, currentPage() + 1);
    // Wraps to the start. Example: with matches on pages 2 and 5 and page 5 current, the search
    // from page 6 fails and the one from 0 finds 2.
    if (found < 0)
        found = m_document->find(text, 0);
    if (found < 0)
        return false;
    setPage(found);
    return true;
}

void ReportPreview::searchClicked()
{
    if (!search(m_searchText->text()))
        Dialogs::showMessage(QStringLiteral("\"%1\" was not found in the report.").arg(m_searchText->text()));
}

QPrinter &ReportPreview::printer()
{
    if (!m_printer) {
        // The document's layout is copied only here, when the printer is first created; later the
        // printer's layout flows back into the document.
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (m_document)
            m_printer->setPageLayout(m_document->pageLayout());
    }
    return *m_printer;
}

void ReportPreview::printReport()
{
    if (!m_document)
        return;
    QPrintDialog dialog(&printer(), this);
    if (Dialogs::execModal(&dialog) != QDialog::Accepted)
        return;
    // The print dialog may change paper or orientation, so the document takes the new layout
    // before printing, and showPage redraws with it.
    m_document->setPageLayout(printer().pageLayout());
    if (!m_document->print(&printer()))
        Dialogs::showMessage(QStringLiteral("The report could not be printed."));
    showPage();
}

void ReportPreview::printSetup()
{
    QPageSetupDialog dialog(&printer(), this);
    // The dialog runs even without a document; its settings stay in the printer and reach the next
    // document in setDocument.
    if (Dialogs::execModal(&dialog) != QDialog::Accepted || !m_document)
        return;
    m_document->setPageLayout(printer().pageLayout());
    // The new layout can change the page count, so setPage clamps the current page and redraws.
    setPage(currentPage());
}

bool ReportPreview::exportPdf(const QString &path)
{
    return m_document && m_document->exportPdf(path);
}

bool ReportPreview::exportCsv(const QString &path)
{
    QFile file(path);
    // The file is opened only when there is a document; flush reports whether the buffered data
    // was written, and QFile closes on destruction.
    return m_document && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && m_document->exportCsv(&file) && file.flush();
}

void ReportPreview::exportPdfAs()
{
    exportAs({QStringLiteral("Export PDF"), {QStringLiteral("PDF files (*.pdf)")}, QStringLiteral("pdf")},
             &ReportPreview::exportPdf);
}

void ReportPreview::exportCsvAs()
{
    exportAs({QStringLiteral("Export CSV"), {QStringLiteral("CSV files (*.csv)")}, QStringLiteral("csv")},
             &ReportPreview::exportCsv);
}

void ReportPreview::exportAs(const PcFileDialog::Kind &kind, bool (ReportPreview::*write)(const QString &))
{
    const QString path = PcFileDialog::askSave(this, kind, QString());
    // An empty path means the dialog was cancelled, so no message is shown.
    if (!path.isEmpty() && !(this->*write)(path))
        Dialogs::showMessage(QStringLiteral("The report could not be written to %1.").arg(path));
}
