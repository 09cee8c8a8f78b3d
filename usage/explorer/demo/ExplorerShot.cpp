// database-demo-explorer: the database explorer on the demo host without a person at
// the keyboard. It signs on to the configured system as the demo user (password from
// PILVARO_DEMO_PASSWORD, never stored), opens the explorer on the sample library's
// order lines with their fields shown, saves a picture of the window and ends.
//
//   database-demo-explorer SYSTEM USER SCREENSHOT.png

#include "clientshell/widgets/TMSTreeNode.h"
#include "clientshell/widgets/TMSTreeView.h"
#include "hostaccess/TBsSysList.h"
#include "platform/Dialogs.h"
#include "usage/explorer/TDBIAForm.h"

#include <QApplication>
#include <QTabBar>

#include <cstdio>

namespace {

Dialogs::Button reportBox(const Dialogs::Box &box)
{
    std::fprintf(stderr, "database-demo-explorer: %s\n", qPrintable(box.text));
    return Dialogs::Ok;
}

// The child of `parent` with this caption, expanded so that its own children show.
QTreeWidgetItem *open(QTreeWidgetItem *parent, const QString &caption)
{
    parent->setExpanded(true);
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == caption)
            return parent->child(i);
    }
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: database-demo-explorer SYSTEM USER SCREENSHOT.png\n");
        return 2;
    }
    Dialogs::setResponder(reportBox);
    const QString password = qEnvironmentVariable("PILVARO_DEMO_PASSWORD");
    TBsSysList systems;
    if (password.isEmpty()
        || !systems.connectSystem(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), password)) {
        std::fprintf(stderr, "database-demo-explorer: cannot sign on to %s\n", argv[1]);
        return 1;
    }
    TDBIAForm explorer(nullptr, systems.ActSystem());
    explorer.resize(1100, 560);
    explorer.show();
    auto *tree = explorer.findChild<TMSTreeView *>(QStringLiteral("DbaTree"));
    QTreeWidgetItem *node = tree->topLevelItem(0);
    for (const char *caption : {"Libraries", "SAMPLE", "Physical files", "ORDERLINE"}) {
        if (node)
            node = open(node, QString::fromLatin1(caption));
    }
    if (!node) {
        std::fprintf(stderr, "database-demo-explorer: the sample library's ORDERLINE file is missing\n");
        return 1;
    }
    if (QTreeWidgetItem *fields = open(node, QStringLiteral("Fields")))
        fields->setExpanded(true);
    explorer.findChild<QTabBar *>(QStringLiteral("InfoTab"))->setCurrentIndex(TDBIAForm::FieldsTab);
    tree->setSelected(TMSTreeView::node(node));
    const bool saved = explorer.grab().save(QString::fromLocal8Bit(argv[3]), "PNG");
    return saved ? 0 : 1;
}
