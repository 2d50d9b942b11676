/*
 * Adds a goods item in a dialog, either from the typed name, barcode and price or through a search
 * by barcode. Both ways store the item's id in newItemId and accept the dialog, and the entry
 * function hands that id to its caller. Any other outcome shows a message and leaves the dialog
 * open with its fields as they were.
 */
#include "backroom/U_FM_CREATE_ITEM.h"

#include "backroom/BackroomControls.h"
#include "backroom/ItemBrowser.h"
#include "backroom/NewGoodsItem.h"
#include "backroom/U_DM_DELIVERY.h"
#include "core/base/U_MULTILANG.h"
#include "core/base/kumbrexLogs.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_FM_VIRTUAL_BOARD.h"
#include "core/touch/U_KEY_BOARD.h"
#include "orders/U_FM_STRIHFORM.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

QString caption(int entry, const QString &built_in = QString())
{
    return dictionary_caption(13, entry, built_in);
}

}

TFM_CREATE_ITEM::TFM_CREATE_ITEM(const QString &name, const QString &barcode, QWidget *parent)
    : TTouchDialog(parent),
      e_Name(named_field(this, "e_Name", name)),
      btnName(named_button(this, "btnName", "...")),
      e_Shtrih(named_field(this, "e_Shtrih", barcode)),
      btnShtrih(named_button(this, "btnShtrih", "...")),
      e_price(named_field(this, "e_price", QString())),
      btnPrice(named_button(this, "btnPrice", "...")),
      s_units_of_measurement(new QComboBox(this)),
      btn_Search(named_button(this, "btn_Search", "Найти")),
      btn_Save(named_button(this, "btn_Save", caption(1, "Сохранить"))),
      btn_Cancel(named_button(this, "btn_Cancel", caption(2, "Отмена")))
{
    setObjectName("FM_CREATE_ITEM");
    s_units_of_measurement->setObjectName("s_units_of_measurement");
    // DM_DELIVERY exists only once the warehouse screen has been opened. Without it the dialog
    // still works, with an empty unit box.
    if (DM_DELIVERY) {
        s_units_of_measurement->setModel(DM_DELIVERY->list(TDM_DELIVERY::TList::Units));
        s_units_of_measurement->setModelColumn(1);
    }
    auto *fields = new QGridLayout;
    const QList<QPair<QString, QWidget *>> rows = {{caption(3, "Наименование:"), e_Name},
                                                   {caption(4, "Штрих-код:"), e_Shtrih},
                                                   {caption(5, "Цена:"), e_price},
                                                   {caption(16, "Ед. измерения:"), s_units_of_measurement}};
    // Parallel to rows, one entry for each; the unit box has no button, hence the nullptr.
    const QList<QWidget *> buttons = {btnName, btnShtrih, btnPrice, nullptr};
    for (int row = 0; row < rows.size(); ++row) {
        fields->addWidget(new QLabel(rows[row].first, this), row, 0);
        fields->addWidget(rows[row].second, row, 1);
        if (buttons[row])
            fields->addWidget(buttons[row], row, 2);
    }
    auto *search = new QGroupBox(caption(6, "Поиск товара в глобальной базе"), this);
    search->setObjectName("pnl_Search");
    (new QVBoxLayout(search))->addWidget(btn_Search);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(search);
    layout->addLayout(half_button_bar(btn_Cancel, btn_Save));
    resize(650, 480);

    connect(btnName, &QPushButton::clicked, this, &TFM_CREATE_ITEM::btnNameClick);
    connect(btnShtrih, &QPushButton::clicked, this, [this] { keypad(e_Shtrih, 9); });
    connect(btnPrice, &QPushButton::clicked, this, [this] { keypad(e_price, 8); });
    connect(btn_Search, &QPushButton::clicked, this, &TFM_CREATE_ITEM::btn_SearchClick);
    connect(btn_Save, &QPushButton::clicked, this, &TFM_CREATE_ITEM::btn_SaveClick);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The text from the on-screen keyboard replaces the whole name, including one passed to the
// constructor.
void TFM_CREATE_ITEM::btnNameClick()
{
    e_Name->setText(get_virtual_board_text());
}

// Serves the barcode and the price alike. The keypad gets "0" and not the field's present text,
// and its result replaces that text.
void TFM_CREATE_ITEM::keypad(QLineEdit *field, int caption_entry)
{
    field->setText(key_board_input("0", false, caption(caption_entry), false).text);
}

// The message is shown for every outcome, success included, but only Created closes the dialog.
// The id is stored before accept, because the caller reads it as soon as exec returns.
void TFM_CREATE_ITEM::btn_SaveClick()
{
    const NewGoodsItem::TOutcome outcome = NewGoodsItem::save(e_Name->text(), e_Shtrih->text(), e_price->text());
    show_message(outcome.message);
    if (outcome.kind == NewGoodsItem::TOutcome::Created) {
        newItemId = outcome.item_id;
        accept();
    }
}

// The checks run from cheap to costly: an empty barcode is turned away first, then one that an
// item already has, and only an unknown one goes on to the search. An exception from any step
// becomes a message, and the dialog stays open.
void TFM_CREATE_ITEM::btn_SearchClick()
{
    try {
        const QString barcode = e_Shtrih->text();
        if (barcode.isEmpty()) {
            show_message(caption(13));
        } else if (ItemBrowser::item_exists(ItemBrowser::ByBarcode, barcode)) {
            show_message(caption(15));
        } else if (check_unknown_barcode(barcode)) {
            // The search tells only whether it succeeded, so the id is fetched from NewGoodsItem
            // straight afterwards.
            newItemId = NewGoodsItem::last_item_id();
            accept();
        } else {
            show_message(caption(14));
        }
    } catch (const std::exception &error) {
        show_message(caption(12) + " " + error_text(error));
    }
}

// Answers 0 both for a cancelled dialog and for an exception, so a caller can tell only whether
// there is an item to use. The form lives on the stack, and its id is read before it goes out of
// scope.
int create_goods_item(const QString &name, const QString &barcode)
{
    try {
        TFM_CREATE_ITEM form(name, barcode);
        return form.exec() == QDialog::Accepted ? form.new_item_id() : 0;
    } catch (const std::exception &error) {
        show_message(caption(7) + error_text(error));
        return 0;
    }
}
