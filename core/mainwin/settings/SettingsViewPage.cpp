/*
 * Builds the appearance controls, loads them from the registry and the current run's variables,
 * and writes changes back to the registry, for many settings to the variables as well. The hide
 * boxes and the menu type can be changed one level higher, by choosing a venue type, which
 * rewrites them as a set from a table of presets. The button size and font are tried out on a
 * sample button first and stored only by their own save button. The constructor connects the venue
 * list after the boxes exist, and load() sets that list last, because its handler overwrites the
 * boxes.
 */
#include "core/mainwin/settings/SettingsViewPage.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/mainwin/settings/SettingsControls.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/WindowPresentation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Which hide boxes (barcode, guests, table, service) a venue type ticks, and whether it uses the list menu.
struct TVenuePreset
{
    const char *caption;
    bool barcode, guests, table, service;
    int menu_type;
};

// A row's position is its index in the combo box and also the number stored as "pointType".
// Inserting or reordering rows would therefore change what an already stored number selects; a new
// type belongs at the end.
const TVenuePreset venue_presets[] = {
    {"Не выбрано", false, false, false, false, 0},
    {"Ресторан, Кафе", true, false, false, false, 0},
    {"Фастфуд, Столовая", true, true, true, true, 0},
    {"Розничный магазин", false, true, true, true, 1},
    {"Салон Красоты", false, false, false, false, 0},
    {"Бильярд, Караоке, Баня", true, false, false, false, 0},
};

}

TSettingsViewPage::TSettingsViewPage(QWidget *parent) : QWidget(parent)
{
    setObjectName("tab_view");
    auto *layout = new QVBoxLayout(this);

    auto *qualityRow = new QHBoxLayout;
    qualityRow->addWidget(new QLabel("Визуальное качество:"));
    tb_quality = new QSlider(Qt::Horizontal);
    tb_quality->setObjectName("tb_quality");
    tb_quality->setRange(0, 1);
    qualityRow->addWidget(tb_quality);
    layout->addLayout(qualityRow);
    connect(tb_quality, &QSlider::valueChanged, this,
            [](int position) { set_registry_value("quality_visible", QString::number(position)); });

    auto *buttonGroup = new QGroupBox("Размер кнопок меню");
    auto *buttonLayout = new QVBoxLayout(buttonGroup);
    edt_btn_h = add_keypad_field(buttonLayout, "edt_btn_h", "img_btn_h_keypad", "Высота:", "Введите высоту кнопки");
    edt_btn_w = add_keypad_field(buttonLayout, "edt_btn_w", "img_btn_w_keypad", "Ширина:", "Введите ширину кнопки");
    edt_btn_h->setMaxLength(3);
    edt_btn_w->setMaxLength(3);
    connect(add_button(buttonLayout, "btn_font", "Шрифт"), &QPushButton::clicked, this,
            &TSettingsViewPage::btn_fontClick);
    pnl_sample = new QFrame;
    pnl_sample->setObjectName("pnl_sample");
    pnl_sample->setMinimumHeight(200);
    // The sample is a plain child of the frame, with no layout to hold it, so that it can take
    // exactly the typed size. place_sample() has to position it by hand.
    btn_sample = new QPushButton("товар", pnl_sample);
    btn_sample->setObjectName("btn_sample");
    buttonLayout->addWidget(pnl_sample);
    connect(add_button(buttonLayout, "btn_save_button", "Сохранить"), &QPushButton::clicked, this,
            &TSettingsViewPage::btn_save_buttonClick);
    // The preview follows each keystroke, and also the setText() calls in load(); nothing is
    // stored until the save button is pressed.
    connect(edt_btn_h, &QLineEdit::textChanged, this, [this] { place_sample(); });
    connect(edt_btn_w, &QLineEdit::textChanged, this, [this] { place_sample(); });
    layout->addWidget(buttonGroup);

    auto *gridGroup = new QGroupBox("Размер шрифтов в табличной части чека");
    auto *gridLayout = new QHBoxLayout(gridGroup);
    edt_grid_font = add_keypad_field(gridLayout, "edt_grid_font", "img_grid_font_keypad", "Размер:",
                                     "Размер шрифта в табличной части чека");
    connect(add_button(gridLayout, "btn_save_grid_font", "Сохранить"), &QPushButton::clicked, this,
            &TSettingsViewPage::btn_save_grid_fontClick);
    layout->addWidget(gridGroup);

    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel("Тип заведения"));
    cb_point_type = new QComboBox;
    cb_point_type->setObjectName("cb_point_type");
    for (const TVenuePreset &preset : venue_presets)
        cb_point_type->addItem(preset.caption);
    typeRow->addWidget(cb_point_type, 1);
    layout->addLayout(typeRow);

    chk_show_modal = add_registry_box(layout, "chk_show_modal", "Системный показ форм (ShowModal)", "showModal",
                                      [](bool on) { show_modal = on; });
    // The first four rows must keep the order barcode, guests, table, service, because
    // cb_point_typeChange() matches them to the preset by position. The discount row comes after
    // them and has no preset column.
    const struct
    {
        const char *name;
        const char *caption;
        const char *setting;
        bool *inMemory;
    } hides[] = {
        {"chk_hide_barcode", "Скрыть \"ШТРИХКОД\"", "HideBarcode", &HideBarcode},
        {"chk_hide_guest", "Скрыть \"ГОСТЕЙ\"", "HideGuest", &HideGuest},
        {"chk_hide_object", "Скрыть \"СТОЛ\"", "HideObject", &HideObject},
        {"chk_hide_service", "Скрыть \"ОБСЛУЖИВАНИЕ\"", "HideService", &HideService},
        {"chk_hide_discount", "Скрыть \"СКИДКА\"", "HideDiscount", &HideDiscount},
    };
    for (const auto &hide : hides) {
        // The handler outlives this constructor while the local array does not, so it captures a
        // copy of the pointer and not the row itself.
        bool *inMemory = hide.inMemory;
        QCheckBox *box =
            add_registry_box(layout, hide.name, hide.caption, hide.setting, [inMemory](bool on) { *inMemory = on; });
        hideBoxes << THideBox{box, inMemory};
    }
    layout->addStretch();
    // Connected last: the preset works on the boxes above.
    connect(cb_point_type, &QComboBox::currentIndexChanged, this, &TSettingsViewPage::cb_point_typeChange);
}

