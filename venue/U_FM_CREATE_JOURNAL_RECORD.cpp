/*
 * Creates, edits and deletes one booking of the journal in a frameless dialog. It holds two panels
 * for the same record, and table_face() decides which one is shown, filled and read back: pRest
 * lets the user change day, times and table, while pSBeauty keeps the day and times given by the
 * caller. show_journal_record_form sets the plain fields first and then calls
 * init_form_cr_journal, which loads a stored booking when j_id is above 0. The pickers write ids
 * into client_id, employee_id and object_id and only names into the read-only fields, so saving
 * works from the ids. Saving checks the time, the client and the object before it writes.
 */
#include "venue/U_FM_CREATE_JOURNAL_RECORD.h"

#include "core/base/SessionState.h"
#include "core/base/U_MULTILANG.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/mainwin/BookingReminders.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_FM_SELECT_EMPLOYEE.h"
#include "core/touch/U_FM_SELECT_OBJECT.h"
#include "core/touch/WindowPresentation.h"
#include "venue/BookingColors.h"
#include "venue/BookingJournal.h"
#include "venue/U_FM_SELECT_CLIENT.h"
#include "venue/VenueClock.h"

#include <QColorDialog>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

constexpr int dictionary_list = 7;
constexpr int refusal_ms = 5000;

QString record_text(int entry)
{
    return dictionary_caption(dictionary_list, entry, QString());
}

QString caption(int entry, const QString &built_in)
{
    return dictionary_caption(dictionary_list, entry, built_in);
}

// Returns the widget with its own type, so that a member can be created and named in one
// expression of the constructor's initialiser list.
template <class Widget>
Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(name);
    return widget;
}

QLineEdit *read_only_field(const char *name, QWidget *parent)
{
    auto *field = named(new QLineEdit(parent), name);
    field->setReadOnly(true);
    return field;
}

// A field with its picker button on its right.
QWidget *picked_field(QLineEdit *field, QPushButton *button, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    // Without margins the field lines up with the plain widgets in the other rows of the form. The
    // layout also makes the row the parent of field and button, so hiding the row hides both.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field, 1);
    layout->addWidget(button);
    return row;
}

// Joins a day and a time and drops the milliseconds: 18:30:15.400 becomes 18:30:15 on that day.
QDateTime on_day(const QDate &day, const QTime &time)
{
    return QDateTime(day, QTime(time.hour(), time.minute(), time.second()));
}

}

