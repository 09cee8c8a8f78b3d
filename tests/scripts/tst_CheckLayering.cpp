#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The layering check over a small tree of its own: one includer and one included file
// per case, planted where the case puts them.
class tst_CheckLayering : public QObject
{
    Q_OBJECT

private slots:
    void includes_data();
    void includes();
    void simulatorCoreAndFeatures_data();
    void simulatorCoreAndFeatures();
    void links_data();
    void links();
    void cycles_data();
    void cycles();

private:
    struct Run
    {
        int exitCode = -1;
        QString output;
    };
    static void plant(const QTemporaryDir &tree, const QString &file, const QString &includes);
    static void write(const QTemporaryDir &tree, const QString &file, const QByteArray &text);
    static Run check(const QTemporaryDir &tree);
};

void tst_CheckLayering::write(const QTemporaryDir &tree, const QString &file, const QByteArray &text)
{
    const QString path = tree.filePath(file);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(text);
}

// An include spelled "path" unless it is already spelled with its brackets.
void tst_CheckLayering::plant(const QTemporaryDir &tree, const QString &file, const QString &includes)
{
    const QString spelled = includes.startsWith(u'<') ? includes : u'"' + includes + u'"';
    write(tree, file, QStringLiteral("#pragma once\n#include <QString>\n#include %1\n").arg(spelled).toUtf8());
}

tst_CheckLayering::Run tst_CheckLayering::check(const QTemporaryDir &tree)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral(CHECKLAYERING), {tree.path()});
    if (!script.waitForFinished(60000))
        return {};
    return {script.exitCode(), QString::fromLocal8Bit(script.readAll())};
}

void tst_CheckLayering::includes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("included");
    QTest::addColumn<QString>("complaint"); // empty: the include is allowed

    QTest::newRow("downward") << "usage/analysis/A.cpp" << "clientshell/ToolContext.h" << "";
    QTest::newRow("within a tool") << "usage/analysis/A.cpp" << "usage/profiles/B.h" << "";
    QTest::newRow("program links tools") << "programs/database/A.cpp" << "explain/ui/B.h" << "";
    QTest::newRow("beside the includer") << "usage/A.cpp" << "A.h" << "";
    QTest::newRow("simulator uses the codec") << "hostsim/server/A.cpp" << "hostaccess/wire/B.h" << "";
    QTest::newRow("simulator uses the lock") << "hostsim/A.cpp" << "platform/lock/B.h" << "";
    QTest::newRow("simulator uses another layer") << "hostsim/A.cpp" << "platform/Dialogs.h"
                                                  << "the simulator includes program code";
    QTest::newRow("sideways") << "usage/analysis/A.cpp" << "explain/ui/B.h"
                              << "a tool folder includes another tool folder";
    QTest::newRow("upward") << "hostaccess/A.cpp" << "clientshell/B.h" << "includes a higher floor";
    QTest::newRow("tool into program") << "indextools/A.cpp" << "programs/database/B.h"
                                       << "includes a higher floor";
    QTest::newRow("simulator uses a client") << "hostsim/server/A.cpp" << "hostaccess/TBsCall.h"
                                             << "the simulator includes program code";
    QTest::newRow("client uses the simulator") << "clientshell/A.cpp" << "hostsim/B.h"
                                               << "program code includes the simulator";
    QTest::newRow("codec reaches out") << "hostaccess/wire/A.cpp" << "hostaccess/TBsCall.h"
                                       << "hostaccess/wire includes outside itself";
    QTest::newRow("lock reaches out") << "platform/lock/A.cpp" << "platform/Dialogs.h"
                                      << "platform/lock includes outside itself";
    // Every spelling of an include counts, not only "path/from/the/top.h".
    QTest::newRow("sideways in brackets") << "indextools/A.cpp" << "<usage/profiles/TProfileForm.h>"
                                          << "a tool folder includes another tool folder";
    QTest::newRow("upward in brackets") << "hostaccess/A.cpp" << "<clientshell/ToolContext.h>"
                                        << "includes a higher floor";
    QTest::newRow("sideways by relative path") << "indextools/advisor/A.cpp" << "../../usage/profiles/B.h"
                                               << "a tool folder includes another tool folder";
    QTest::newRow("into the simulator by relative path") << "clientshell/A.cpp" << "../hostsim/HostSimulator.h"
                                                         << "program code includes the simulator";
    QTest::newRow("relative within a tool") << "usage/analysis/A.cpp" << "../profiles/B.h" << "";
}

