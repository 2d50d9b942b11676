/*
 * Moves one receipt between the stored list, the work copy in DM_DELIVERY and the editor fields,
 * and posts it. Creating or opening a document sets header, current_receipt_id, receipt_is_new and
 * stored_conducted together, and the other slots act on that document. Line deletions go to the
 * data module at once, whereas typed header fields are handed over only by btn_SaveClick. A
 * successful save or a cancel returns to the list panel.
 */
#include "backroom/U_FM_DELIVERY.h"

#include "backroom/U_FM_ADD_ITEM.h"
#include "backroom/U_FM_SELECT_ITEM.h"
#include "core/base/SessionState.h"
#include "core/base/U_MULTILANG.h"
#include "core/base/kumbrexLogs.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QStandardItemModel>

namespace {

QString caption(int entry)
{
    return dictionary_caption(4, entry, QString());
}

// A null total gives an empty field rather than 0. Other values use the shortest exact form, so
// 12.50 shows as 12.5.
QString total_text(const QVariant &total)
{
    return total.isNull() ? QString() : QString::number(total.toDouble(), 'g', QLocale::FloatingPointShortest);
}

}

void TFM_DELIVERY::reread_work()
{
    // The lines follow current_receipt_id, so a caller that switches documents must set it before
    // coming here.
    DM_DELIVERY->set_lines_document(current_receipt_id);
    DM_DELIVERY->reread(TDM_DELIVERY::TList::Documents);
}

void TFM_DELIVERY::show_total(const QVariant &total)
{
    e_Total->setText(total_text(total));
}

void TFM_DELIVERY::initCreate()
{
    tdp_dt->setDateTime(QDateTime::currentDateTime());
    for (QLineEdit *each : {e_idout, e_idlink, e_Total, e_Note})
        each->clear();
    // A fresh header drops the references of the document edited before; only the employee is
    // preset. The names are shown afterwards so that the fields match the new ids.
    header = TDM_DELIVERY::THeader();
    header.employeeid = current_emp_id;
    show_header_names();
    current_receipt_id = DM_DELIVERY->init_create();
    receipt_is_new = true;
    stored_conducted = false;
    reread_work();
}

void TFM_DELIVERY::btn_CreateClick()
{
    try {
        initCreate();
        show_editor(true);
    } catch (const std::exception &error) {
        report_error(error);
    }
}

void TFM_DELIVERY::btn_OpenClick()
{
    const int row = dbg_d_receipt->currentRow();
    if (row < 0)
        return;
    try {
        const TDM_DELIVERY::TStoredDocument document = DM_DELIVERY->document_at(row);
        header = document.header;
        tdp_dt->setDateTime(header.dt);
        e_idout->setText(header.idout);
        e_idlink->setText(header.idlink);
        // An empty total is passed as a null value, because an empty string would convert to 0 and
        // show as "0".
        e_Total->setText(total_text(header.total.isEmpty() ? QVariant() : QVariant(header.total)));
        e_Note->setText(header.note);
        cb_conduct->setChecked(document.conducted);
        show_header_names();
        current_receipt_id = document.id;
        DM_DELIVERY->open_document(document.id);
        receipt_is_new = false;
        // Kept apart from the check box, which the user may change: posting needs both the stored
        // state and the wanted one.
        stored_conducted = document.conducted;
        reread_work();
        show_editor(true);
    } catch (const std::exception &error) {
        report_error(error);
    }
}

void TFM_DELIVERY::btn_DelDocClick()
{
    const int row = dbg_d_receipt->currentRow();
    if (row < 0)
        return;
    try {
        const TDM_DELIVERY::TStoredDocument document = DM_DELIVERY->document_at(row);
        // A conducted document takes two confirmations, any other just the second; the first
        // refusal ends the deletion.
        if ((document.conducted && !show_message(caption(47), "dlg")) || !show_message(caption(48), "dlg"))
            return;
        DM_DELIVERY->open_document(document.id);
        QString message;
        if (DM_DELIVERY->post_receipt_document("delete", document.id, false, false, document.conducted, &message)
            != TDM_DELIVERY::TPostResult::Saved)
            show_message(message);
        DM_DELIVERY->reread(TDM_DELIVERY::TList::Documents);
    } catch (const std::exception &error) {
        report_error(error);
    }
}

void TFM_DELIVERY::pick_reference(const TReference &reference)
{
    pick_reference_row(DM_DELIVERY->list(reference.list), caption(reference.title), header.*reference.id);
    show_header_names();
}

void TFM_DELIVERY::btn_SaveClick()
{
    // Warehouse, organisation and client are required, while the fourth reference may stay empty.
    // The first empty one gets the focus and nothing is sent.
    for (const TReference &reference : references.mid(0, 3))
        if (reference.field->text().isEmpty()) {
            reference.field->setFocus();
            return;
        }
    if (header.employeeid == -1)
        return;
    try {
        reread_work();
        // The typed values go into a copy, so header itself stays unchanged if the save fails.
        TDM_DELIVERY::THeader edited = header;
        edited.idout = e_idout->text();
        edited.idlink = e_idlink->text();
        edited.dt = tdp_dt->dateTime();
        edited.note = e_Note->text();
        edited.total = e_Total->text();
        DM_DELIVERY->update_header(current_receipt_id, edited);
        QString message;
        const TDM_DELIVERY::TPostResult result = DM_DELIVERY->post_receipt_document(
            "save", current_receipt_id, receipt_is_new, cb_conduct->isChecked(), stored_conducted, &message);
        reread_work();
        // A save that failed keeps the editor and its work copy, so nothing typed is lost.
        if (result != TDM_DELIVERY::TPostResult::Saved) {
            show_message(message);
            return;
        }
        show_editor(false);
    } catch (const std::exception &error) {
        report_error(error);
    }
}

void TFM_DELIVERY::btn_CancelClick()
{
    try {
        // The question comes only when there are unsent changes, and declining it keeps the editor
        // open with its work copy.
        if (DM_DELIVERY->has_unsent_changes(current_receipt_id)) {
            if (!show_message(caption(44), "dlg"))
                return;
            DM_DELIVERY->clear_work();
        }
        reread_work();
    } catch (const std::exception &error) {
        report_error(error);
    }
    show_editor(false);
    receipt_is_new = true;
    refresh_receipt_data();
}

void TFM_DELIVERY::dbg_t_receiptClick()
{
    const int row = dbg_t_receipt->currentRow();
    if (row < 0)
        return;
    const TDM_DELIVERY::TLine line = DM_DELIVERY->line_at(row);
    // The line's own id makes this an edit, where itemClick passes 0 for a new line. Without a
    // returned total the shown one stays.
    if (const std::optional<QVariant> total = edit_receipt_line(line.id, current_receipt_id, line.itemid, line.price,
                                                                 line.unit_id, line.quantity))
        show_total(*total);
}

void TFM_DELIVERY::btn_DelItemClick()
{
    const int row = dbg_t_receipt->currentRow();
    // The row is checked first, so no question appears when there is no line to delete.
    if (row < 0 || !show_message(caption(49), "dlg"))
        return;
    try {
        show_total(DM_DELIVERY->delete_line(current_receipt_id, DM_DELIVERY->line_at(row).id));
        reread_work();
    } catch (const std::exception &error) {
        report_error(error);
    }
}

void TFM_DELIVERY::btn_DelAllClick()
{
    if (!show_message(caption(46), "dlg"))
        return;
    try {
        DM_DELIVERY->delete_all(current_receipt_id);
        e_Total->clear();
        reread_work();
    } catch (const std::exception &error) {
        report_error(error);
    }
}
