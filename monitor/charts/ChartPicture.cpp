#include "monitor/charts/ChartPicture.h"

#include "monitor/charts/TSysAct.h"

#include <QChartView>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace ChartPicture {

namespace {

QSize pictureSize(const TSysAct &chart)
{
    const QSize shown = chart.activeChart()->size();
    return shown.isEmpty() ? QSize(640, 400) : shown;
}

QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("The chart could not be saved to ") + path + QStringLiteral(": ") + reason;
}

QString saveSvg(TSysAct &chart, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return cannotWrite(path, file.errorString());
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(pictureSize(chart));
    svg.setViewBox(QRect(QPoint(0, 0), pictureSize(chart)));
    svg.setTitle(chart.windowTitle());
    {
        QPainter painter(&svg);
        chart.render(painter, QRectF(QPointF(0, 0), pictureSize(chart)));
    }
    return file.commit() ? QString() : cannotWrite(path, file.errorString());
}

QString savePng(TSysAct &chart, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return cannotWrite(path, file.errorString());
    if (!image(chart).save(&file, "PNG"))
        return cannotWrite(path, QStringLiteral("the picture could not be encoded"));
    return file.commit() ? QString() : cannotWrite(path, file.errorString());
}

} // namespace

QImage image(TSysAct &chart)
{
    QImage picture(pictureSize(chart), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    chart.render(painter, QRectF(picture.rect()));
    return picture;
}

QString save(TSysAct &chart, const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return savePng(chart, path);
    if (suffix == QLatin1String("svg"))
        return saveSvg(chart, path);
    return cannotWrite(path, QStringLiteral("only PNG and SVG pictures can be written"));
}

void copyToClipboard(TSysAct &chart)
{
    QGuiApplication::clipboard()->setImage(image(chart));
}

} // namespace ChartPicture
