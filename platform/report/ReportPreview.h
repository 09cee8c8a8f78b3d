#pragma once

#include "platform/PcFileDialog.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QTimer;
class ReportDocument;
class ReportPage;

// The preview of a laid-out report: one page at a time at a chosen zoom, with page
// navigation, search, refresh, print, print set-up and export to PDF and CSV on its
// button bar.
class ReportPreview : public QWidget
{
    Q_OBJECT

public:
    explicit ReportPreview(QWidget *parent = nullptr);
    ~ReportPreview() override;

    void setDocument(std::shared_ptr<ReportDocument> document);
    const ReportDocument *document() const { return m_document.get(); }

    int currentPage() const;
    void setPage(int page);
    // Percent of the page's printed size.
    void setZoom(int percent);
    // Shows the next page, from the current one on, that holds `text`; false when none.
    bool search(const QString &text);

    // Asked by the Refresh button: the owner runs the report again.
    std::function<void()> onRefresh;

    bool exportPdf(const QString &path);
    bool exportCsv(const QString &path);

private:
    void addActions();
    void showPage();
    void buildChunk();
    void printReport();
    void printSetup();
    void exportPdfAs();
    void exportCsvAs();
    // Asks for the file, with the kind's extension where the user gave none.
    void exportAs(const PcFileDialog::Kind &kind, bool (ReportPreview::*write)(const QString &));
    void searchClicked();
    QPrinter &printer();

    std::shared_ptr<ReportDocument> m_document;
    std::unique_ptr<QPrinter> m_printer;
    ReportPage *m_page = nullptr;
    QScrollArea *m_scroll = nullptr;
    QSpinBox *m_pageNumber = nullptr;
    QLabel *m_pageCount = nullptr;
    QComboBox *m_zoom = nullptr;
    QLineEdit *m_searchText = nullptr;
    // Lays out the rest of the document a chunk at a time after its first page shows.
    QTimer *m_building = nullptr;
};
