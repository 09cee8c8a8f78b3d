/*
 * Lays out the server error box by hand in fixed pixel positions, with the label 480 pixels wide.
 * Each SetLabelText sizes the label to its wrapped text, moves Cancel and Details below it aligned
 * to its right edge, and then sets the box height to fit.
 */
#include "hostaccess/forms/TShowException.h"

#include <QLabel>
#include <QPushButton>

namespace {
constexpr int labelLeft = 8;
constexpr int labelTop = 8;
constexpr int labelWidth = 480;
constexpr int buttonGap = 16;
constexpr int bottomMargin = 45;
constexpr int buttonWidth = 75;
constexpr int buttonHeight = 25;
} // namespace

TShowException::TShowException(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Error occurred on the server"));
    setSizeGripEnabled(true);
    resize(506, 101);

    FirstLevelText = new QLabel(this);
    FirstLevelText->setObjectName(QStringLiteral("FirstLevelText"));
    FirstLevelText->setWordWrap(true);
    // Plain text, so the host's text is shown as it stands and is not read as rich text.
    FirstLevelText->setTextFormat(Qt::PlainText);
    FirstLevelText->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Details = new QPushButton(QStringLiteral("Details"), this);
    Details->setObjectName(QStringLiteral("Details"));
    Details->setDefault(true);
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Cancel->setObjectName(QStringLiteral("Cancel"));

    connect(Details, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Places the buttons for an empty label before any text is set.
    SetLabelText(QString());
}

void TShowException::SetLabelText(const QString &text)
{
    FirstLevelText->setText(text);
    // At least 13 pixels, so an empty text still keeps one line. Example: a height of 13 puts the
    // buttons at y 8+13+16 = 37, Cancel at x 413 and Details at x 330, and makes the box 37+25+45
    // = 107 high.
    const int labelHeight = std::max(FirstLevelText->heightForWidth(labelWidth), 13);
    FirstLevelText->setGeometry(labelLeft, labelTop, labelWidth, labelHeight);

    const int buttonsTop = labelTop + labelHeight + buttonGap;
    const int cancelLeft = labelLeft + labelWidth - buttonWidth;
    Cancel->setGeometry(cancelLeft, buttonsTop, buttonWidth, buttonHeight);
    Details->setGeometry(cancelLeft - buttonWidth - 8, buttonsTop, buttonWidth, buttonHeight);
    resize(width(), buttonsTop + buttonHeight + bottomMargin);
}
