#pragma once

#include <QDialog>

struct HostLevels;
class QLabel;

// "About Pilvaro": the suite, its editions, the client's version and the levels of
// the host the program is signed on to.
class TAboutForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutForm(QWidget *parent = nullptr);

    QLabel *HostVersion = nullptr;
    QLabel *OsVersion = nullptr;
    QLabel *PatchLevel = nullptr;
    QLabel *PatchDate = nullptr;

    // Shows the host's levels; the server level without its three-letter prefix.
    void updateVers(const HostLevels &levels);
    // Draws the program's own edition in red bold.
    void highlightEdition(const QString &edition);

private:
    QWidget *createInformation();
};
