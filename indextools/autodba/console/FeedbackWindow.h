#pragma once

#include "indextools/autodba/console/FeedbackFindings.h"

#include <QDialog>
#include <QList>

class QLabel;

// The frame both feedback windows share: modal, one row of a 32 by 32 state picture
// and a word-wrapped sentence per finding, and OK.
class FeedbackWindow : public QDialog
{
    Q_OBJECT

public:
    // The state pictures: in favour, against, doubtful.
    static QPixmap picture(FeedbackFindings::Picture picture);
    // The picture a row shows, for tests.
    int pictureOf(int row) const;

protected:
    FeedbackWindow(const QString &caption, const QStringList &rowNames, QWidget *parent);
    void showFindings(const QList<FeedbackFindings::Finding> &findings);

    QList<QLabel *> m_images;
    QList<QLabel *> m_labels;
    QList<int> m_pictures;
};
