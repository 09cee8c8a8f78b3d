#pragma once

#include <QByteArray>
#include <QString>

class TBsComm;
class TBsDescriptor;

// YKSEMWAIT's action form on a connection: OPTION (3 delete, 4 post), LISTCOUNT and
// LIST (the records, see SemaphoreRecords), waiting behind the input filter. The
// host's errors are shown by the call's error box.
namespace SemaphoreCall {

// The parameters, in their order. LIST goes as a text of one character per byte, so
// that every byte travels as it is (a byte array would end at its first zero byte).
void define(TBsDescriptor &parms, qint32 &option, qint32 &count, QString &list);
// False when the call failed or could not be made.
bool run(TBsComm *system, const QString &library, qint32 option, qint32 count, const QByteArray &list);

} // namespace SemaphoreCall
