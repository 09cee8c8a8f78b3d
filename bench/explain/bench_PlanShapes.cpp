// Builds, lays out and draws plans from message streams of the shapes a damaged or
// hostile host can send in great numbers, one shape at a time, and prints the time each
// takes and a digest of the plan built (every step with its fields, in order) and of
// what was drawn, so that two versions of the builder can be compared. Each shape must
// build, and draw, in time near-linear in its length.
//
// bench_PlanShapes <shape> <messages> [draw]; shape is one of: tempfiles (temporary
// files that no message reads), parallel (parallel steps that apply to no step),
// parallel1 (the same, all for one file), parallelscans (scans each followed by a
// parallel step for another file), parallelmatch (scans and parallel steps of a few
// files, most of which apply), scans (scans that no message joins, united at the end),
// nest (temporary files each taking over the join before them, nesting the joins),
// nest2 (the same, each join also joining an index access, so the nest grows downwards).

#include "bench/common/Offscreen.h"
#include "explain/build/PlanBuilder.h"
#include "explain/model/TSqlPlan.h"
#include "explain/ui/PlanView.h"
#include "explain/ui/TPlanImage.h"
#include "tests/explain/PlanDump.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QGraphicsItem>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <cstdio>

namespace {
QStringList stream(const QString &shape, int count)
{
    QStringList messages;
    if (shape == QLatin1String("tempfiles")) {
        for (int i = 0; i < count; ++i)
            messages << QStringLiteral("CPI4324:)T%1:)QTEMP:)T%1:):)0:)1").arg(i);
    } else if (shape == QLatin1String("parallel")) {
        for (int i = 0; i < count; ++i)
            messages << QStringLiteral("CPI4330:)Z%1:)LIBA:)Z%1:):):)2:)Z%1:)LIBA:)Z%1:)TABLE").arg(i);
    } else if (shape == QLatin1String("scans")) {
        for (int i = 0; i < count; ++i)
            messages << QStringLiteral("CPI4329:)A%1:)LIBA:)A%1:):):):)A%1:)LIBA:)A%1").arg(i);
    } else if (shape == QLatin1String("parallel1")) {
        for (int i = 0; i < count; ++i)
            messages << QStringLiteral("CPI4330:)Z:)LIBA:)Z:):):)2:)Z:)LIBA:)Z:)TABLE");
    } else if (shape == QLatin1String("parallelscans")) {
        for (int i = 0; i < count / 2; ++i)
            messages << QStringLiteral("CPI4329:)A%1:)LIBA:)A%1:):):):)A%1:)LIBA:)A%1").arg(i)
                     << QStringLiteral("CPI4330:)Z%1:)LIBA:)Z%1:):):)2:)Z%1:)LIBA:)Z%1:)TABLE").arg(i);
    } else if (shape == QLatin1String("parallelmatch")) {
        for (int i = 0; i < count / 2; ++i)
            messages << QStringLiteral("CPI4329:)A%1:)LIBA:)A%1:):):):)A%1:)LIBA:)A%1").arg(i % 50)
                     << QStringLiteral("CPI4330:)A%1:)LIBA:)A%1:):):)2:)A%1:)LIBA:)A%1:)TABLE").arg(i % 70);
    } else if (shape == QLatin1String("nest")) {
        messages << QStringLiteral("CPI4329:)A:)LIBA:)A:):):):)A:)LIBA:)A");
        for (int i = 0; i < count / 2; ++i)
            messages << QStringLiteral("CPI4324:)TMP:)QTEMP:)TMP:):)0:)1")
                     << QStringLiteral("CPI4327:)*N:)QTEMP:)TMP:):):):)TMP:)QTEMP:)TMP");
        messages << QStringLiteral("CPI4329:)B:)LIBA:)B:):):):)B:)LIBA:)B");
    } else if (shape == QLatin1String("nest2")) {
        messages << QStringLiteral("CPI4329:)A:)LIBA:)A:):):):)A:)LIBA:)A");
        for (int i = 0; i < count / 3; ++i)
            messages << QStringLiteral("CPI4324:)TMP:)QTEMP:)TMP:):)0:)1")
                     << QStringLiteral("CPI4327:)*N:)QTEMP:)TMP:):):):)TMP:)QTEMP:)TMP")
                     << QStringLiteral("CPI4326:)B%1:)LIBA:)B%1:)IX%1:)LIBA:)IX%1:):):):):)2:)*NO:):):):):)K").arg(i);
    }
    return messages;
}

QByteArray digest(const QString &text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
}

// Every item of the scene in order with its kind, place and extent.
QString sceneText(const PlanView &view)
{
    QString text;
    for (QGraphicsItem *item : view.scene()->items(Qt::AscendingOrder)) {
        const QRectF box = item->sceneBoundingRect();
        text += QStringLiteral("%1 %2 %3 %4 %5\n").arg(item->type()).arg(box.x()).arg(box.y())
                    .arg(box.width()).arg(box.height());
    }
    return text;
}
} // namespace

