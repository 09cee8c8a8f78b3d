/*
 * Checks that every program's icon offers 16, 32 and 48 pixel square sizes, draws something at its
 * centre, and differs at each size from every other program's icon.
 */
#include "platform/ProgramIcon.h"

#include <QtTest>

// The programs show icons of their own in the window manager, not the toolkit's.
class tst_ProgramIcon : public QObject
{
    Q_OBJECT

private slots:
    void eachProgramHasItsOwnPicture();
};

void tst_ProgramIcon::eachProgramHasItsOwnPicture()
{
    using Program = ProgramIcon::Program;
    const QList<Program> programs{Program::Database, Program::ServiceConfiguration, Program::Security,
                                  Program::Resources, Program::Monitor};
    for (const int side : {16, 32, 48}) {
        QList<QImage> pictures;
        for (const Program program : programs) {
            const QIcon icon = ProgramIcon::of(program);
            QVERIFY(icon.availableSizes().contains(QSize(side, side)));
            const QImage picture = icon.pixmap(side).toImage();
            // The centre pixel must not be fully transparent, so an empty image fails even when
            // its size is offered.
            QVERIFY(picture.pixelColor(side / 2, side / 2).alpha() > 0);
            // Pictures are compared only among icons of the same size, since the list starts empty
            // for each side.
            QVERIFY2(!pictures.contains(picture), qPrintable(QString("program %1 at %2").arg(int(program)).arg(side)));
            pictures << picture;
        }
    }
}

QTEST_MAIN(tst_ProgramIcon)
#include "tst_ProgramIcon.moc"
