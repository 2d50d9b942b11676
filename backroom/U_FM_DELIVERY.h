#pragma once

#include "backroom/ItemBrowser.h"
#include "backroom/U_DM_DELIVERY.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLineEdit;
class QTimer;
class TBigButton;
class TItemBrowserGrid;
class TTouchGrid;

// "Склад": the goods receipts of the back office. The list of stored documents, and the editor of one document
// (header, lines, goods browser) over the work copy, saved and conducted in the back office.
class TFM_DELIVERY : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_DELIVERY(QWidget *parent = nullptr);

    // How a filling of the browser ended.
    enum class TFound { Rows, Created, Added, Nothing };

    void initCreate();
    // Fills the browser with a group level or a search; nothing found asks to create the item.
    TFound sqlItems(int parentid, const QString &where);
    void repaintGrid();
    // The current item of the browser as a new line through the line dialog.
    void itemClick();
    // Synchronises the receipts and re-reads the lists.
    void refresh_receipt_data();

public slots:
    void btn_CreateClick();
    void btn_OpenClick();
    void btn_DelDocClick();
    void btn_CloseClick();
    void btn_SaveClick();
    void btn_CancelClick();
    void btn_DelItemClick();
    void btn_DelAllClick();
    void btnCreateItemClick();
    void dbg_t_receiptClick();
    void gridItemsClick();
    void edtSearchEnter();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // A header field showing the name of a reference row that the header keeps by its id.
    struct TReference
    {
        QLineEdit *field;
        TBigButton *button;
        TDM_DELIVERY::TList list;
        int title;
        int TDM_DELIVERY::THeader::*id;
    };

    void build_list_panel();
    void build_editor_panel();
    void build_browser(QWidget *panel);
    void show_editor(bool editor);
    void show_header_names();
    void pick_reference(const TReference &reference);
    void show_total(const QVariant &total);
    void reread_work();
    ItemBrowser::TSearchType search_type() const;
    int price_type() const;
    void search_and_repaint();

    int current_receipt_id = 0;
    bool receipt_is_new = true;
    bool stored_conducted = false;
    TDM_DELIVERY::THeader header;
    QList<TReference> references;

    QWidget *pMain;
    TTouchGrid *dbg_d_receipt;
    TBigButton *btn_Create;
    TBigButton *btn_Open;
    TBigButton *btn_DelDoc;
    QWidget *pAdd;
    QDateTimeEdit *tdp_dt;
    QLineEdit *e_idout;
    QLineEdit *e_idlink;
    TBigButton *Image2;
    QLineEdit *s_warehouse;
    TBigButton *btnClt;
    QLineEdit *s_organizations;
    TBigButton *Image5;
    QLineEdit *s_clients;
    TBigButton *Image6;
    QLineEdit *s_type_inout;
    TBigButton *Image7;
    QLineEdit *e_Total;
    QLineEdit *e_Note;
    TBigButton *Image9;
    QCheckBox *cb_conduct;
    TBigButton *Image1;
    TTouchGrid *dbg_t_receipt;
    TBigButton *btn_DelItem;
    TBigButton *btn_DelAll;
    TBigButton *btn_Save;
    TBigButton *btn_Cancel;
    QComboBox *priceTypeList;
    QGroupBox *rgSearchType;
    QButtonGroup *searchTypes;
    QLineEdit *edtSearch;
    TBigButton *Image3;
    TBigButton *Image4;
    TBigButton *btn_search;
    TItemBrowserGrid *gridItems;
    TBigButton *btnCreateItem;
    QCheckBox *cb_addinDoc;
    TBigButton *btn_Close;
    QTimer *Timer1;
};

// Opens the warehouse screen and returns once it has closed; the data module is made on the first opening.
void show_delivery_form();
