/*
 * Chooses the job action dialog by the number of selected rows, runs it modally, and refreshes the
 * detector only when the dialog was accepted.
 */
#include "monitor/locks/JobActions.h"

#include "monitor/locks/TEndMultiselect.h"
#include "monitor/locks/TSelectConfirmForm.h"
#include "monitor/locks/WaitDetector.h"
#include "platform/Dialogs.h"

#include <memory>

namespace JobActions {

void run(WaitDetector &detector, const QString &action)
{
    std::unique_ptr<QDialog> dialog;
    // More than one selected row gets the multi dialog, while one row or none gets the one-row
    // dialog; the unique_ptr deletes the dialog when run returns.
    if (detector.selectedRows().size() > 1)
        dialog = std::make_unique<TEndMultiselect>(&detector, action);
    else
        dialog = std::make_unique<TSelectConfirmForm>(&detector, action, detector.grid(), detector.connection());
    if (Dialogs::execModal(dialog.get()) == QDialog::Accepted)
        detector.RefreshClick();
}

} // namespace JobActions
