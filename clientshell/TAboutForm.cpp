/*
 * Builds a fixed-size about dialog with two parts: a group box holding the suite name, an icon,
 * one label per edition and a form of client and host levels, then the maker's line and a Close
 * button. The constructor gets the group from createInformation, which also stores the four
 * host-level labels in public members. updateVers later overwrites their placeholder texts.
 * highlightEdition finds the edition labels by the object name they share, so both methods work at
 * any time after construction.
 */
#include "clientshell/TAboutForm.h"

#include "clientshell/HostLevels.h"
#include "platform/NamedWidget.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TAboutForm::TAboutForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About Pilvaro"));

    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("Button1"));
    // Close is the default button, so Enter accepts the dialog.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *maker = new QLabel(QStringLiteral("Quillantrex Technology"), this);
    maker->setObjectName(QStringLiteral("Maker"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(createInformation());
    layout->addWidget(maker);
    layout->addWidget(close, 0, Qt::AlignRight);
    // SetFixedSize sizes the dialog to its layout's size hint and stops the user resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget *TAboutForm::createInformation()
{
    auto *group = new QGroupBox(QStringLiteral(" Information "), this);
    group->setObjectName(QStringLiteral("GroupBox1"));

    auto *suite = new QLabel(QStringLiteral("Pilvaro"), group);
    suite->setObjectName(QStringLiteral("SuiteName"));
    QFont bold = suite->font();
    bold.setBold(true);
    // The suite name is drawn four points larger than the label's default font.
    bold.setPointSize(bold.pointSize() + 4);
    suite->setFont(bold);

    auto *picture = new QLabel(group);
    picture->setObjectName(QStringLiteral("Picture"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));

    // These texts are placeholders until updateVers replaces them with the connected host's
    // levels.
    OsVersion = namedControl<QLabel>(QStringLiteral("OsVersion"), QStringLiteral("V3R7M0"), group);
    HostVersion = namedControl<QLabel>(QStringLiteral("HostVersion"), QStringLiteral("2.5GA"), group);
    PatchLevel = namedControl<QLabel>(QStringLiteral("PatchLevel"), QStringLiteral("None"), group);
    PatchDate = namedControl<QLabel>(QStringLiteral("PatchDate"), QStringLiteral("None"), group);

    auto *levels = new QFormLayout;
    levels->addRow(QStringLiteral("Client version :  7.0"), new QLabel(group));
    levels->addRow(QStringLiteral("Client date:       12/31/2008"), new QLabel(group));
    levels->addRow(QStringLiteral("Host version:"), HostVersion);
    levels->addRow(QStringLiteral("i5/OS Version :"), OsVersion);
    levels->addRow(QStringLiteral("Cumulative patch level:"), PatchLevel);
    levels->addRow(QStringLiteral("Cumulative patch date:"), PatchDate);

    auto *layout = new QVBoxLayout(group);
    layout->addWidget(suite);
    layout->addWidget(picture);
    for (const char *edition : {"ardova/INDEX", "ardova/ANALYSIS", "ardova/RESOURCES",
                                "ardova/SECURITY", "ardova/MONITOR"})
    {
        auto *label = new QLabel(QString::fromLatin1(edition), group);
        // Every edition label shares this object name, and highlightEdition looks them up by it.
        label->setObjectName(QStringLiteral("Edition"));
        layout->addWidget(label);
    }
    layout->addLayout(levels);
    return group;
}

void TAboutForm::highlightEdition(const QString &edition)
{
    for (QLabel *label : findChildren<QLabel *>(QStringLiteral("Edition"))) {
        // Matching is on the exact label text. An edition that is not in the list changes nothing,
        // and a match marks only that one label.
        if (label->text() != edition)
            continue;
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        QPalette red = label->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(red);
    }
}

void TAboutForm::updateVers(const HostLevels &levels)
{
    OsVersion->setText(levels.As400Version);
    // mid(3) drops the first three characters, so a level of XYZ2.5 shows as 2.5 and a string of
    // three characters or fewer shows empty.
    HostVersion->setText(levels.ServerVersion.mid(3));
    PatchLevel->setText(levels.CumePatchLevel);
    PatchDate->setText(levels.CumePatchDate);
}