void TSettingsViewPage::load()
{
    tb_quality->setValue(quality_visible);
    edt_btn_h->setText(get_registry_value("btn_h", "80"));
    edt_btn_w->setText(get_registry_value("btn_w", "125"));
    // The sample shows the stored font, with Arial 12 when nothing has been stored.
    btn_sample->setFont(QFont(get_registry_value("btn_font", "Arial"), registry_int("btn_size", 12)));
    place_sample();
    edt_grid_font->setText(get_registry_value("sales_quantity_size", "10"));
    load_box(chk_show_modal, registry_ticked("showModal"));
    for (const THideBox &hide : hideBoxes)
        load_box(hide.box, *hide.inMemory);
    // A number outside the table falls back to row 0: with six rows, a stored 7 shows the first
    // one. Row 0 is already current after filling the list, so a stored 0 causes no index change,
    // and the boxes keep the values loaded just above.
    const int type = registry_int("pointType", 0);
    cb_point_type->setCurrentIndex(type >= 0 && type < cb_point_type->count() ? type : 0);
}

// Everything is reset before the preset is applied, so nothing of the former type remains, the
// discount box included. Choosing index 3, for example, clears all five boxes, ticks guests, table
// and service, sets menuType to 1 and stores pointType "3".
void TSettingsViewPage::cb_point_typeChange(int index)
{
    // A combo box reports -1 when it has no current item; that would index before the start of the
    // table.
    if (index < 0)
        return;
    for (const THideBox &hide : hideBoxes) {
        // A box already cleared runs no handler: its value is written here all the same.
        hide.box->setChecked(false);
        set_registry_value(hide.box->property("setting").toString(), "0");
        *hide.inMemory = false;
    }
    set_registry_value("menuType", "0");
    menuType = 0;
    const TVenuePreset &preset = venue_presets[index];
    // The array gives the four preset flags the same positions as the first four entries of
    // hideBoxes.
    const bool ticked[] = {preset.barcode, preset.guests, preset.table, preset.service};
    // All boxes are clear by now, so each tick is a real change of state and runs the box's own
    // handler.
    for (int box = 0; box < 4; ++box)
        if (ticked[box])
            hideBoxes[box].box->setChecked(true);
    if (preset.menu_type != 0) {
        set_registry_value("menuType", QString::number(preset.menu_type));
        menuType = preset.menu_type;
    }
    set_registry_value("pointType", QString::number(index));
}

// The current size is the fallback when a field holds no usable number, for instance while it is
// empty during typing. Centring uses whole-number halves: a 125 by 80 button on a 400 by 200 frame
// goes to 200 - 62 = 138 and 100 - 40 = 60. A button larger than the frame gets a negative
// position and is cut off evenly on both sides.
void TSettingsViewPage::place_sample()
{
    const int height = number_or(edt_btn_h->text(), btn_sample->height());
    const int width = number_or(edt_btn_w->text(), btn_sample->width());
    btn_sample->resize(width, height);
    btn_sample->move(pnl_sample->width() / 2 - width / 2, pnl_sample->height() / 2 - height / 2);
}

// The centre moves with the frame's size, and no layout would move the sample after it.
void TSettingsViewPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place_sample();
}

// Changes the sample alone; cancelling the dialog leaves its font as it was.
void TSettingsViewPage::btn_fontClick()
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, btn_sample->font(), this);
    if (ok)
        btn_sample->setFont(chosen);
}

// An empty field leaves that dimension untouched in memory and in the registry. The font is taken
// from the sample, which carries either the loaded font or the one last chosen.
void TSettingsViewPage::btn_save_buttonClick()
{
    if (!edt_btn_h->text().isEmpty()) {
        btn_h = number_or(edt_btn_h->text(), btn_h);
        set_registry_value("btn_h", QString::number(btn_h));
    }
    if (!edt_btn_w->text().isEmpty()) {
        btn_w = number_or(edt_btn_w->text(), btn_w);
        set_registry_value("btn_w", QString::number(btn_w));
    }
    btn_size = btn_sample->font().pointSize();
    btn_font = btn_sample->font().family();
    set_registry_value("btn_size", QString::number(btn_size));
    set_registry_value("btn_font", btn_font);
}

// Writes the registry only, unlike the button settings, which also update the variables of this
// run.
void TSettingsViewPage::btn_save_grid_fontClick()
{
    set_registry_value("sales_quantity_size", edt_grid_font->text());
}
