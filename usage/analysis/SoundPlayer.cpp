/*
 * Plays FileName through one QSoundEffect, created on first use and given a new source only when
 * the file changes. It checks first that the file exists and that an audio output is present.
 */
#include "usage/analysis/SoundPlayer.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

SoundPlayer::SoundPlayer(QObject *parent)
    : QObject(parent)
{
}

bool SoundPlayer::Play()
{
    if (!QFileInfo(FileName).isFile() || QMediaDevices::audioOutputs().isEmpty())
        return false;
    if (!m_effect)
        m_effect = new QSoundEffect(this);
    const QUrl source = QUrl::fromLocalFile(FileName);
    if (m_effect->source() != source)
        m_effect->setSource(source);
    m_effect->play();
    return true;
}
