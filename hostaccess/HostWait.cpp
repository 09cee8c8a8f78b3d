/*
 * Waits for a host worker behind a modal wait. When the wait outlasts the offer delay, it offers
 * to abort the connection, in the caller's progress box or in one made on demand. The offer is
 * withdrawn once the worker is done.
 */
#include "hostaccess/HostWait.h"

#include "hostaccess/TBsComm.h"
#include "hostaccess/forms/TProgressForm.h"
#include "platform/Application.h"

#include <QApplication>
#include <QPointer>

#include <atomic>
#include <memory>

namespace {

// Shared by every wait and read when a wait arms its offer; a value of 0 or less passed to
// setOfferAfter falls back to the default.
std::atomic<int> offerAfter{HostWait::OfferAfterMs};

// The service has no one to offer anything to.
bool canOffer()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) && !Application::isService();
}

} // namespace

void HostWait::setOfferAfter(int milliseconds)
{
    offerAfter = milliseconds > 0 ? milliseconds : OfferAfterMs;
}

QString HostWait::waitingText(const TBsComm &connection)
{
    return QStringLiteral("Waiting for %1 (address %2, port %3) to answer.")
        .arg(connection.SystemName(), connection.ipAddress(), connection.port());
}

void HostWait::run(QThread &worker, TBsComm *connection, QWidget *parent, TProgressForm *progress,
                   InputFilter::Variant variant, ModalWait::Pumping pumping)
{
    ModalWait wait(variant, pumping);
    // Guarded, since the window or the caller's box may close during the wait; a closed box makes
    // the lambda create one of its own.
    const QPointer<QWidget> owner = parent ? parent->window() : QApplication::activeWindow();
    QPointer<TProgressForm> box = progress;
    std::unique_ptr<TProgressForm> ownBox;
    if (connection && canOffer()) {
        wait.whenLasting(offerAfter, [&] {
            if (!box) {
                ownBox = std::make_unique<TProgressForm>(owner);
                ownBox->setWindowTitle(Application::title());
                box = ownBox.get();
            }
            box->offerDisconnect(waitingText(*connection), [connection] { connection->abort(); });
            wait.allow(box);
            box->show();
        });
    }
    wait.exec(worker);
    if (box)
        box->withdrawOffer();
}