TFM_CREATE_JOURNAL_RECORD::TFM_CREATE_JOURNAL_RECORD(QWidget *parent)
    : QDialog(parent), pRest(named(new QWidget(this), "pRest")), dtpDate(named(new QDateEdit(pRest), "dtpDate")),
      dtpBeg(named(new QTimeEdit(pRest), "dtpBeg")), dtpEnd(named(new QTimeEdit(pRest), "dtpEnd")),
      edtClt(read_only_field("edtClt", pRest)), btnClt(named(new QPushButton("...", pRest), "btnClt")),
      lbTel(named(new QLabel(pRest), "lbTel")), edtObj(read_only_field("edtObj", pRest)),
      btnObj(named(new QPushButton("...", pRest), "btnObj")), edtEmp(read_only_field("edtEmp", pRest)),
      btnEmp(named(new QPushButton("...", pRest), "btnEmp")), pColor(named(new QPushButton(pRest), "pColor")),
      Memo2(named(new QPlainTextEdit(pRest), "Memo2")), pSBeauty(named(new QWidget(this), "pSBeauty")),
      edt_client(read_only_field("edt_client", pSBeauty)),
      btn_client_j_sel(named(new QPushButton("...", pSBeauty), "btn_client_j_sel")),
      row_employee_j(nullptr), edt_employee_j(read_only_field("edt_employee_j", pSBeauty)),
      btn_empolyee_j(named(new QPushButton("...", pSBeauty), "btn_empolyee_j")),
      Panel3(named(new QPushButton(pSBeauty), "Panel3")), Memo1(named(new QPlainTextEdit(pSBeauty), "Memo1")),
      Button1(named(new QPushButton(caption(11, "Очистить"), pSBeauty), "Button1")),
      Label1(named(new QLabel(this), "Label1")), Label2(named(new QLabel(this), "Label2")),
      Label3(named(new QLabel(this), "Label3")),
      btn_save_record(named(new TBigButton(caption(1, "Сохранить"), this), "btn_save_record")),
      btn_close(named(new TBigButton(caption(2, "Закрыть"), this), "btn_close")),
      btn_delete_record(named(new TBigButton(caption(3, "Удалить"), this), "btn_delete_record")),
      color(named(new QColorDialog(this), "color")), record_color(booking_default_color())
{
    setObjectName("FM_CREATE_JOURNAL_RECORD");
    setWindowFlag(Qt::FramelessWindowHint);
    dtpDate->setDisplayFormat("dd.MM.yyyy");
    dtpBeg->setDisplayFormat("hh:mm");
    dtpEnd->setDisplayFormat("hh:mm");

    auto *rest = new QFormLayout(pRest);
    rest->addRow(caption(5, "Дата:"), dtpDate);
    rest->addRow(caption(6, "Время с:"), dtpBeg);
    rest->addRow(caption(7, "Время по:"), dtpEnd);
    rest->addRow(caption(8, "Клиент:"), picked_field(edtClt, btnClt, pRest));
    rest->addRow(caption(12, "Контактный номер:"), lbTel);
    rest->addRow(caption(13, "Стол:"), picked_field(edtObj, btnObj, pRest));
    rest->addRow(caption(9, "Сотрудник:"), picked_field(edtEmp, btnEmp, pRest));
    rest->addRow(caption(10, "Цвет записи:"), pColor);
    rest->addRow(caption(4, "Примечание:"), Memo2);

    auto *beauty = new QFormLayout(pSBeauty);
    beauty->addRow(caption(8, "Клиент:"), picked_field(edt_client, btn_client_j_sel, pSBeauty));
    // The row is kept in a member because init_form_cr_journal shows or hides it as a whole,
    // depending on jtype.
    row_employee_j = picked_field(edt_employee_j, btn_empolyee_j, pSBeauty);
    beauty->addRow(caption(9, "Сотрудник:"), row_employee_j);
    beauty->addRow(caption(10, "Цвет записи:"), Panel3);
    beauty->addRow(caption(4, "Примечание:"), Memo1);
    beauty->addRow(QString(), Button1);

    auto *labels = new QHBoxLayout;
    for (QLabel *label : {Label1, Label2, Label3})
        labels->addWidget(label);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btn_delete_record);
    buttons->addStretch(1);
    buttons->addWidget(btn_save_record);
    buttons->addWidget(btn_close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(labels);
    layout->addWidget(pRest);
    layout->addWidget(pSBeauty);
    layout->addLayout(buttons);

    connect(btn_save_record, &QPushButton::clicked, this, &TFM_CREATE_JOURNAL_RECORD::btn_save_recordClick);
    connect(btn_delete_record, &QPushButton::clicked, this, &TFM_CREATE_JOURNAL_RECORD::btn_delete_recordClick);
    connect(btn_close, &QPushButton::clicked, this, &TFM_CREATE_JOURNAL_RECORD::btn_closeClick);
    connect(btnClt, &QPushButton::clicked, this, &TFM_CREATE_JOURNAL_RECORD::btnCltClick);
    connect(btn_client_j_sel, &QPushButton::clicked, this, &TFM_CREATE_JOURNAL_RECORD::btn_client_j_selClick);
    connect(btnEmp, &QPushButton::clicked, this, &TFM_CREATE_JOURNAL_RECORD::btnEmpClick);
    connect(btn_empolyee_j, &QPushButton::clicked, this, &TFM_CREATE_JOURNAL_RECORD::btn_empolyee_jClick);
    connect(btnObj, &QPushButton::clicked, this, &TFM_CREATE_JOURNAL_RECORD::btn_objectsClick);
    connect(pColor, &QPushButton::clicked, this, &TFM_CREATE_JOURNAL_RECORD::pColorClick);
    connect(Panel3, &QPushButton::clicked, this, &TFM_CREATE_JOURNAL_RECORD::Panel3Click);
    connect(Button1, &QPushButton::clicked, this, &TFM_CREATE_JOURNAL_RECORD::Button1Click);
}

// Sets the colour everywhere at once: the value that saving writes, the colour buttons of both
// panels and the colour dialog. Changing record_color elsewhere would leave the shown colour
// behind.
void TFM_CREATE_JOURNAL_RECORD::show_color(const QColor &shown)
{
    record_color = shown;
    const QString sheet = "background-color: " + shown.name() + ";";
    pColor->setStyleSheet(sheet);
    Panel3->setStyleSheet(sheet);
    color->setCurrentColor(shown);
}

