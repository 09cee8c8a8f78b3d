#pragma once

#include <QObject>
#include <QString>

class QSoundEffect;

// The analysis's invisible media player: plays a wave file when asked, and stays
// quiet where the file cannot be read or the machine has no audio output.
class SoundPlayer : public QObject
{
    Q_OBJECT

public:
    explicit SoundPlayer(QObject *parent = nullptr);

    QString FileName;

    // Starts the sound, which plays to its end on its own; false when nothing can be
    // heard (no such file, no audio output).
    bool Play();

private:
    QSoundEffect *m_effect = nullptr;
};
