/*
 * Builds the read-only cell-content box: a frameless plain-text memo with a pale green background
 * that fills a stay-on-top dialog, which showText fills with text and sizes to fit.
 */
#include "clientshell/widgets/TEditForm.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// The pale green of the box's memo.
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);

} // namespace

TEditForm::TEditForm(QWidget *parent)
    : QDialog(parent)
    , m_memo(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("EditForm"));
    setWindowTitle(QStringLiteral("Cell content"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setFrameShape(QFrame::NoFrame);
    m_memo->setTabChangesFocus(true);
    QPalette palette = m_memo->palette();
    palette.setColor(QPalette::Base, kMoneyGreen);
    m_memo->setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_memo);
}

void TEditForm::showText(const QString &text, int width)
{
    m_memo->setPlainText(text);
    m_memo->setReadOnly(true);
    // An empty text still counts as one line. For example, 3 lines of height 16 with the default
    // margin of 4 give a height of 3·16+2·4 = 56, and a width below 50 becomes 50.
    const int lines = std::max(1, m_memo->document()->blockCount());
    const int lineHeight = QFontMetrics(m_memo->font()).height();
    resize(std::max(width, 50), lines * lineHeight + 2 * m_memo->document()->documentMargin());
}
