#pragma once

#include <QWidget>

class QLabel;

// The borderless picture shown while the main window starts.
class TSplashForm : public QWidget
{
    Q_OBJECT

public:
    explicit TSplashForm(QWidget *parent = nullptr);

    QLabel *Image = nullptr;

    // Loads the picture stretched into the image; false when the file is missing or
    // unreadable (the splash then stays white).
    bool loadPicture(const QString &path);
};
