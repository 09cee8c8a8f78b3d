#include "clientshell/FamilyKey.h"
#include "clientshell/systems/HostSystems.h"
#include "clientshell/systems/TConnectForm.h"
#include "clientshell/TMainForm.h"
#include "explain/IndexHandOff.h"
#include "explain/TIndexAccess.h"
#include "explain/TIndexBuild.h"
#include "explain/ui/PlanView.h"
#include "explain/ui/TPlanImage.h"
#include "explain/ui/TSqlExplainForm.h"
#include "hostaccess/TBsSysList.h"
#include "hostaccess/forms/TLogin.h"
#include "hostsim/HostSimulator.h"
#include "indextools/create/TIdxCrtMgrForm.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "programs/database/DatabaseProgram.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

namespace {

const QString systemName = QStringLiteral("IDXSYS");
const QString user = QStringLiteral("DBAUSER");
const QString password = QStringLiteral("Dba-pass1");
const QString statement = QStringLiteral("SELECT * FROM SAMPLE/ORDERS O, SAMPLE/ITEM I, SAMPLE/ORDERLINE L WHERE "
                                         "L.ORDERNO = O.ORDERNO AND L.PRICE = I.PRICE");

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

    QTemporaryDir m_hostDir;
    QTemporaryDir m_registryDir;
    std::unique_ptr<HostSimulator> m_host;
    std::unique_ptr<TMainForm> m_main;
    std::function<int(QDialog *)> m_dialogs;
    QStringList m_boxes;
};

void tst_ExplainHandOff::initTestCase()
{
    qputenv("PILVARO_REGISTRY", QFile::encodeName(m_registryDir.filePath("registry.db")));
    qApp->setQuitOnLastWindowClosed(false);
    QVERIFY(HostSimulator::initHost(m_hostDir.path(), nullptr));
    m_host = std::make_unique<HostSimulator>(m_hostDir.path());
    QVERIFY(m_host->addUser(user, password));
    QVERIFY(m_host->start());
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    family.writeString(QStringLiteral("InstallDir"), m_hostDir.path());
    Registry system;
    QVERIFY(system.openKey(HostSystems::key(systemName), true));
    system.writeInteger(QStringLiteral("CommType"), 1);
    system.writeString(QStringLiteral("IpAddress"), QStringLiteral("127.0.0.1"));
    system.writeString(QStringLiteral("Port"), QString::number(m_host->port()));
    Dialogs::setResponder([this](const Dialogs::Box &box) {
        m_boxes << box.text;
        return Dialogs::Ok;
    });
    Dialogs::setModalHook([this](QDialog *dialog) -> int {
        if (auto *chooser = qobject_cast<TConnectForm *>(dialog)) {
            chooser->SpeedButton1Click();
            return chooser->result();
        }
        if (auto *login = qobject_cast<TLogin *>(dialog)) {
            login->SysUser->setText(user);
            login->SysPwd->setText(password);
            login->Button1Click();
            return login->result();
        }
        return m_dialogs ? m_dialogs(dialog) : int(QDialog::Rejected);
    });
    m_main = std::make_unique<TMainForm>(DatabaseProgram::views());
    m_main->MainTimerTimer();
    QVERIFY(m_main->SystemList->ActSystem());
    m_main->resize(1200, 900);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

void tst_ExplainHandOff::cleanupTestCase()
{
    m_main.reset();
    Dialogs::setModalHook({});
    Dialogs::setResponder({});
}

TSqlExplainForm *tst_ExplainHandOff::explain()
{
    m_main->ActivateView(QStringLiteral("PEXPLAIN"));
    QMdiSubWindow *child = m_main->MdiArea->activeSubWindow();
    if (!child)
        return nullptr;
    child->showMaximized();
    auto *form = qobject_cast<TSqlExplainForm *>(child->widget());
    if (!form)
        return nullptr;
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
    const QString indexName = QStringLiteral("IX") + build->ScanFile;
    PlanView *view = form->planView();
    view->resize(1200, 600);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(image->sceneBoundingRect().center()));

    IdxListRow handed;
    QString category;
    m_dialogs = [&](QDialog *dialog) {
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
    m_dialogs = {};
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
    QCOMPARE(handed.caption, indexName);
    QCOMPARE(handed.subItems, (QStringList{"SAMPLE", IndexHandOff::keyList(build->KeyFields), "SAMPLE", build->ScanFile,
                                            "B", IndexHandOff::keyList(build->KeyFields), "0"}));
    QCOMPARE(category, QStringLiteral("SQL visual explain"));

    m_main->MdiArea->closeAllSubWindows();
    TSqlExplainForm *again = explain();
    QVERIFY(again);
    QVERIFY(!findStep<TIndexBuild>(*again->planView()));
    const TIndexAccess *access = nullptr;
    for (TPlanImage *candidate : again->planView()->stepImages()) {
        const auto *step = dynamic_cast<const TIndexAccess *>(candidate->Step);
        if (step && step->IdxFile == indexName)
            access = step;
    }
    QVERIFY2(access, qPrintable(indexName));
}

QTEST_MAIN(tst_ExplainHandOff)
#include "tst_ExplainHandOff.moc"