void tst_CheckLayering::includes()
{
    QFETCH(QString, file);
    QFETCH(QString, included);
    QFETCH(QString, complaint);
    QTemporaryDir tree;
    plant(tree, QStringLiteral("platform/Base.h"), QStringLiteral("platform/Other.h"));
    plant(tree, file, included);

    const Run run = check(tree);
    if (complaint.isEmpty()) {
        QCOMPARE(run.output, QString());
        QCOMPARE(run.exitCode, 0);
    } else {
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(QStringLiteral("%1:3: %2: %3").arg(file, complaint, included)),
                 qPrintable(run.output));
    }
}

void tst_CheckLayering::simulatorCoreAndFeatures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("included");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("core into core") << "hostsim/sql/A.cpp" << "hostsim/jobs/B.h" << true;
    QTest::newRow("feature into core") << "hostsim/usage/A.cpp" << "hostsim/sql/B.h" << true;
    QTest::newRow("composition root") << "hostsim/HostSimulator.cpp" << "hostsim/usage/B.h" << true;
    QTest::newRow("core into feature") << "hostsim/sql/A.cpp" << "hostsim/usage/B.h" << false;
    QTest::newRow("core into feature in brackets") << "hostsim/sql/A.cpp" << "<hostsim/usage/UsageFeature.h>" << false;
}

void tst_CheckLayering::simulatorCoreAndFeatures()
{
    QFETCH(QString, file);
    QFETCH(QString, included);
    QFETCH(bool, allowed);
    QTemporaryDir tree;
    QVERIFY(QDir().mkpath(tree.filePath(QStringLiteral("hostsim"))));
    QFile readme(tree.filePath(QStringLiteral("hostsim/README.md")));
    QVERIFY(readme.open(QIODevice::WriteOnly));
    readme.write("| folder | kind | holds |\n|---|---|---|\n"
                 "| `sql/` | core | statements |\n| `jobs/` | core | the job model |\n"
                 "| `usage/` | feature | usage tracking |\n");
    readme.close();
    plant(tree, file, included);

    const Run run = check(tree);
    QCOMPARE(run.exitCode, allowed ? 0 : 1);
    if (!allowed)
        QVERIFY(run.output.contains(QStringLiteral("a simulator core folder includes a feature folder")));
}

// Libraries' links: the same floors as includes, and no link that no file needs.
void tst_CheckLayering::links_data()
{
    QTest::addColumn<QByteArray>("usageLinks");   // what usage_profiles links
    QTest::addColumn<QByteArray>("usageIncludes"); // what its file includes
    QTest::addColumn<QString>("complaint");        // empty: allowed

    QTest::newRow("a link it includes") << QByteArray("clientshell") << QByteArray("clientshell/A.h") << "";
    QTest::newRow("a link reached through a header") << QByteArray("hostaccess clientshell")
                                                     << QByteArray("clientshell/A.h") << "";
    QTest::newRow("a stale link") << QByteArray("clientshell platform") << QByteArray("clientshell/A.h")
                                  << "links a library whose headers none of its files reaches: platform";
    QTest::newRow("a link sideways") << QByteArray("indextools_create") << QByteArray("indextools/create/C.h")
                                     << "a tool folder links another tool folder: indextools_create";
}

void tst_CheckLayering::links()
{
    QFETCH(QByteArray, usageLinks);
    QFETCH(QByteArray, usageIncludes);
    QFETCH(QString, complaint);
    QTemporaryDir tree;
    write(tree, QStringLiteral("platform/CMakeLists.txt"), "pilvaro_library(platform SOURCES P.cpp DEPENDS Qt6::Core)\n");
    plant(tree, QStringLiteral("platform/P.h"), QStringLiteral("<QString>"));
    write(tree, QStringLiteral("hostaccess/CMakeLists.txt"), "pilvaro_library(hostaccess SOURCES H.cpp DEPENDS Qt6::Core)\n");
    plant(tree, QStringLiteral("hostaccess/H.h"), QStringLiteral("<QObject>"));
    write(tree, QStringLiteral("clientshell/CMakeLists.txt"), "pilvaro_library(clientshell SOURCES A.cpp DEPENDS hostaccess)\n");
    plant(tree, QStringLiteral("clientshell/A.h"), QStringLiteral("hostaccess/H.h"));
    write(tree, QStringLiteral("indextools/create/CMakeLists.txt"),
          "pilvaro_library(indextools_create SOURCES C.cpp DEPENDS clientshell)\n");
    plant(tree, QStringLiteral("indextools/create/C.h"), QStringLiteral("clientshell/A.h"));
    write(tree, QStringLiteral("usage/profiles/CMakeLists.txt"),
          "# the profiles\npilvaro_library(usage_profiles\n  SOURCES P.cpp\n  DEPENDS " + usageLinks + " Qt6::Widgets)\n");
    plant(tree, QStringLiteral("usage/profiles/P.cpp"), QString::fromLatin1(usageIncludes));

    const Run run = check(tree);
    if (complaint.isEmpty()) {
        QCOMPARE(run.output, QString());
        QCOMPARE(run.exitCode, 0);
    } else {
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(QStringLiteral("usage/profiles/CMakeLists.txt (usage_profiles): ") + complaint),
                 qPrintable(run.output));
    }
}

