/*
 * Builds a progress dialog the user cannot close, with a status label, a 0 to 100 bar and a
 * Disconnect button that stays hidden until offerDisconnect shows it with a one-shot callback.
 * withdrawOffer hides the button again and puts back the status text saved when the offer was
 * made. When an offer's text needs more room the box grows to fit it, but it never shrinks.
 */
#include "hostaccess/forms/TProgressForm.h"

#include <QCloseEvent>
#include <QLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

TProgressForm::TProgressForm(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Loading System Information"));

    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setAlignment(Qt::AlignCenter);
    Status->setWordWrap(true);

    Bar = new QProgressBar(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    Bar->setRange(0, 100);
    Bar->setValue(0);

    Disconnect = new QPushButton(QStringLiteral("Disconnect"), this);
    Disconnect->setObjectName(QStringLiteral("Disconnect"));
    Disconnect->hide();
    // The button is disabled and the callback taken out of m_disconnect before it runs. A second
    // click, or a call back into the form from the callback, then finds nothing to run.
    connect(Disconnect, &QPushButton::clicked, this, [this] {
        Disconnect->setEnabled(false);
        if (auto disconnect = std::exchange(m_disconnect, {}))
            disconnect();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Status);
    layout->addWidget(Bar);
    layout->addWidget(Disconnect, 0, Qt::AlignHCenter);
    setMinimumWidth(320);
}

void TProgressForm::offerDisconnect(const QString &text, std::function<void()> disconnect)
{
    // Saved so that withdrawOffer can put this text back.
    m_statusBeforeOffer = Status->text();
    m_disconnect = std::move(disconnect);
    Status->setText(text);
    Disconnect->setEnabled(true);
    Disconnect->show();
    fitContent();
}

// The box was sized for the status before; a longer text wraps onto lines of its own.
void TProgressForm::fitContent()
{
    // The layout is activated first so the height is computed for the new text at the current
    // width.
    layout()->activate();
    const int height = layout()->totalHeightForWidth(width());
    if (height > this->height())
        resize(width(), height);
}

void TProgressForm::withdrawOffer()
{
    // With no offer showing there is nothing to restore, and the status must not be overwritten
    // with a stale saved text.
    if (Disconnect->isHidden())
        return;
    m_disconnect = {};
    Disconnect->hide();
    Status->setText(m_statusBeforeOffer);
}

// Escape would reject the box: the box stays until its caller removes it.
void TProgressForm::reject()
{
}

void TProgressForm::closeEvent(QCloseEvent *event)
{
    // The window's close button is ignored as well, so only the caller can remove the box.
    event->ignore();
}
