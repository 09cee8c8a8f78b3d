/*
 * Copies a small fixture tree into a temporary directory, configures it with CMake and Ninja,
 * builds it and runs the layering check on the build; the untouched tree must pass silently with
 * exit code 0. initTestCase then appends every entry of crossings to its file at once, rebuilds
 * and runs the check again, keeping that single result in m_planted. Each data row of plantings
 * then looks for its own complaint as a line of that one output. The rebuild must still succeed,
 * so every crossing is code the compiler accepts, and the check must find it from what was built.
 */
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The layering check over a small tree laid out as the project's (fixtures/tree), built
// with the project's own CMake helpers: first as it is, then with every crossing below
// planted at once, each in a spelling of its own that the compiler accepts and in a place
// of its own, so that the check must name each.
class tst_CheckLayering : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void plantings_data();
    void plantings();

private:
    // The outcome of one process: its exit code, or -1 when it timed out or did not exit normally,
    // and its output.
    struct Run
    {
        int exitCode = -1;
        QString output;
    };
    static Run run(const QString &program, const QStringList &arguments);
    // Rebuilds the configured tree in m_build, both before and after planting.
    Run build() const { return run(QStringLiteral(CMAKE_COMMAND), {QStringLiteral("--build"), m_build}); }
    // The checker is given only the build directory, not the source tree.
    Run check() const { return run(QStringLiteral(CHECKLAYERING), {m_build}); }
    void copyTree();
    void plant();

    // Holds both the copied tree and the build.
    QTemporaryDir m_dir;
    QString m_source;
    QString m_build;
    // The check's run after planting, read by every row of plantings.
    Run m_planted;
};

namespace {

// One crossing: its row name, the file it is appended to, the text appended, and the exact line
// the check must print for it.
struct Planting
{
    const char *name;
    const char *file; // in the tree
    const char *text; // added at its end
    const char *complaint;
};

// Includes, read from the headers each object was compiled with, then links, read from
// CMake's target graph.
const Planting crossings[] = {
    {"include through a macro, sideways", "indextools/advisor/TIdxMgrWiz1Form.cpp",
     "#define PROFILES \"../../usage/profiles/TNewProf3.h\"\n#include PROFILES\n",
     "indextools/advisor/TIdxMgrWiz1Form.cpp (indextools_advisor): a tool folder includes another tool folder: "
     "usage/profiles/TNewProf3.h (usage_profiles)"},
    {"include through a macro, into programs", "clientshell/ToolContext.cpp",
     "#define PROGRAM \"../programs/database/DatabaseProgram.h\"\n#include PROGRAM\n",
     "clientshell/ToolContext.cpp (clientshell): includes a higher floor: "
     "programs/database/DatabaseProgram.h (programs_database)"},
    {"include behind a comment", "usage/profiles/TNewProf3.cpp",
     "#include /*c*/ \"../../indextools/advisor/TIdxMgrWiz1Form.h\"\n",
     "usage/profiles/TNewProf3.cpp (usage_profiles): a tool folder includes another tool folder: "
     "indextools/advisor/TIdxMgrWiz1Form.h (indextools_advisor)"},
    {"include over a line continuation", "explain/ui/PlanView.cpp",
     "#include \\\n\"../../usage/profiles/TNewProf3.h\"\n",
     "explain/ui/PlanView.cpp (explain_ui): a tool folder includes another tool folder: "
     "usage/profiles/TNewProf3.h (usage_profiles)"},
    {"include forced through another library's root", "explain/model/CMakeLists.txt",
     "target_include_directories(explain_model PRIVATE ${CMAKE_BINARY_DIR}/roots/indextools_advisor)\n"
     "target_compile_options(explain_model PRIVATE \"SHELL:-include indextools/advisor/TIdxMgrWiz1Form.h\")\n",
     "explain/model/TSqlPlan.cpp (explain_model): a tool folder includes another tool folder: "
     "indextools/advisor/TIdxMgrWiz1Form.h (indextools_advisor)"},
    {"relative include up the explain chain", "explain/build/PlanBuilder.cpp", "#include \"../ui/PlanView.h\"\n",
     "explain/build/PlanBuilder.cpp (explain_build): includes a library it does not link: "
     "explain/ui/PlanView.h (explain_ui)"},
    {"relative include up the simulator chain", "hostsim/sql/SqlRunner.cpp", "#include \"../server/HostContext.h\"\n",
     "hostsim/sql/SqlRunner.cpp (hostsim_sql): includes a library it does not link: "
     "hostsim/server/HostContext.h (hostsim_server)"},
    {"relative include from the simulator's core into a feature", "hostsim/server/HostContext.cpp",
     "#include \"../usage/UsageFeature.h\"\n",
     "hostsim/server/HostContext.cpp (hostsim_server): a simulator core folder includes a feature folder: "
     "hostsim/usage/UsageFeature.h (hostsim_usage)"},
    {"relative include from a client into the simulator", "usage/profiles/TNewProf3.cpp",
     "#include \"../../hostsim/server/HostContext.h\"\n",
     "usage/profiles/TNewProf3.cpp (usage_profiles): program code includes the simulator: "
     "hostsim/server/HostContext.h (hostsim_server)"},
    {"relative include into a library it links", "programs/database/DatabaseProgram.cpp",
     "#include \"../../explain/model/TSqlPlan.h\"\n",
     "programs/database/DatabaseProgram.cpp (programs_database): includes another library's header beside its "
     "include root: explain/model/TSqlPlan.h (explain_model)"},
    {"sideways link from a parent CMakeLists.txt", "usage/CMakeLists.txt",
     "target_link_libraries(usage_profiles PUBLIC indextools_advisor)\n",
     "usage_profiles (usage/profiles/): a tool folder links another tool folder: indextools_advisor"},
    {"sideways link through a generator expression", "explain/ui/CMakeLists.txt",
     "target_link_libraries(explain_ui PUBLIC $<BUILD_INTERFACE:usage_profiles>)\n",
     "explain_ui (explain/ui/): a tool folder links another tool folder: usage_profiles"},
    {"upward link", "clientshell/CMakeLists.txt", "target_link_libraries(clientshell PRIVATE programs_database)\n",
     "clientshell (clientshell/): links a higher floor: programs_database"},
    {"link from the simulator into a client", "hostsim/usage/CMakeLists.txt",
     "target_link_libraries(hostsim_usage PUBLIC hostaccess)\n",
     "hostsim_usage (hostsim/usage/): the simulator links program code: hostaccess"},
    {"stale link", "hostsim/usage/CMakeLists.txt", "target_link_libraries(hostsim_usage PUBLIC hostsim_sql)\n",
     "hostsim_usage (hostsim/usage/): links a library whose headers none of its files reaches: hostsim_sql"},
    {"link cycle in the simulator, from its parent CMakeLists.txt", "hostsim/CMakeLists.txt",
     "target_link_libraries(hostsim_jobs PUBLIC hostsim_sql)\n",
     "hostsim_jobs (hostsim/jobs/): links in a cycle: hostsim_jobs -> hostsim_sql -> hostsim_jobs"},
};

} // namespace

