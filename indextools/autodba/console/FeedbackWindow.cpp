/*
 * Provides the modal dialog shared by both feedback windows. The constructor lays out one image
 * label and one text label per row name, in a two-column grid, with OK under them. showFindings
 * then fills the rows by position from a findings list. The state of each row is also kept as an
 * int in m_pictures so tests can read what is shown.
 */
#include "indextools/autodba/console/FeedbackWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

QPixmap FeedbackWindow::picture(FeedbackFindings::Picture picture)
{
    // Both arrays are indexed by the Picture value, so their order must stay InFavour, Against,
    // Doubtful (0, 1, 2).
    static const QColor colours[] = {QColor(0, 150, 0), QColor(200, 0, 0), QColor(230, 170, 0)};
    // The UTF-8 check mark and heavy cross are decoded from these bytes at drawing time.
    static const char *marks[] = {"\u2714", "\u2716", "?"};
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colours[picture]);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(2, 2, 28, 28);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(18);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromUtf8(marks[picture]));
    return pixmap;
}

FeedbackWindow::FeedbackWindow(const QString &caption, const QStringList &rowNames, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    auto *layout = new QGridLayout(this);
    for (const QString &name : rowNames) {
        auto *image = new QLabel(this);
        // Object names such as "<row>Image" and "<row>Label" let a row's widgets be looked up by
        // name.
        image->setObjectName(name + QStringLiteral("Image"));
        image->setFixedSize(32, 32);
        auto *label = new QLabel(this);
        label->setObjectName(name + QStringLiteral("Label"));
        label->setWordWrap(true);
        label->setMinimumWidth(420);
        // The row index is the number of rows already added, so rows appear in the order of
        // rowNames.
        const int row = int(m_images.size());
        layout->addWidget(image, row, 0, Qt::AlignTop);
        layout->addWidget(label, row, 1);
        m_images << image;
        m_labels << label;
        // -1 marks a row that shows no picture yet. pictureOf also answers -1 for a row that does
        // not exist.
        m_pictures << -1;
    }
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // OK goes in the row after the last finding and spans both columns.
    layout->addWidget(ok, int(m_images.size()), 0, 1, 2, Qt::AlignCenter);
}

int FeedbackWindow::pictureOf(int row) const
{
    return m_pictures.value(row, -1);
}

void FeedbackWindow::showFindings(const QList<FeedbackFindings::Finding> &findings)
{
    // Only the first min(findings, rows) rows are touched. Extra findings are ignored, and rows
    // without a finding keep what they showed before.
    for (qsizetype row = 0; row < findings.size() && row < m_labels.size(); ++row) {
        const FeedbackFindings::Finding &finding = findings.at(row);
        m_images[row]->setPixmap(picture(finding.picture));
        m_labels[row]->setText(finding.text);
        m_images[row]->setVisible(finding.visible);
        m_labels[row]->setVisible(finding.visible);
        // A hidden row is recorded as -1 even though its pixmap was set.
        m_pictures[row] = finding.visible ? int(finding.picture) : -1;
    }
}
