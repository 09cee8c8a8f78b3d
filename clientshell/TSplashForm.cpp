/*
 * Builds a fixed-size, frameless, stay-on-top splash: a raised grey panel around a label that
 * stretches its picture, centred on the primary screen. loadPicture fills the label only when the
 * file reads as JPEG.
 */
#include "clientshell/TSplashForm.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

TSplashForm::TSplashForm(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashForm"));
    setFixedSize(559, 612);
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::white));

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(5);
    panel->setAutoFillBackground(true);
    panel->setPalette(QPalette(Qt::gray));

    Image = new QLabel(panel);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setFixedSize(543, 597);
    Image->setScaledContents(true);

    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(3, 3, 3, 3);
    panelLayout->addWidget(Image, 0, Qt::AlignTop | Qt::AlignHCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);

    // Centring uses the fixed size set above, so it must come after setFixedSize.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

bool TSplashForm::loadPicture(const QString &path)
{
    QPixmap picture;
    // The format is forced to JPEG, so a file in any other format fails and the image is left
    // empty.
    if (!picture.load(path, "JPEG"))
        return false;
    Image->setPixmap(picture);
    return true;
}
