/*
 * Checks end to end that the explain window's create-index action on a temporary index step hands
 * a definition to the create-index dialog, and that the built index is used by the next explain of
 * the same statement. The fixture is started once, opens explain windows and answers each dialog
 * through its `dialogs` callback; its `boxes` list is compared with the message expected
 * afterwards. `explain()` opens a window and runs the statement, and `findStep` picks the first
 * plan step of a given type. The test runs in order: explain, click the index-build image, create
 * the index through the dialog, close windows, explain again.
 */
#include "explain/IndexHandOff.h"
#include "explain/model/TIndexAccess.h"
#include "explain/model/TIndexBuild.h"
#include "explain/ui/PlanView.h"
#include "explain/ui/TPlanImage.h"
#include "explain/ui/TSqlExplainForm.h"
#include "indextools/create/TIdxCrtMgrForm.h"
#include "tests/explain/ui/ExplainWindowFixture.h"

#include <QAction>
#include <QRadioButton>
#include <QTextEdit>
#include <QtTest>

namespace {

const QString statement = QStringLiteral("SELECT * FROM SAMPLE/ORDERS O, SAMPLE/ITEM I, SAMPLE/ORDERLINE L WHERE "
                                         "L.ORDERNO = O.ORDERNO AND L.PRICE = I.PRICE");

// Returns the first step in the view's images whose `Step` casts to `Step`, and stores its image
// through `image` when one is asked for. Returns nullptr when no step matches, and leaves `*image`
// as it was.
template <typename Step>
const Step *findStep(const PlanView &view, TPlanImage **image = nullptr)
{
    for (TPlanImage *candidate : view.stepImages()) {
        if (const auto *step = dynamic_cast<const Step *>(candidate->Step)) {
            if (image)
                *image = candidate;
            return step;
        }
    }
    return nullptr;
}

} // namespace

// The explain window's "Create index" on a temporary index of the plan, through the
// database program's own wiring to the create-index dialog and a real host.
class tst_ExplainHandOff : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void createdIndexIsUsedByTheNextExplain();

private:
    TSqlExplainForm *explain();

    ExplainWindowFixture m_fixture;
};

void tst_ExplainHandOff::initTestCase()
{
    QVERIFY(m_fixture.start());
}

void tst_ExplainHandOff::cleanupTestCase()
{
    m_fixture.closeWindows();
}

TSqlExplainForm *tst_ExplainHandOff::explain()
{
    TSqlExplainForm *form = m_fixture.openWindow();
    if (!form)
        return nullptr;
    // The caller reads the plan view as soon as this returns, so triggering the action must finish
    // the explain before it returns.
    form->findChild<QTextEdit *>(QStringLiteral("SQLText"))->setPlainText(statement);
    form->findChild<QAction *>(QStringLiteral("ToolButton2"))->trigger();
    return form;
}

void tst_ExplainHandOff::createdIndexIsUsedByTheNextExplain()
{
    TSqlExplainForm *form = explain();
    QVERIFY(form);
    TPlanImage *image = nullptr;
    const TIndexBuild *build = findStep<TIndexBuild>(*form->planView(), &image);
    QVERIFY(build);
    // For a scanned file "ORDERLINE" this gives "IXORDERLINE". The same name is looked up again in
    // the second plan.
    const QString indexName = QStringLiteral("IX") + build->ScanFile;
    PlanView *view = form->planView();
    // The view is enlarged so that the image's centre, mapped from scene to view coordinates,
    // falls inside the viewport and the click reaches the step.
    view->resize(1200, 600);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(image->sceneBoundingRect().center()));

    IdxListRow handed;
    QString category;
    // Any dialog other than the create-index form is rejected. For the form, the callback records
    // the first handed row and the category, checks `BldInter`, presses `Button3` and returns the
    // form's own result.
    m_fixture.dialogs = [&](QDialog *dialog) {
        auto *createIndex = qobject_cast<TIdxCrtMgrForm *>(dialog);
        if (!createIndex)
            return int(QDialog::Rejected);
        handed = createIndex->rows().value(0);
        category = createIndex->category();
        createIndex->BldInter->setChecked(true);
        createIndex->Button3Click();
        return createIndex->result();
    };
    form->CreateIndex1Click();
    // The callback captures `handed` and `category` by reference, so it is cleared before those
    // locals can go out of scope.
    m_fixture.dialogs = {};
    QCOMPARE(m_fixture.boxes, QStringList{QStringLiteral("The indexes were created.")});
    QCOMPARE(handed.caption, indexName);
    // The second entry, in the description slot of the row layout, carries the key list as well.
    QCOMPARE(handed.subItems, (QStringList{"SAMPLE", IndexHandOff::keyList(build->KeyFields), "SAMPLE", build->ScanFile,
                                            "B", IndexHandOff::keyList(build->KeyFields), "0"}));
    QCOMPARE(category, QStringLiteral("SQL visual explain"));

    m_fixture.closeWindows();
    TSqlExplainForm *again = explain();
    QVERIFY(again);
    // With the index built, the new plan must have no index-build step, and an index access must
    // name the new index.
    QVERIFY(!findStep<TIndexBuild>(*again->planView()));
    const TIndexAccess *access = nullptr;
    // Every image is scanned, and the last matching access is kept.
    for (TPlanImage *candidate : again->planView()->stepImages()) {
        const auto *step = dynamic_cast<const TIndexAccess *>(candidate->Step);
        if (step && step->IdxFile == indexName)
            access = step;
    }
    QVERIFY2(access, qPrintable(indexName));
}

QTEST_MAIN(tst_ExplainHandOff)
#include "tst_ExplainHandOff.moc"
