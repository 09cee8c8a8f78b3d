/*
 * Every output of a picture goes through Source::draw. image paints it onto a white bitmap, which
 * serves the clipboard and PNG files; SVG files paint into a generator, and printing paints into
 * the printer's viewport. ofChart and ofWindow hold only widget pointers, so a Source must be
 * drawn while its widget lives.
 */
#include "monitor/charts/ChartPicture.h"

#include "platform/Dialogs.h"

#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace ChartPicture {

namespace {

QSize pictureSize(const Source &source)
{
    return source.size.isEmpty() ? QSize(640, 400) : source.size;
}

QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("The chart could not be saved to ") + path + QStringLiteral(": ") + reason;
}

QString saveSvg(const Source &source, const QString &path)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return cannotWrite(path, file.errorString());
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(pictureSize(source));
    svg.setViewBox(QRect(QPoint(0, 0), pictureSize(source)));
    svg.setTitle(source.title);
    {
        QPainter painter(&svg);
        source.draw(painter, QRectF(QPointF(0, 0), pictureSize(source)));
    }
    return file.commit() ? QString() : cannotWrite(path, file.errorString());
}

QString savePng(const Source &source, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return cannotWrite(path, file.errorString());
    if (!image(source).save(&file, "PNG"))
        return cannotWrite(path, QStringLiteral("the picture could not be encoded"));
    return file.commit() ? QString() : cannotWrite(path, file.errorString());
}

} // namespace

Source ofChart(QChartView *view, const QString &title)
{
    // The size is the view's when the source is made; the chart itself is looked up again at each
    // draw.
    return {title, view->size(), [view, title](QPainter &painter, const QRectF &area) {
                QChart *chart = view->chart();
                const QString own = chart->title();
                // The chart makes room for a title only once its layout runs again: at
                // once, so that the picture shows the title.
                const auto retitle = [chart](const QString &text) {
                    chart->setTitle(text);
                    chart->layout()->invalidate();
                    chart->layout()->activate();
                };
                retitle(title);
                view->render(&painter, area);
                retitle(own);
            }};
}

Source ofWindow(QWidget *window)
{
    return {window->windowTitle(), window->size(), [window](QPainter &painter, const QRectF &area) {
                painter.save();
                painter.translate(area.topLeft());
                // Maps the window's own size onto the area; a 800 by 500 window drawn into 1600 by
                // 1000 is scaled by 2. The max keeps a zero-sized window from dividing by zero.
                painter.scale(area.width() / std::max(1, window->width()), area.height() / std::max(1, window->height()));
                window->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
                painter.restore();
            }};
}

QImage image(const Source &source)
{
    QImage picture(pictureSize(source), QImage::Format_ARGB32_Premultiplied);
    // Filled white first, so parts the drawing leaves untouched are not transparent on the
    // clipboard or in the PNG.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    source.draw(painter, QRectF(picture.rect()));
    return picture;
}

QString save(const Source &source, const QString &path)
{
    // The suffix is compared in lower case, so chart.PNG is written as PNG.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return savePng(source, path);
    if (suffix == QLatin1String("svg"))
        return saveSvg(source, path);
    return cannotWrite(path, QStringLiteral("only PNG and SVG pictures can be written"));
}

void copyToClipboard(const Source &source)
{
    QGuiApplication::clipboard()->setImage(image(source));
}

void print(const Source &source, QPrinter &printer)
{
    printer.setPageMargins(QMarginsF(5, 10, 5, 10), QPageLayout::Millimeter);
    QPainter painter(&printer);
    source.draw(painter, painter.viewport());
}

void preview(const Source &source, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    // The source is captured by reference, which holds because the dialog runs and ends within
    // this call.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&source](QPrinter *target) { print(source, *target); });
    Dialogs::execModal(&dialog);
}

} // namespace ChartPicture