// Fills the dialog from the fields set by show_journal_record_form, so those must be in place
// before this call. Defaults and the caller's times are laid down first; a stored booking then
// replaces the colour and adds client, employee and note.
void TFM_CREATE_JOURNAL_RECORD::init_form_cr_journal()
{
    show_color(booking_default_color());
    // These editors are filled even when their panel stays hidden, because check_record_time reads
    // them for both panels.
    dtpDate->setDate(dt_g.date());
    dtpBeg->setTime(time_start_g.time());
    dtpEnd->setTime(time_end_g.time());
    Label1->setText(record_text(5) + " " + dt_g.date().toString("dd.MM.yyyy"));
    Label2->setText(record_text(6) + " " + time_start_g.time().toString("hh:mm"));
    Label3->setText(record_text(7) + " " + time_end_g.time().toString("hh:mm"));
    pRest->setVisible(table_face());
    pSBeauty->setVisible(!table_face());
    // The employee can be picked on this panel only for the journal type "bs"; for other types
    // employee_id stays as the caller or the stored booking set it.
    row_employee_j->setVisible(jtype == QLatin1String("bs"));
    btn_delete_record->setVisible(j_id > 0);
    const QSqlDatabase con = DM_BASE->dbConnect();
    if (table_face())
        edtObj->setText(booking_table_name(con, object_id));
    // An id below 1 means a new booking: there is nothing to read, and the delete button was
    // hidden above by the same test.
    if (j_id < 1)
        return;
    const booking_record record = read_booking_record(con, j_id);
    // Client and employee of the stored booking replace the ids the caller passed. The object, the
    // day and the times stay the caller's.
    client_id = record.client_id;
    employee_id = record.employee_id;
    const QString client_name = booking_client_name(con, client_id);
    const QString employee_name = booking_employee_name(con, employee_id);
    show_color(booking_color(record.color, booking_default_color()));
    // Only the shown panel is filled, and saving picks its note field by the same table_face()
    // test; the two choices have to stay alike.
    if (table_face()) {
        edtClt->setText(client_name);
        lbTel->setText(booking_client_phone(con, client_id));
        edtEmp->setText(employee_name);
        Memo2->setPlainText(record.note);
    } else {
        edt_client->setText(client_name);
        edt_employee_j->setText(employee_name);
        Memo1->setPlainText(record.note);
    }
}

// Checks the day and times in the editors against the venue's clock and the bounds jTimeStart and
// jTimeEnd. A refusal is shown and gives false, and the dialog stays open.
bool TFM_CREATE_JOURNAL_RECORD::check_record_time()
{
    const booking_time_refusal refusal = check_booking_time(dtpDate->date(), dtpBeg->time(), dtpEnd->time(),
                                                            venue_clock(), jTimeStart.time(), jTimeEnd.time());
    if (refusal == booking_time_refusal::none)
        return true;
    // The message is chosen by the numeric value of the refusal: value 1 shows entry 14 and value
    // 2 entry 15. Reordering the enum would therefore show the wrong texts unless the dictionary
    // entries move with it.
    show_message(record_text(13 + int(refusal)), QString(), true, refusal_ms);
    return false;
}

void TFM_CREATE_JOURNAL_RECORD::btn_save_recordClick()
{
    if (!check_record_time())
        return;
    // An id of 0 stands for nothing chosen. The checks stop at the first refusal, so the user sees
    // one message at a time; the employee is not required.
    if (client_id == 0)
        return void(show_message(record_text(21), QString(), true, refusal_ms));
    if (object_id == 0)
        return void(show_message(record_text(22), QString(), true, refusal_ms));
    booking_record record;
    // For a booking that was opened for editing this is its own id; for a new one it is the value
    // below 1 that the caller passed.
    record.id = j_id;
    record.employee_id = employee_id;
    record.object_id = object_id;
    record.client_id = client_id;
    record.color = booking_color_text(record_color);
    // The table panel offers editors for day and times, so their values are saved. The other panel
    // has none and saves what the caller gave. In both cases start and end are put on the same
    // day.
    if (table_face()) {
        record.note = Memo2->toPlainText();
        record.day = dtpDate->date();
        record.start = on_day(record.day, dtpBeg->time());
        record.end = on_day(record.day, dtpEnd->time());
    } else {
        record.note = Memo1->toPlainText();
        record.day = dt_g.date();
        record.start = on_day(record.day, time_start_g.time());
        record.end = on_day(record.day, time_end_g.time());
    }
    try {
        // The returned id replaces j_id only when the save succeeds. On an exception the dialog
        // stays open with all input kept, so the user can try again.
        j_id = save_booking_record(DM_BASE->dbConnect(), record, current_emp_id);
    } catch (const std::exception &error) {
        report_error(error);
        show_message(record_text(23) + " " + error_text(error), QString(), true, refusal_ms);
        return;
    }
    // Reached only after a successful save, so a refused or failed one does not touch the
    // reminders.
    switch_reservation_reminders_on();
    accept();
}