int main(int argc, char *argv[])
{
    useOffscreenByDefault();
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s tempfiles|parallel|parallel1|parallelscans|parallelmatch|scans|nest|nest2 <messages> [draw]\n", argv[0]);
        return 2;
    }
    const QString shape = QString::fromLatin1(argv[1]);
    const QStringList messages = stream(shape, QByteArray(argv[2]).toInt());
    PlanContext context;
    context.statement = QStringLiteral("SELECT * FROM LIBA/A");
    int boxes = 0;
    context.showBox = [&boxes](const QString &) { ++boxes; };
    QElapsedTimer timer;
    timer.start();
    PlanBuilder builder(context);
    const std::unique_ptr<TSqlPlan> plan = builder.BuildPlan(messages);
    const double built = timer.nsecsElapsed() / 1e9;
    std::printf("%s, %lld messages: built in %.3f s, %d boxes, plan %s\n", argv[1],
                qlonglong(messages.size()), built, boxes,
                !shape.startsWith(QLatin1String("nest")) || messages.size() <= 10002 ? digest(PlanDump::dump(plan.get())).constData() : "(not taken)");
    if (argc < 4)
        return 0;
    PlanView view;
    view.resize(1200, 800);
    view.show();
    timer.restart();
    view.ShowPlan(plan.get(), QStringLiteral("1-3 minutes"), messages, true);
    const double shown = timer.nsecsElapsed() / 1e9;
    if (qEnvironmentVariableIsSet("PLANSHAPES_EVENTS")) {
        QCoreApplication::processEvents();
        std::printf("events after %.3f s\n", timer.nsecsElapsed() / 1e9);
    }
    // The first paint, then the pictures at the middle and at the end of the drawing.
    QByteArray painting;
    double painted = 0;
    for (const double at : {0.0, 0.5, 1.0}) {
        view.horizontalScrollBar()->setValue(int(view.horizontalScrollBar()->maximum() * at));
        view.verticalScrollBar()->setValue(int(view.verticalScrollBar()->maximum() * at));
        QImage image(view.viewport()->size(), QImage::Format_ARGB32);
        QPainter painter(&image);
        view.viewport()->render(&painter);
        painter.end();
        if (at == 0.0)
            painted = timer.nsecsElapsed() / 1e9;
        if (qEnvironmentVariableIsSet("PLANSHAPES_EVENTS"))
            std::printf("paint at %.1f after %.3f s\n", at, timer.nsecsElapsed() / 1e9);
        if (qEnvironmentVariableIsSet("PLANSHAPES_IMAGES"))
            image.save(QStringLiteral("/tmp/planshape_%1.png").arg(at));
        painting += QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
    }
    const double all = timer.nsecsElapsed() / 1e9;
    std::printf("drawn in %.3f s, first paint after %.3f s, three paints after %.3f s; scene %s, paint %s\n",
                shown, painted, all, digest(sceneText(view)).constData(),
                QCryptographicHash::hash(painting, QCryptographicHash::Sha1).toHex().left(16).constData());
    return 0;
}
