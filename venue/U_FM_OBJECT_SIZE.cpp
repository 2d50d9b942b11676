/*
 * Edits the size, shape and power port of one table tile and shows a sample of it beside the
 * fields. A press on a field is caught by the event filter, which asks for the number on the touch
 * keyboard and writes it back. Height and width go from the texts through size_sample to the
 * sample widget, and type_oClick then derives the corner rounding from that widget's size. read
 * parses the texts again but takes the shape of a circle from the rounding, so the sample has to
 * be up to date by then.
 */
#include "venue/U_FM_OBJECT_SIZE.h"

#include "core/base/kumbrexLogs.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_KEY_BOARD.h"
#include "core/touch/WindowPresentation.h"
#include "venue/HallMapDesign.h"
#include "venue/HallMapStyle.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QLineEdit *size_field(const char *name, const QString &text, QWidget *parent)
{
    auto *field = new QLineEdit(text, parent);
    field->setObjectName(name);
    // Read-only blocks typing but not mouse events, so the field still gets the press that
    // eventFilter turns into keyboard input.
    field->setReadOnly(true);
    return field;
}

}

TFM_OBJECT_SIZE::TFM_OBJECT_SIZE(QWidget *parent)
    : QDialog(parent), e_h(size_field("e_h", "100", this)), e_w(size_field("e_w", "100", this)),
      edt_port(size_field("edt_port", "0", this)), type_rect(new QRadioButton("Прямоугольник")),
      type_circle(new QRadioButton("Круг")), panel_preview(new QWidget(this)),
      ex_object(new QPushButton("Шаблон", panel_preview)), btn_cancel(hall_button("btn_cancel", "Отмена", this)),
      btn_add(hall_button("btn_add", "Добавить", this))
{
    setObjectName("FM_OBJECT_SIZE");
    setWindowTitle("Настройки стола");
    auto *type_o = new QGroupBox("Форма стола", this);
    type_o->setObjectName("type_o");
    type_rect->setObjectName("type_rect");
    type_circle->setObjectName("type_circle");
    type_rect->setChecked(true);
    auto *shapes = new QVBoxLayout(type_o);
    // The radio buttons are made without a parent; this layout hands them to type_o, and sharing
    // that parent makes them exclude each other.
    shapes->addWidget(type_rect);
    shapes->addWidget(type_circle);
    panel_preview->setObjectName("panel_preview");
    panel_preview->setMinimumSize(420, 420);
    ex_object->setObjectName("ex_object");
    ex_object->setFocusPolicy(Qt::NoFocus);
    for (QLineEdit *field : {e_h, e_w, edt_port})
        field->installEventFilter(this);

    auto *form = new QFormLayout;
    form->addRow("Высота стола:", e_h);
    form->addRow("Ширина стола:", e_w);
    form->addRow(type_o);
    form->addRow("Порт питания:", edt_port);
    auto *top = new QHBoxLayout;
    top->addLayout(form);
    top->addWidget(panel_preview, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btn_cancel);
    buttons->addWidget(btn_add);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    connect(type_rect, &QRadioButton::clicked, this, &TFM_OBJECT_SIZE::type_oClick);
    connect(type_circle, &QRadioButton::clicked, this, &TFM_OBJECT_SIZE::type_oClick);
    connect(btn_cancel, &QPushButton::clicked, this, [this] { done(mr_close); });
    connect(btn_add, &QPushButton::clicked, this, &TFM_OBJECT_SIZE::btn_addClick);
    // Sizes the sample and sets rounding for the starting 100 by 100, so read has a rounding to
    // use even if nothing is touched.
    size_sample();
}

void TFM_OBJECT_SIZE::load(int object_id)
{
    const design_tile_size stored = design_tile_values(object_id);
    e_h->setText(QString::number(stored.height));
    e_w->setText(QString::number(stored.width));
    (stored.shape > 0 ? type_circle : type_rect)->setChecked(true);
    edt_port->setText(QString::number(stored.port));
    // Runs last, when the texts and the shape are in place, since neither setText nor setChecked
    // updates the sample.
    size_sample();
}

void TFM_OBJECT_SIZE::size_sample()
{
    bool whole_height = false;
    bool whole_width = false;
    const int height = e_h->text().toInt(&whole_height);
    const int width = e_w->text().toInt(&whole_width);
    // Text that is not a whole number leaves the sample at its earlier size, and a negative number
    // is drawn as 0. The shape is redone in either case.
    if (whole_height && whole_width)
        ex_object->resize(std::max(0, width), std::max(0, height));
    type_oClick();
}

// Needs the sample already resized, as it measures the widget and not the texts: 100 by 60 gives a
// circle a rounding of 60 / 2 = 30.
void TFM_OBJECT_SIZE::type_oClick()
{
    // A circle rounds half the smaller side.
    rounding = type_circle->isChecked() ? std::min(ex_object->width(), ex_object->height()) / 2 : 0;
    ex_object->setStyleSheet(QString("QPushButton{background-color:#F0FBFF;border:2px solid gray;border-radius:%1px;}")
                                 .arg(rounding));
    center_control(ex_object, panel_preview, 0, 0);
}

void TFM_OBJECT_SIZE::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // No layout manages the sample, so it has to be centred again when the window changes size.
    center_control(ex_object, panel_preview, 0, 0);
}

void TFM_OBJECT_SIZE::field_click(QLineEdit *field)
{
    const QString caption = field == e_h   ? QStringLiteral("Введите высоту стола")
                            : field == e_w ? QStringLiteral("Введите ширину стола")
                                           : QStringLiteral("Введите порт подключения");
    const key_board_answer answer = key_board_input("0", false, caption, false);
    if (answer.cancelled)
        return;
    field->setText(answer.text);
    if (field != edt_port)
        size_sample();
}

bool TFM_OBJECT_SIZE::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == e_h || watched == e_w || watched == edt_port)) {
        field_click(static_cast<QLineEdit *>(watched));
        // The press is used up here and does not reach the line edit.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFM_OBJECT_SIZE::btn_addClick()
{
    done(mr_ok);
}

// For a circle, shape comes from rounding as type_oClick last set it: a 100 by 100 tile has
// rounding 50 and yields 40. An unreadable port does not fail the call but becomes 0.
bool TFM_OBJECT_SIZE::read(int &height, int &width, int &shape, int &port) const
{
    bool whole = false;
    const int entered_height = e_h->text().toInt(&whole);
    if (!whole)
        return false;
    height = entered_height;
    const int entered_width = e_w->text().toInt(&whole);
    if (!whole)
        return false;
    width = entered_width;
    const int entered_port = edt_port->text().toInt(&whole);
    port = whole ? entered_port : 0;
    // The stored shape of a circle is its rounding less 10; a rectangle is 0.
    shape = type_circle->isChecked() ? rounding - 10 : 0;
    return true;
}

bool show_object_size(int &height, int &width, int &shape, int object_id, int &port)
{
    TFM_OBJECT_SIZE form;
    if (object_id > 0) {
        try {
            // A failed load is only logged and the dialog still opens; if design_tile_values
            // throws, no field has been set yet and the starting values remain.
            form.load(object_id);
        } catch (const std::exception &error) {
            write_screen_log(error_text(error));
        }
    }
    if (form.exec() != mr_ok)
        return false;
    form.read(height, width, shape, port);
    return true;
}
