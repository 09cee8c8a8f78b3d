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
    const QIcon database = ProgramIcon::of(ProgramIcon::Program::Database);
    const QIcon service = ProgramIcon::of(ProgramIcon::Program::ServiceConfiguration);
    for (const int side : {16, 32, 48}) {
        QVERIFY(database.availableSizes().contains(QSize(side, side)));
        const QImage picture = database.pixmap(side).toImage();
        QVERIFY(picture.pixelColor(side / 2, side / 2).alpha() > 0);
        QVERIFY(picture != service.pixmap(side).toImage());
    }
}

QTEST_MAIN(tst_ProgramIcon)
#include "tst_ProgramIcon.moc"