tst_CheckLayering::Run tst_CheckLayering::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Merging the channels lets output hold stdout and stderr together, in the order they were
    // written.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Waits at most two minutes; a hung tool yields -1 and a note instead of blocking the run.
    if (!process.waitForFinished(120000))
        return {-1, program + QStringLiteral(" did not finish: ") + process.errorString()};
    // A crash yields -1, so it never reads as a success.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll())};
}

void tst_CheckLayering::copyTree()
{
    // SRCDIR is joined to the literal at compile time; the fixture lies under the test's source
    // folder.
    const QDir fixture(QStringLiteral(SRCDIR "/fixtures/tree"));
    QDirIterator files(fixture.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        // Keeps each file's path relative to the fixture root and creates its folders before
        // copying.
        const QString to = m_source + u'/' + fixture.relativeFilePath(files.next());
        QVERIFY(QDir().mkpath(QFileInfo(to).absolutePath()));
        QVERIFY(QFile::copy(files.filePath(), to));
    }
}

void tst_CheckLayering::plant()
{
    for (const Planting &planting : crossings) {
        // Two files take two plantings each; appending keeps both texts and the file's own
        // content.
        QFile file(m_source + u'/' + QLatin1String(planting.file));
        QVERIFY2(file.open(QIODevice::Append), planting.file);
        file.write(planting.text);
    }
}

void tst_CheckLayering::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The tree and its build sit side by side in the one temporary directory.
    m_source = m_dir.filePath(QStringLiteral("tree"));
    m_build = m_dir.filePath(QStringLiteral("build"));
    copyTree();
    // The tools, the compiler and the project's CMake helpers arrive as compile-time macros; Ninja
    // is named so build() drives a known generator.
    const Run configured = run(QStringLiteral(CMAKE_COMMAND),
                               {QStringLiteral("-S"), m_source, QStringLiteral("-B"), m_build, QStringLiteral("-G"),
                                QStringLiteral("Ninja"), QStringLiteral("-DCMAKE_MAKE_PROGRAM=" CMAKE_MAKE_PROGRAM),
                                QStringLiteral("-DCMAKE_CXX_COMPILER=" CMAKE_CXX_COMPILER),
                                QStringLiteral("-DPILVARO_CMAKE=" PILVARO_CMAKE)});
    QVERIFY2(configured.exitCode == 0, qPrintable(configured.output));
    Run built = build();
    QVERIFY2(built.exitCode == 0, qPrintable(built.output));

    // The tree as it is laid out crosses nothing.
    const Run clean = check();
    // Output is compared before the exit code, so a failure shows what the check printed.
    QCOMPARE(clean.output, QString());
    QCOMPARE(clean.exitCode, 0);

    // Every crossing is planted at once, so one check run must report them all.
    plant();
    built = build();
    QVERIFY2(built.exitCode == 0, qPrintable(built.output));
    m_planted = check();
    // Exit code 1 means crossings were found; each row of plantings checks its own line.
    QCOMPARE(m_planted.exitCode, 1);
}

void tst_CheckLayering::plantings_data()
{
    QTest::addColumn<QString>("complaint");
    // One row per planting, named after it.
    for (const Planting &planting : crossings)
        QTest::newRow(planting.name) << QString::fromUtf8(planting.complaint);
}

void tst_CheckLayering::plantings()
{
    QFETCH(QString, complaint);
    // The complaint must match a whole output line; text merely contained in a longer line does
    // not count.
    QVERIFY2(m_planted.output.split(u'\n').contains(complaint), qPrintable(m_planted.output));
}

QTEST_GUILESS_MAIN(tst_CheckLayering)
#include "tst_CheckLayering.moc"