void TFM_CREATE_JOURNAL_RECORD::btn_delete_recordClick()
{
    // The question's answer comes back as the return value; anything but a yes leaves the booking
    // and the dialog as they are.
    if (!show_message(record_text(20), "dlg"))
        return;
    try {
        delete_booking_record(DM_BASE->dbConnect(), j_id);
    } catch (const std::exception &error) {
        report_error(error);
        show_message(record_text(23) + " " + error_text(error), QString(), true, refusal_ms);
        return;
    }
    accept();
}

void TFM_CREATE_JOURNAL_RECORD::btn_closeClick()
{
    reject();
}

// Shared by both panels; the field passed in tells which one asked. Leaving the picker without a
// choice puts a default client in place of the earlier one, so id and shown name change together.
void TFM_CREATE_JOURNAL_RECORD::pick_client(QLineEdit *field)
{
    client_struct client;
    discount_struct discount;
    if (!select_client(client, discount, QString(), 0))
        client = client_struct();
    client_id = client.client_id;
    field->setText(client.client_name);
    // Only the table panel has a phone label. It is emptied when no client is chosen, so that the
    // previous client's number does not stay beside an empty name.
    if (field == edtClt)
        lbTel->setText(client_id > 0 ? booking_client_phone(DM_BASE->dbConnect(), client_id) : QString());
}

void TFM_CREATE_JOURNAL_RECORD::btnCltClick()
{
    pick_client(edtClt);
}

void TFM_CREATE_JOURNAL_RECORD::btn_client_j_selClick()
{
    pick_client(edt_client);
}

void TFM_CREATE_JOURNAL_RECORD::pick_employee(QLineEdit *field)
{
    int id = 0;
    QString name;
    // Unlike pick_client, leaving this picker keeps the employee chosen before. The locals make
    // sure that neither the id nor the name changes in that case.
    if (!select_employee(id, name, {7, 6}))
        return;
    employee_id = id;
    field->setText(name);
}

void TFM_CREATE_JOURNAL_RECORD::btnEmpClick()
{
    pick_employee(edtEmp);
}

void TFM_CREATE_JOURNAL_RECORD::btn_empolyee_jClick()
{
    pick_employee(edt_employee_j);
}

void TFM_CREATE_JOURNAL_RECORD::btn_objectsClick()
{
    int id = 0;
    QString name;
    if (!select_object(id, name))
        return;
    // Id and name are taken over together after a confirmed choice; saving uses the id, and the
    // field only shows the name.
    object_id = id;
    edtObj->setText(name);
}

void TFM_CREATE_JOURNAL_RECORD::pick_color()
{
    // The dialog object is reused and may still hold a colour from a dismissed choice, so it is
    // set back to the record's colour before each showing.
    color->setCurrentColor(record_color);
    if (color->exec() == QDialog::Accepted)
        show_color(color->currentColor());
}

void TFM_CREATE_JOURNAL_RECORD::pColorClick()
{
    pick_color();
}

void TFM_CREATE_JOURNAL_RECORD::Panel3Click()
{
    pick_color();
}

void TFM_CREATE_JOURNAL_RECORD::Button1Click()
{
    // Clears the text on screen only; a stored note changes when the booking is saved.
    Memo1->clear();
}

// Opens the dialog for a new booking (j_id below 1) or a stored one and waits until it closes.
// True means that the booking was saved or deleted, since both end in accept(), so a caller should
// reload its journal either way. Closing without saving gives false.
bool show_journal_record_form(int j_id, int employee_id, int object_id, const QDateTime &time_start,
                              const QDateTime &time_end, const QDateTime &dt, const QString &jtype)
{
    TFM_CREATE_JOURNAL_RECORD form;
    form.j_id = j_id;
    form.employee_id = employee_id;
    form.object_id = object_id;
    form.time_start_g = time_start;
    form.time_end_g = time_end;
    form.dt_g = dt;
    form.jtype = jtype;
    // Has to follow the assignments above, because it reads every one of these fields except the
    // employee's id, which it can only replace.
    form.init_form_cr_journal();
    return show_form_modal(&form, false) == QDialog::Accepted;
}