// The targets' links form a chain: a cycle is named whichever way the links are written.
void tst_CheckLayering::cycles_data()
{
    QTest::addColumn<QByteArray>("lastLinks"); // the CMakeLists.txt text of hostsim_c, the chain's last
    QTest::addColumn<QString>("cycle");        // empty: no cycle

    QTest::newRow("a chain") << QByteArray("pilvaro_library(hostsim_c SOURCES C.cpp DEPENDS Qt6::Core)\n") << "";
    QTest::newRow("the last links the first")
        << QByteArray("pilvaro_library(hostsim_c SOURCES C.cpp DEPENDS hostsim_a)\n")
        << "hostsim_a -> hostsim_b -> hostsim_c -> hostsim_a";
    QTest::newRow("a library links itself")
        << QByteArray("pilvaro_library(hostsim_c SOURCES C.cpp DEPENDS hostsim_c)\n") << "hostsim_c -> hostsim_c";
    QTest::newRow("through a list")
        << QByteArray("set(first a)\nlist(TRANSFORM first PREPEND hostsim_ OUTPUT_VARIABLE back)\n"
                      "pilvaro_library(hostsim_c SOURCES C.cpp DEPENDS ${back})\n")
        << "hostsim_a -> hostsim_b -> hostsim_c -> hostsim_a";
    QTest::newRow("through target_link_libraries in a loop")
        << QByteArray("pilvaro_library(hostsim_c SOURCES C.cpp)\nforeach(part IN ITEMS a)\n"
                      "  target_link_libraries(hostsim_c PRIVATE hostsim_${part})\nendforeach()\n")
        << "hostsim_a -> hostsim_b -> hostsim_c -> hostsim_a";
    QTest::newRow("a program in the cycle")
        << QByteArray("pilvaro_library(hostsim_c SOURCES C.cpp DEPENDS Qt6::Core)\n"
                      "add_executable(tool main.cpp)\ntarget_link_libraries(tool PRIVATE hostsim_a)\n"
                      "target_link_libraries(hostsim_c PUBLIC tool)\n")
        << "hostsim_a -> hostsim_b -> hostsim_c -> tool -> hostsim_a";
}

void tst_CheckLayering::cycles()
{
    QFETCH(QByteArray, lastLinks);
    QFETCH(QString, cycle);
    QTemporaryDir tree;
    write(tree, QStringLiteral("hostsim/a/CMakeLists.txt"), "pilvaro_library(hostsim_a SOURCES A.cpp DEPENDS hostsim_b)\n");
    plant(tree, QStringLiteral("hostsim/a/A.cpp"), QStringLiteral("hostsim/b/B.h"));
    write(tree, QStringLiteral("hostsim/b/CMakeLists.txt"), "pilvaro_library(hostsim_b SOURCES B.cpp DEPENDS hostsim_c)\n");
    plant(tree, QStringLiteral("hostsim/b/B.h"), QStringLiteral("hostsim/c/C.h"));
    write(tree, QStringLiteral("hostsim/c/CMakeLists.txt"), lastLinks);
    plant(tree, QStringLiteral("hostsim/c/C.h"), QStringLiteral("<QString>"));

    const Run run = check(tree);
    if (cycle.isEmpty()) {
        QCOMPARE(run.output, QString());
        QCOMPARE(run.exitCode, 0);
    } else {
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(QStringLiteral("links in a cycle: ") + cycle), qPrintable(run.output));
    }
}

QTEST_GUILESS_MAIN(tst_CheckLayering)
#include "tst_CheckLayering.moc"
