#pragma once

#include <QString>

#include <memory>

class TBsResults;

// The rows of one select on the main window's active system, read behind the modal
// wait; host errors have been shown and callFailed() tells of them.
namespace HostRows {
std::unique_ptr<TBsResults> select(const QString &sql);
}
