#pragma once

#include "core/touch/TouchDialog.h"

#include <QDate>
#include <QString>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class TBigButton;
class TKeyboardPair;

// The fields of a new client as the back office takes them: one JSON object of texts in its order.
struct new_client_form
{
    int parent_id = 0;
    QString fio, card, tel, adr, sup_inf;
    QDate birthday;
};
QString new_client_value(const new_client_form &form);
// The refusal of the client windows while the back office cannot be reached.
QString no_internet_text();

// The new-client dialog: registers the client with the back office, then adds the same row to the local client
// base so that the picker can take the client at once.
class TFM_ADD_CLIENT : public TTouchDialog
{
    Q_OBJECT
public:
    explicit TFM_ADD_CLIENT(int p_id, QWidget *parent = nullptr);

    int new_client_id() const { return client_id; }

public slots:
    void pnl_add_clientClick();
    void btn_cancel_clientClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fill_folders();
    // The checks before the post, in their order; false once one refused (shown).
    bool ready_to_post();
    // Writes the client the back office accepted with this answer's id; a failure is shown.
    void add_local_client(const QString &id_line, const new_client_form &form);

    int client_id = 0;
    int p_id = 0;
    bool no_check_folder = false;
    QLabel *lbl_folder;
    QComboBox *DBLookupComboBox1;
    QLineEdit *edt_fio;
    QLineEdit *edt_card;
    QLineEdit *edt_tel;
    QLineEdit *edt_sup;
    QLineEdit *edt_adres;
    QDateEdit *DateTimePicker1;
    TKeyboardPair *keyboards;
    TBigButton *pnl_add_client;
    TBigButton *btn_cancel_client;
};

// The dialog with p_id as the folder to preselect: true on OK with the new client's id (0 when none was read).
bool show_add_client_form(int &client_id, int p_id);
