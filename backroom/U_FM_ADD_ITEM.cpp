/*
 * Edits one receipt line in a dialog. The entry function refreshes the items, fills the form, runs
 * it and hands back the total that a successful save left in savedTotal. The combo boxes show the
 * models of DM_DELIVERY directly, so that object must exist before the form is built. Quantity and
 * price feed the sum, and the save passes on the item, the unit, the quantity and the sum, but not
 * the price.
 */
#include "backroom/U_FM_ADD_ITEM.h"

#include "backroom/BackroomControls.h"
#include "backroom/U_DM_DELIVERY.h"
#include "core/base/U_MULTILANG.h"
#include "core/base/kumbrexLogs.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_KEY_BOARD.h"
#include "core/touch/WindowPresentation.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>

namespace {

QString caption(int entry, const QString &built_in = QString())
{
    return dictionary_caption(1, entry, built_in);
}

// The box shares the model with the other users of the list, so a re-read changes its rows too. It
// shows the name in column 1; the id is found later from the chosen row.
QComboBox *lookup(QWidget *parent, const char *name, TDM_DELIVERY::TList list)
{
    auto *made = new QComboBox(parent);
    made->setObjectName(name);
    made->setModel(DM_DELIVERY->list(list));
    made->setModelColumn(1);
    return made;
}

// A product without the noise of binary fractions: at most six decimals, trailing zeros dropped.
QString decimal_text(double value)
{
    QString text = QString::number(value, 'f', 6);
    // The text has six decimals here, so the loop stops at the point and cannot eat zeros of the
    // whole part: "10.000000" becomes "10." and then "10", while 0.1 × 3 becomes "0.3".
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    // A tiny negative value such as -0.0000001 rounds to "-0.000000" and is trimmed to "-0".
    return text == "-0" ? QStringLiteral("0") : text;
}

}

TFM_ADD_ITEM::TFM_ADD_ITEM(int line_id, int document_id, QWidget *parent)
    : TTouchDialog(parent),
      lineId(line_id),
      documentId(document_id),
      s_items(lookup(this, "s_items", TDM_DELIVERY::TList::Items)),
      s_units_of_measurement(lookup(this, "s_units_of_measurement", TDM_DELIVERY::TList::Units)),
      e_quantity(named_field(this, "e_quantity")),
      e_price(named_field(this, "e_price")),
      e_total(named_field(this, "e_total")),
      Image3(named_button(this, "Image3", "...")),
      Image1(named_button(this, "Image1", "...")),
      Image2(named_button(this, "Image2", "...")),
      btn_Save(named_button(this, "btn_Save", caption(1, "Добавить"))),
      btn_Cancel(named_button(this, "btn_Cancel", caption(2, "Отмена")))
{
    setObjectName("FM_ADD_ITEM");
    auto *layout = new QGridLayout(this);
    const QList<QPair<QString, QWidget *>> rows = {{caption(3, "Товары:"), s_items},
                                                   {caption(4, "Ед. измерения:"), s_units_of_measurement},
                                                   {caption(5, "Количество:"), e_quantity},
                                                   {caption(6, "Цена:"), e_price},
                                                   {caption(7, "Сумма:"), e_total}};
    // Parallel to rows, one entry for each; nullptr marks the two combo boxes, which have no
    // keypad.
    const QList<QWidget *> keypads = {nullptr, nullptr, Image3, Image1, Image2};
    for (int row = 0; row < rows.size(); ++row) {
        layout->addWidget(new QLabel(rows[row].first, this), row, 0);
        layout->addWidget(rows[row].second, row, 1);
        if (keypads[row])
            layout->addWidget(keypads[row], row, 2);
    }
    layout->addLayout(half_button_bar(btn_Cancel, btn_Save), int(rows.size()), 0, 1, 3);
    resize(600, 420);
    e_quantity->setFocus();

    // textChanged also fires when code sets the text, so values from set_line and the keypads
    // update the sum as typing does.
    connect(e_quantity, &QLineEdit::textChanged, this, &TFM_ADD_ITEM::recount);
    connect(e_price, &QLineEdit::textChanged, this, &TFM_ADD_ITEM::recount);
    connect(Image3, &QPushButton::clicked, this, [this] { keypad(e_quantity, 11); });
    connect(Image1, &QPushButton::clicked, this, [this] { keypad(e_price, 9); });
    connect(Image2, &QPushButton::clicked, this, [this] { keypad(e_total, 10); });
    connect(btn_Save, &QPushButton::clicked, this, &TFM_ADD_ITEM::btn_SaveClick);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Needs the item and unit lists filled beforehand, as an id not found there leaves its box without
// a choice, which the save passes on as 0. The sum is not given: setting the quantity and then the
// price makes recount work it out.
void TFM_ADD_ITEM::set_line(int item_id, const QString &price, int unit_id, const QString &quantity)
{
    s_items->setCurrentIndex(TDM_DELIVERY::row_of(DM_DELIVERY->list(TDM_DELIVERY::TList::Items), item_id));
    s_units_of_measurement->setCurrentIndex(
        TDM_DELIVERY::row_of(DM_DELIVERY->list(TDM_DELIVERY::TList::Units), unit_id));
    e_quantity->setText(quantity);
    e_price->setText(price);
}

// The sum field has no handler of its own, so a sum typed by hand stands until the quantity or the
// price changes again.
void TFM_ADD_ITEM::recount()
{
    try {
        e_total->setText(decimal_text(string_to_float(e_quantity->text()) * string_to_float(e_price->text())));
    } catch (const EConvertError &) {
        // Either is no number yet: the sum keeps its text.
    }
}

// The keypad's text replaces the whole field instead of being added to it.
void TFM_ADD_ITEM::keypad(QLineEdit *field, int caption_entry)
{
    field->setText(key_board_input("0", false, caption(caption_entry), false).text);
}

void TFM_ADD_ITEM::btn_SaveClick()
{
    try {
        // The total is kept as soon as the line is written, so the caller still gets it if the
        // re-read below throws.
        savedTotal = DM_DELIVERY->save_line(
            lineId, documentId, TDM_DELIVERY::id_at(DM_DELIVERY->list(TDM_DELIVERY::TList::Items), s_items->currentIndex()),
            e_quantity->text(), TDM_DELIVERY::id_at(DM_DELIVERY->list(TDM_DELIVERY::TList::Units),
                                                    s_units_of_measurement->currentIndex()),
            e_total->text());
        DM_DELIVERY->reread(TDM_DELIVERY::TList::Lines);
        accept();
    } catch (const TDM_DELIVERY::ELineRefused &refused) {
        // Must stand before the general handler, which would catch this derived type as well. A
        // refused line is the user's to correct: it is shown without being logged, and the dialog
        // stays open.
        show_message(QString::fromStdString(refused.what()));
    } catch (const std::exception &error) {
        report_error(error);
        show_message(caption(8) + error_text(error));
    }
}

// The answer rests on savedTotal and not on how the dialog was closed; a cancelled dialog without
// a written line gives nothing, as does an exception.
std::optional<QVariant> edit_receipt_line(int line_id, int document_id, int item_id, const QString &price,
                                          int unit_id, const QString &quantity)
{
    try {
        // Done before set_line looks up the item's row, so that items added since the last read
        // are found. The units are used as last read.
        DM_DELIVERY->reread(TDM_DELIVERY::TList::Items);
        TFM_ADD_ITEM form(line_id, document_id);
        form.set_line(item_id, price, unit_id, quantity);
        form.exec();
        return form.saved_total();
    } catch (const std::exception &error) {
        show_message(caption(8) + error_text(error));
        return std::nullopt;
    }
}
