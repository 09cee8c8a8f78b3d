#pragma once

#include <QTimeEdit>

// A time editor of the frame editor into which a time can be typed: a click puts the
// cursor into one of its parts (hours, minutes, seconds, AM/PM), and the part is then
// selected, so that the digits typed replace it rather than being refused beside it.
class FrameTimeEdit : public QTimeEdit
{
    Q_OBJECT

public:
    explicit FrameTimeEdit(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectPartAtCursor();
};
