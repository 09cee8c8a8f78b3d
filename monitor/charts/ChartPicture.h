#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class QChartView;
class QPainter;
class QPrinter;
class QRectF;
class QWidget;

// A chart, or a whole window of charts, as a picture: a PNG or SVG file, an image on the
// clipboard, a printed page or a print preview.
namespace ChartPicture {

struct Source
{
    QString title;
    QSize size;
    std::function<void(QPainter &painter, const QRectF &area)> draw;
};

// The chart titled `title` while it is drawn; its own title comes back after.
Source ofChart(QChartView *view, const QString &title);
// The window as it is shown, scaled to the area it is drawn into.
Source ofWindow(QWidget *window);

QImage image(const Source &source);
// Writes a PNG or an SVG file, chosen by the name's suffix; empty, or why not.
QString save(const Source &source, const QString &path);
void copyToClipboard(const Source &source);
// One page with small margins, the picture over all of it.
void print(const Source &source, QPrinter &printer);
void preview(const Source &source, QWidget *parent);

} // namespace ChartPicture
