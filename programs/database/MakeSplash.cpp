// makesplash: draws the splash picture cd.jpg of the database program at build time.
//
//   makesplash OUTPUT.jpg

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>

namespace {

// Pixel size of the splash; the gradient, the disc centring and every text band are laid out
// against these two values.
constexpr int width = 543;
constexpr int height = 597;

void drawBackground(QPainter &painter)
{
    // The gradient runs from y 0 to y height, and the fill below covers every pixel of the image.
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0.0, QColor(0x0b, 0x2e, 0x59));
    sky.setColorAt(1.0, QColor(0x2f, 0x7d, 0xc1));
    painter.fillRect(0, 0, width, height, sky);
    // Stacked discs: the database the tools look after.
    painter.setPen(QPen(QColor(255, 255, 255, 160), 3));
    // Three discs of 180 by 50 centred horizontally, each 45 px below the last, so neighbours
    // overlap by 5 px; the fill alpha rises 40, 70, 100 from top to bottom.
    for (int i = 0; i < 3; ++i) {
        const QRectF disc(width / 2.0 - 90, 330 + i * 45, 180, 50);
        painter.setBrush(QColor(255, 255, 255, 40 + i * 30));
        painter.drawEllipse(disc);
    }
}

void drawTitle(QPainter &painter)
{
    painter.setPen(Qt::white);
    QFont title(QStringLiteral("DejaVu Sans"), 44, QFont::Bold);
    painter.setFont(title);
    // Text bands across the full width: the title at y 90 to 170, the subtitle at 175 to 215, and
    // the footer at 530 to 570.
    painter.drawText(QRect(0, 90, width, 80), Qt::AlignCenter, QStringLiteral("Pilvaro"));
    QFont subtitle(QStringLiteral("DejaVu Sans"), 15);
    painter.setFont(subtitle);
    painter.drawText(QRect(0, 175, width, 40), Qt::AlignCenter,
                     QStringLiteral("Database administration for IBM i"));
    painter.drawText(QRect(0, 530, width, 40), Qt::AlignCenter,
                     QStringLiteral("Quillantrex Technology"));
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: makesplash OUTPUT.jpg\n", stderr);
        return 2;
    }
    // RGB32 has no alpha channel, which JPEG could not store anyway.
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    drawBackground(painter);
    drawTitle(painter);
    // The painter is ended before saving so that all drawing is in the image.
    painter.end();
    // Saved at quality 90; a failed write exits with 1, a wrong argument count with 2.
    if (!picture.save(QString::fromLocal8Bit(argv[1]), "JPEG", 90)) {
        std::fprintf(stderr, "makesplash: unable to write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
