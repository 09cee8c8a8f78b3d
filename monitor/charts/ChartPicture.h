#pragma once

#include <QImage>
#include <QString>

class TSysAct;

// A chart as a picture, titled with its window caption: a PNG or SVG file, or an image
// on the clipboard.
namespace ChartPicture {

QImage image(TSysAct &chart);
// Writes a PNG or an SVG file, chosen by the name's suffix; empty, or why not.
QString save(TSysAct &chart, const QString &path);
void copyToClipboard(TSysAct &chart);

} // namespace ChartPicture
