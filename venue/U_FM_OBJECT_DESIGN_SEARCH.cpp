// The barcode search of the timed tables: the session ticket's barcode finds its order and table.
#include "venue/U_FM_OBJECT_DESIGN.h"

#include "core/touch/TouchWidgets.h"
#include "core/touch/U_KEY_BOARD.h"
#include "venue/HallMapStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

namespace {

// A magnifying glass: the search image beside the field.
QPixmap search_picture()
{
    QPixmap picture(32, 32);
    // A new pixmap has undefined content, so it is cleared before the glass is drawn.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(71, 109, 154), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(QRectF(4, 4, 17, 17));
    painter.drawLine(QPointF(19, 19), QPointF(28, 28));
    return picture;
}

}

// Creates the search controls and keeps them in members, so it has to run before search_click or
// btn_searchClick. The parent widget owns the panel.
QWidget *TFM_OBJECT_DESIGN::build_search_panel(QWidget *parent)
{
    panel_search = new QWidget(parent);
    panel_search->setObjectName("panel_search");
    img_search = new QLabel(panel_search);
    img_search->setObjectName("img_search");
    img_search->setPixmap(search_picture());
    edt_search = new QLineEdit(panel_search);
    edt_search->setObjectName("edt_search");
    edt_search->setReadOnly(true);
    btn_search = hall_button("btn_search", "Обновить", panel_search);
    // A label has no clicked signal and the field is read-only, so mouse events on both are caught
    // by the event filter.
    for (QWidget *control : std::initializer_list<QWidget *>{img_search, edt_search})
        control->installEventFilter(this);
    auto *layout = new QHBoxLayout(panel_search);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(img_search);
    layout->addWidget(edt_search, 1);
    layout->addWidget(btn_search);
    connect(btn_search, &QPushButton::clicked, this, &TFM_OBJECT_DESIGN::btn_searchClick);
    return panel_search;
}

void TFM_OBJECT_DESIGN::search_click()
{
    const key_board_answer answer = key_board_input(QString(), false, "Введите штрихкод", false);
    // Cancelling keeps the earlier search, while an empty answer that is confirmed replaces it.
    if (answer.cancelled)
        return;
    edt_search->setText(answer.text);
    refresh_orders();
    // Read after refresh_orders has renewed the list. Only a single match opens its table; with
    // two matches the user picks from the list.
    if (!answer.text.isEmpty() && shown_orders.size() == 1)
        show_status_of(shown_orders.first().object_id);
}

void TFM_OBJECT_DESIGN::btn_searchClick()
{
    edt_search->clear();
    refresh_orders();
}
