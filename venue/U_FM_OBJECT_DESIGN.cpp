/*
 * Draws the restaurant hall as a dialog of table tiles and turns a tile click into the action of
 * the current mode. show_object_design creates the form, calls prepare before showing it, and
 * reads the choice back once the window has closed. prepare stores the mode in type_, lays out the
 * panels and calls redraw, which rebuilds the tiles from the stored rows for the location in
 * cur_loc. tileClick then dispatches on type_, and order screens opened through open_order end in
 * either closing the map or another redraw. Since a redraw replaces the tiles, handlers take ids
 * from a tile first and do not use the tile afterwards.
 */
#include "venue/U_FM_OBJECT_DESIGN.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_FM_MULTIPLE_CHOOSE_DISC_ITEM.h"
#include "core/touch/WindowPresentation.h"
#include "orders/U_SALES.h"
#include "venue/HallMapLinks.h"
#include "venue/HallMapStyle.h"
#include "venue/HallMapTiles.h"
#include "venue/U_FM_JOURNAL.h"
#include "venue/U_OF.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QTextEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

// Calls go through a replaceable function object. The order screen answers through close_waiter,
// which open_order reads as soon as the call returns.
std::function<int(int mode, bool &close_waiter, int order_id, int object_id)> hall_sales_form =
    [](int mode, bool &close_waiter, int order_id, int object_id) {
        return show_sales_form(mode, close_waiter, order_id, object_id);
    };

namespace {

constexpr int right_panel_width = 322;
constexpr int tile_borders = 4;   // 2 px on either side
// Each location button is 80 px high, so a step of 90 leaves a gap of 10 px between neighbours.
constexpr int location_step = 90;
const QSize location_button_size(120, 80);

// The default tile size of the workstation, "200" when none is set.
QString default_tile_size(const QString &key)
{
    // A value that is stored but empty counts as missing. The result stays text because it goes
    // straight into the size fields; create_tile converts it to a number later.
    const QString value = get_registry_value(key, QString());
    return value.isEmpty() ? QStringLiteral("200") : value;
}

// A location shade: blue at random, green and red fixed.
quint32 location_shade()
{
    // The colour is packed with blue in the high byte and red in the low one. bounded(255) yields
    // 0 to 254, so a draw of 0x10 gives 0x10B79B.
    return quint32(QRandomGenerator::global()->bounded(255)) << 16 | 0xB7u << 8 | 0x9Bu;
}

// The tile's caption: the table's name and its orders, line by line (the last line break starts no line).
QString tile_caption(const QString &name, const QString &orders_text)
{
    // Carriage returns are dropped so that lines are separated by a bare line feed. A table "A"
    // with orders "5\r\n6\r\n" becomes three lines, A, 5 and 6; with no orders the break after the
    // name is the last character and is cut, leaving just "A".
    QString caption = QString(name + "\r\n" + orders_text).remove('\r');
    if (caption.endsWith('\n'))
        caption.chop(1);
    return caption;
}

// Where a tile's caption goes: below the badge and, when the tile has one, above the selection box.
QMargins caption_padding(bool selection_box)
{
    // The badge ends 28 px below the tile's top (6 + 22), which is the 2 px border plus this top
    // padding of 26. The bottom padding grows from 4 to 33 where a selection box needs the room.
    return QMargins(4, 26, 4, selection_box ? 33 : 4);
}

}

// Members are initialised in the order the class declares them, not in the order written here. A
// panel must therefore stay declared before the widgets that take it as parent, such as PanelLeft
// before its two grids or grp_options before the time fields. div_objects, div_location_d and
// tab_status start without a parent and are taken over by the scroll area they are later put into.
TFM_OBJECT_DESIGN::TFM_OBJECT_DESIGN(QWidget *parent)
    : QDialog(parent), map_area(new QScrollArea(this)), div_objects(new QWidget), PanelLeft(new QWidget(this)),
      grid_loc(hall_grid("grid_loc", {"№", "Наименование"}, PanelLeft)),
      grid_obj(hall_grid("grid_obj", {"№", "Наименование"}, PanelLeft)), panel_locations(new QWidget(this)),
      location_area(new QScrollArea(panel_locations)), div_location_d(new QWidget), PanelRt(new QWidget(this)),
      PageControl1(new QTabWidget(PanelRt)),
      grid_orders(hall_grid("grid_orders", {"№", "Клиент", "Статус", "Прим."}, PanelRt)),
      btn_new_order(hall_button("btn_new_order", "Новый счет", PanelRt)),
      btn_show_order(hall_button("btn_show_order", "Просмотреть счет", PanelRt)),
      btn_journal(hall_button("btn_journal", "Журнал", PanelRt)),
      btn_prepay(hall_button("btn_prepay", "Предоплата", PanelRt)), chk_hide(new QCheckBox("Скрывать", this)),
      panel_info(new QWidget(this)), lbl_employee(new QLabel(panel_info)), lbl_clock(new QLabel(panel_info)),
      panel_design_bar(new QWidget(this)), obj_height(new QLineEdit(panel_design_bar)),
      obj_widht(new QLineEdit(panel_design_bar)),
      btn_design_mode(hall_button("btn_design_mode", "Режим дизайнера:ВКЛ.", panel_design_bar)),
      btn_auto_place(hall_button("btn_auto_place", "Разместить столы", panel_design_bar)),
      label1(new QLabel(panel_design_bar)), btn_list_orders(hall_button("btn_list_orders", "Список счетов", this)),
      btn_close(hall_button("btn_close", "Закрыть карту ресторана", this)), smart_message(new TSmartMessage(this)),
      tmr_clock(new QTimer(this)), tab_status(new QWidget),
      btn_start_session(hall_button("btn_start_session", "Начать сессию", tab_status)),
      grp_options(new QGroupBox("Опции сессии", tab_status)), chk_fix_time(new QCheckBox("Время сессии", grp_options)),
      edt_h_timeout(new QLineEdit("0", grp_options)), edt_m_timeout(new QLineEdit("0", grp_options)),
      lbl_sum(new QLabel("Сумма:", grp_options)), btn_extend(hall_button("btn_extend", "Продлить", tab_status)),
      btn_view_session(hall_button("btn_view_session", "Просмотреть счет", tab_status)),
      btn_close_planned(hall_button("btn_close_planned", "Закрыть сессию плановым временем", tab_status)),
      btn_close_session(hall_button("btn_close_session", "Закрыть сессию", tab_status)),
      btn_barcode(hall_button("btn_barcode", "Распечатать штрихКод", tab_status)),
      memo_status(new QTextEdit(tab_status)), chk_end_message(new QCheckBox("Уведомление о закрытии сессии", this)),
      tmr_calc(new QTimer(this)), tmr_auto_close_games(new QTimer(this)), tmr_show_finished_msg(new QTimer(this)),
      TimerSplash(new QTimer(this)), Timer1(new QTimer(this)), tmr_repaint(new QTimer(this))
{
    setObjectName("FM_OBJECT_DESIGN");
    setWindowTitle("Дизайнер столов");
    div_objects->setObjectName("div_objects");
    // The tiles refuse focus, so the map surface has to accept it: tileClick hands the focus back
    // here after each click.
    div_objects->setFocusPolicy(Qt::StrongFocus);
    map_area->setObjectName("map_area");
    map_area->setWidget(div_objects);
    // redraw computes the size of the map surface from the tiles, and the scroll area must not
    // stretch or shrink it.
    map_area->setWidgetResizable(false);
    build_designer_panel();
    build_locations_panel();
    build_right_panel();
    build_bottom_bar();
    tmr_clock->setObjectName("tmr_clock");
    tmr_clock->setInterval(60000);
    connect(tmr_clock, &QTimer::timeout, this, &TFM_OBJECT_DESIGN::tmr_clockTimer);

    auto *middle = new QHBoxLayout;
    middle->addWidget(PanelLeft);
    middle->addWidget(panel_locations);
    middle->addWidget(map_area, 1);
    middle->addWidget(PanelRt);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel_info);
    layout->addLayout(middle, 1);
    // The designer's bar has a row of its own: beside the closing buttons it would not fit a kiosk screen.
    layout->addWidget(panel_design_bar);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(chk_end_message);
    bottom->addWidget(chk_hide);
    bottom->addWidget(btn_list_orders);
    bottom->addWidget(btn_close);
    layout->addLayout(bottom);
}

void TFM_OBJECT_DESIGN::build_designer_panel()
{
    PanelLeft->setObjectName("PanelLeft");
    PanelLeft->setFixedWidth(280);
    auto *layout = new QVBoxLayout(PanelLeft);
    // Builds a caption row with two buttons that move the grid's current row. Using the grid as
    // the connection's context ties the connections to its lifetime.
    const auto header = [this](const QString &caption, QTableWidget *grid, const char *previous, const char *next) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(caption, PanelLeft), 1);
        TBigButton *up = hall_button(previous, ">", PanelLeft);
        TBigButton *down = hall_button(next, "<", PanelLeft);
        connect(up, &QPushButton::clicked, grid, [grid] { step_grid(grid, -1); });
        connect(down, &QPushButton::clicked, grid, [grid] { step_grid(grid, 1); });
        row->addWidget(up);
        row->addWidget(down);
        return row;
    };
    layout->addLayout(header("Помещения", grid_loc, "btn_loc_prev", "btn_loc_next"));
    layout->addWidget(grid_loc, 1);
    layout->addLayout(header("Столы", grid_obj, "btn_obj_prev", "btn_obj_next"));
    layout->addWidget(grid_obj, 2);
    auto *help = new QLabel("Выберите помещение, затем нажмите на стол в списке, чтобы добавить его на карту "
                            "ресторана или изменить его параметры.",
                            PanelLeft);
    help->setWordWrap(true);
    layout->addWidget(help);
    // currentCellChanged also fires when code moves the current row, so stepping with the buttons
    // changes the location too. The table grid listens to cellClicked, which needs a mouse click,
    // so merely stepping through the tables leaves the map alone.
    connect(grid_loc, &QTableWidget::currentCellChanged, this, [this] { grid_locChange(); });
    connect(grid_obj, &QTableWidget::cellClicked, this, [this] { grid_objClick(); });
}

void TFM_OBJECT_DESIGN::build_locations_panel()
{
    panel_locations->setObjectName("panel_locations");
    // The extra 30 px leave room around the 120 px buttons for the margins and the vertical scroll
    // bar.
    panel_locations->setFixedWidth(location_button_size.width() + 30);
    div_location_d->setObjectName("div_location_d");
    location_area->setWidget(div_location_d);
    location_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *layout = new QVBoxLayout(panel_locations);
    TBigButton *up = hall_button("btn_loc_up", ">", panel_locations);
    TBigButton *down = hall_button("btn_loc_down", "<", panel_locations);
    // Moves by one visible page per press. The scroll bar limits the value to its own range, so no
    // check is needed at either end.
    const auto scroll = [this](int direction) {
        QScrollBar *bar = location_area->verticalScrollBar();
        bar->setValue(bar->value() + direction * location_area->viewport()->height());
    };
    // The lambda is captured by copy because the local one is gone when this method returns, while
    // the connections live on.
    connect(up, &QPushButton::clicked, this, [scroll] { scroll(-1); });
    connect(down, &QPushButton::clicked, this, [scroll] { scroll(1); });
    layout->addWidget(up);
    layout->addWidget(location_area, 1);
    layout->addWidget(down);
}

void TFM_OBJECT_DESIGN::build_right_panel()
{
    PanelRt->setObjectName("PanelRt");
    PanelRt->setFixedWidth(right_panel_width);
    PageControl1->setObjectName("PageControl1");
    auto *orders = new QWidget;
    orders->setObjectName("tab_orders");
    auto *layout = new QVBoxLayout(orders);
    layout->addWidget(build_search_panel(orders));
    // The grid and the buttons below were created under PanelRt and move to the page here, so that
    // they show and hide with the orders tab.
    grid_orders->setParent(orders);
    layout->addWidget(grid_orders, 1);
    auto *moves = new QHBoxLayout;
    TBigButton *previous = hall_button("btn_prev", ">", orders);
    TBigButton *next = hall_button("btn_next", "<", orders);
    moves->addWidget(previous);
    moves->addWidget(next);
    layout->addLayout(moves);
    for (TBigButton *button : {btn_new_order, btn_show_order, btn_prepay, btn_journal}) {
        button->setParent(orders);
        layout->addWidget(button);
    }
    // The order of the addTab calls fixes the page numbers: 0 is the orders page and 1 the status
    // page. PageControl1Change, redraw and apply_mode depend on these numbers.
    PageControl1->addTab(orders, "Счета");
    build_status_tab(tab_status);
    // The session's controls are many for a narrow panel: smaller captions, and the page scrolls rather than
    // pushing the map's bottom bar off a kiosk screen.
    tab_status->setStyleSheet("QPushButton { font-size: 12pt; padding: 10px 4px; }");
    auto *status_page = new QScrollArea;
    status_page->setObjectName("status_page");
    status_page->setWidget(tab_status);
    // The page follows the width of the panel, so with the horizontal bar switched off only
    // vertical scrolling remains.
    status_page->setWidgetResizable(true);
    status_page->setFrameShape(QFrame::NoFrame);
    status_page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PageControl1->addTab(status_page, "Статус объекта");
    auto *panel = new QVBoxLayout(PanelRt);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(PageControl1);
    lbl_employee->setObjectName("lbl_employee");
    lbl_clock->setObjectName("lbl_clock");
    panel_info->setObjectName("panel_info");
    auto *info = new QHBoxLayout(panel_info);
    info->addWidget(lbl_employee, 1);
    info->addWidget(lbl_clock);
    connect(previous, &QPushButton::clicked, this, &TFM_OBJECT_DESIGN::btn_prevClick);
    connect(next, &QPushButton::clicked, this, &TFM_OBJECT_DESIGN::btn_nextClick);
    connect(btn_new_order, &QPushButton::clicked, this, &TFM_OBJECT_DESIGN::btn_new_orderClick);
    connect(btn_show_order, &QPushButton::clicked, this, &TFM_OBJECT_DESIGN::btn_show_orderClick);
    // The timed tables' journal asks no password.
    connect(btn_journal, &QPushButton::clicked, this, [] { show_journal_form("game"); });
    // Connected after both pages are in place: adding the first page already emits currentChanged,
    // and the slot would otherwise run during construction.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFM_OBJECT_DESIGN::PageControl1Change);
}

void TFM_OBJECT_DESIGN::build_bottom_bar()
{
    panel_design_bar->setObjectName("panel_design_bar");
    auto *layout = new QHBoxLayout(panel_design_bar);
    layout->addWidget(new QLabel("Размер стола:", panel_design_bar));
    for (QLineEdit *field : {obj_height, obj_widht}) {
        // The fields cannot be typed into. A press on one reaches eventFilter, which passes it to
        // default_size_click.
        field->setReadOnly(true);
        field->setFixedWidth(70);
        field->installEventFilter(this);
    }
    obj_height->setObjectName("obj_height");
    obj_widht->setObjectName("obj_widht");
    layout->addWidget(obj_height);
    layout->addWidget(new QLabel("Х", panel_design_bar));
    layout->addWidget(obj_widht);
    layout->addWidget(btn_design_mode);
    layout->addWidget(btn_auto_place);
    label1->setObjectName("label1");
    layout->addWidget(label1, 1);
    chk_hide->setObjectName("chk_hide");
    connect(btn_design_mode, &QPushButton::clicked, this, &TFM_OBJECT_DESIGN::btn_design_modeClick);
    connect(btn_auto_place, &QPushButton::clicked, this, &TFM_OBJECT_DESIGN::btn_auto_placeClick);
    // clicked fires for the user only, not for setChecked. That lets prepare restore the box from
    // the registry without writing the setting back.
    connect(chk_hide, &QCheckBox::clicked, this, &TFM_OBJECT_DESIGN::chk_hideClick);
    connect(btn_close, &QPushButton::clicked, this, &TFM_OBJECT_DESIGN::btn_closeClick);
    connect(btn_list_orders, &QPushButton::clicked, this, [] { show_of_form(); });
}

// The order of the steps matters. The mode must be known before the panels are shown or hidden,
// the default sizes must be in their fields before create_tile reads them, and cur_loc must be
// settled by rebuild_location_buttons before redraw asks for its tables.
void TFM_OBJECT_DESIGN::prepare(const QString &mode, int object_id, int order_id)
{
    type_ = mode;
    income_object_id = object_id;
    income_order_id = order_id;
    design_mode = false;
    btn_design_mode->setText("Режим дизайнера:ВКЛ.");
    btn_design_mode->setColour(windows_colour(0xA2843C));
    obj_height->setText(default_tile_size("obj_height"));
    obj_widht->setText(default_tile_size("obj_width"));
    const bool hidden = get_registry_value("show_hide_panel_trf", QString()) == QLatin1String("1");
    chk_hide->setChecked(hidden);
    // Hiding squeezes the panel to zero width instead of making it invisible. isVisibleTo
    // therefore stays true, and the order list keeps being refreshed behind the scenes. Any stored
    // value other than "1" shows the panel.
    PanelRt->setFixedWidth(hidden ? 0 : right_panel_width);
    apply_mode();
    apply_game_mode();
    try {
        if (type_ == QLatin1String("create"))
            fill_designer_grids();
        else if (use_location == 1)
            rebuild_location_buttons();
    } catch (const std::exception &error) {
        // A failure here is only logged and the map is still drawn, with whatever location was set
        // before.
        write_screen_log(error_text(error));
    }
    redraw();
}

void TFM_OBJECT_DESIGN::apply_mode()
{
    const bool create = type_ == QLatin1String("create");
    // "game" shares the right-hand panel, the clock and the order list with "of"; the journal,
    // prepayment and search controls are added for "game" alone.
    const bool orders = type_ == QLatin1String("of") || type_ == QLatin1String("game");
    const bool game = type_ == QLatin1String("game");
    PanelLeft->setVisible(create);
    panel_design_bar->setVisible(create);
    panel_locations->setVisible(!create && use_location == 1);
    PanelRt->setVisible(orders);
    chk_hide->setVisible(orders);
    panel_info->setVisible(orders);
    btn_journal->setVisible(game);
    btn_prepay->setVisible(game);
    panel_search->setVisible(game);
    if (orders) {
        lbl_employee->setText("Сотрудник: " + current_emp_name);
        // Called once by hand, because the timer's first tick comes a full minute after the start
        // and the label would be blank or stale until then.
        tmr_clockTimer();
        tmr_clock->start();
        PageControl1->setCurrentIndex(0);
    }
}

int TFM_OBJECT_DESIGN::current_location() const
{
    // -1 stands for no particular location. It is passed when locations are switched off, and also
    // when they are on but none exist, since cur_loc is then -1 itself.
    return use_location == 1 ? cur_loc : -1;
}

void TFM_OBJECT_DESIGN::rebuild_location_buttons()
{
    for (QPushButton *button : std::as_const(location_buttons))
        button->deleteLater();
    // The old buttons are only scheduled for deletion, so the list must be emptied at once to keep
    // later code from using them.
    location_buttons.clear();
    const QList<hall_location> locations = hall_locations();
    const bool known = std::any_of(locations.begin(), locations.end(),
                                   [this](const hall_location &location) { return location.id == cur_loc; });
    // The current location survives a rebuild as long as it still exists. Otherwise the first one
    // takes over, or -1 when the list is empty.
    if (!known)
        cur_loc = locations.isEmpty() ? -1 : locations.first().id;
    for (int i = 0; i < locations.size(); ++i) {
        auto *button = new QPushButton(data_caption(locations[i].name), div_location_d);
        button->setObjectName("loc" + QString::number(locations[i].id));
        button->setProperty("tag", locations[i].id);
        // Tops run 10, 100, 190 and so on. With three locations the last button ends at 270 and
        // the container is made 280 high, which leaves 10 px below it.
        button->setGeometry(QRect(QPoint(5, 10 + location_step * i), location_button_size));
        button->setFocusPolicy(Qt::NoFocus);
        const bool current = locations[i].id == cur_loc;
        button->setStyleSheet(current ? location_style(0x949494, 0xF0FBFF) : location_style(location_shade(), 0));
        if (current)
            cur_loc_button = button;
        connect(button, &QPushButton::clicked, this, [this, button] { location_buttonClick(button); });
        button->show();
        location_buttons << button;
    }
    div_location_d->resize(location_button_size.width() + 10, 10 + location_step * int(locations.size()));
}

void TFM_OBJECT_DESIGN::location_buttonClick(QPushButton *button)
{
    // The old button is unmarked before the new one is marked. When the current button is pressed
    // again both are the same object, and the reverse order would leave it without its highlight.
    // An unmarked button gets the plain colour, not its former random shade.
    if (cur_loc_button)
        cur_loc_button->setStyleSheet(location_style(0xF0FBFF, 0));
    button->setStyleSheet(location_style(0x949494, 0xF0FBFF));
    cur_loc_button = button;
    cur_loc = button->property("tag").toInt();
    redraw();
}

void TFM_OBJECT_DESIGN::redraw()
{
    // isVisibleTo asks whether the panel would show along with the dialog, so the answer is right
    // even when prepare draws the map before the window is open. isVisible would be false at that
    // point.
    if (PanelRt->isVisibleTo(this))
        PageControl1->setCurrentIndex(0);
    try {
        // The rows are read before the old tiles go. If this query fails, the previous map stays
        // on screen under the error message.
        const QList<hall_tile_row> rows = hall_tile_rows(current_location());
        remove_tiles();
        THallMapReader reader(type_ == QLatin1String("game"));
        QRect bounds;
        for (const hall_tile_row &row : rows) {
            const QString text = reader.orders_text(row.object_id);
            // Uniting with a null rectangle returns the other one, so the first tile sets the
            // bounds and each later one widens them.
            bounds |= create_tile(row, text, reader.status(row.object_id))->geometry();
        }
        // The 1 by 1 rectangle at the origin keeps the bounds valid for an empty map and makes
        // them start at the corner. One tile at (100, 50) of 200 by 200 ends at (299, 249), giving
        // a surface of 319 by 269; without tiles it is 20 by 20.
        div_objects->resize(bounds.united(QRect(0, 0, 1, 1)).bottomRight().x() + 20,
                            bounds.united(QRect(0, 0, 1, 1)).bottomRight().y() + 20);
        if (PanelRt->isVisibleTo(this))
            refresh_orders();
    } catch (const std::exception &error) {
        show_message("Ошибка при отображении карты ресторана... " + error_text(error));
    }
}

void TFM_OBJECT_DESIGN::remove_tiles()
{
    // A tile whose click is being handled goes once its handler has returned.
    for (QPushButton *tile : std::as_const(tiles)) {
        tile->hide();
        // Until it is really deleted, the old tile remains a child of the map. Without its name it
        // cannot be mistaken for the new tile, which gets the same "obj" name with the same id.
        tile->setObjectName(QString());
        tile->deleteLater();
    }
    tiles.clear();
    for (QCheckBox *box : std::as_const(selection_boxes)) {
        box->hide();
        box->setObjectName(QString());
        box->deleteLater();
    }
    selection_boxes.clear();
}

// Builds one tile with its badge and, in "game", its selection box, and adds it to tiles. The id
// and status are stored as properties, and the click handlers and eventFilter read them from
// there. The returned tile belongs to div_objects.
QPushButton *TFM_OBJECT_DESIGN::create_tile(const hall_tile_row &row, const QString &orders_text, int status)
{
    // A plain button: its caption starts below the badge, line by line.
    auto *tile = new QPushButton(div_objects);
    tile->setAutoDefault(false);
    tile->setFocusPolicy(Qt::NoFocus);
    tile->setObjectName("obj" + QString::number(row.object_id));
    tile->setProperty("tag", row.object_id);
    tile->setProperty("status", status);
    // A stored size of zero or less means that none was set, and the default from the size fields
    // applies. Height and width are decided separately.
    const int height = row.height > 0 ? row.height : obj_height->text().toInt();
    const int width = row.width > 0 ? row.width : obj_widht->text().toInt();
    tile->setGeometry(row.x, row.y, width, height);
    // The caption's font shrinks until all its lines show on the tile.
    const QMargins padding = caption_padding(type_ == QLatin1String("game"));
    // What is left for text after borders and padding. A 200 by 200 tile leaves 188 by 166, or 188
    // by 137 in "game", where the selection box takes more of the height.
    const QSize area(width - tile_borders - padding.left() - padding.right(),
                     height - tile_borders - padding.top() - padding.bottom());
    // The style must be applied first; otherwise tile->font() could return a font other than the
    // one the tile is drawn with, and the fitting would measure the wrong one.
    tile->ensurePolished();
    const tile_caption_fit caption = fit_tile_caption(tile_caption(row.name, orders_text), tile->font(), area);
    tile->setText(data_caption(caption.text));
    tile->setStyleSheet(tile_style(status, row.shape, padding, caption.pixels));
    // While tiles can be moved they get no click handler, since a click in "create" removes the
    // table and the end of a drag could count as one. The mouse events go to drag_event through
    // eventFilter instead.
    const bool dragging = type_ == QLatin1String("create") && design_mode;
    auto *badge = new QLabel(dragging ? QStringLiteral("Можно двигать") : hall_status_style(status).caption, tile);
    badge->setObjectName("badge");
    badge->setAlignment(Qt::AlignCenter);
    badge->setGeometry(6, 6, std::max(0, width - 12), 22);
    badge->setStyleSheet(dragging ? badge_style(0xCC981C, 0xCC981C, 7) : badge_style(status));
    if (dragging) {
        tile->installEventFilter(this);
    } else {
        connect(tile, &QPushButton::clicked, this, [this, tile] { tileClick(tile); });
        // Only here does the badge react on its own. Elsewhere a press on it passes through the
        // label to the tile beneath.
        if (type_ == QLatin1String("create"))
            badge->installEventFilter(this);
    }
    if (type_ == QLatin1String("game"))
        add_selection_box(tile, row.object_id);
    tile->show();
    tiles << tile;
    return tile;
}

void TFM_OBJECT_DESIGN::tileClick(QPushButton *tile)
{
    // The pointer is a QPointer, so it turns null by itself if the tile is deleted while a handler
    // runs. The id is copied out because most handlers can trigger a redraw.
    clickedBTN = tile;
    const int object_id = tile->property("tag").toInt();
    if (type_ == QLatin1String("use"))
        use_tile(tile);
    else if (type_ == QLatin1String("of"))
        waiter_tile(object_id);
    else if (type_ == QLatin1String("create"))
        remove_tile(object_id);
    else if (type_ == QLatin1String("game"))
        game_tile(object_id);
    clickedBTN = nullptr;
    div_objects->setFocus();
}

void TFM_OBJECT_DESIGN::use_tile(QPushButton *tile)
{
    // Status 1 marks an occupied table. Refusing the question leaves the map open and cur_obj
    // unchanged, so another table can be picked.
    if (tile->property("status").toInt() == 1
        && !show_message("Этот стол занят, хотите добавить еще один счет к этому столу?", "dlg"))
        return;
    cur_obj = tile->property("tag").toInt();
    // Applies only when an existing order moves to a different table. If order 7 came from table 3
    // and table 5 is picked, the link between 3 and 7 is cleared; picking table 3 again leaves it
    // alone. The new table is just handed back to the caller.
    if (income_object_id > 0 && income_order_id > 0 && cur_obj != income_object_id)
        set_object_order_link(income_object_id, income_order_id, 0);
    done(mr_ok);
}

// A table without orders opens a new one there, a single order opens directly, and several are
// offered for choice first. Leaving the choice does nothing.
void TFM_OBJECT_DESIGN::waiter_tile(int object_id)
{
    try {
        if (!object_has_orders(object_id)) {
            open_order(0, 0, object_id);
            return;
        }
        const QList<hall_table_order> orders = hall_table_orders(object_id);
        if (orders.isEmpty())
            return;
        int order_id = orders.first().order_id;
        if (orders.size() > 1) {
            // The model lists the orders in the same sequence as the list, because the chosen row
            // number is used below as an index into orders. The header labels are the column names
            // given to the chooser.
            QStandardItemModel model(int(orders.size()), 2);
            model.setHorizontalHeaderLabels({"idout", "guestcount"});
            for (int row = 0; row < orders.size(); ++row) {
                model.setItem(row, 0, new QStandardItem(orders[row].number));
                model.setItem(row, 1, new QStandardItem(QString::number(orders[row].guest_count)));
            }
            TDataSetCursor cursor{&model, 0};
            if (!choose_from_dataset(cursor, "idout", "guestcount", "Счет №", "Гостей"))
                return;
            order_id = orders.value(cursor.row).order_id;
        }
        open_order(current_interface, order_id, 0);
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
}

void TFM_OBJECT_DESIGN::open_order(int mode, int order_id, int object_id)
{
    bool close_waiter = false;
    hall_sales_form(mode, close_waiter, order_id, object_id);
    // The order screen can ask for the whole map to close. Otherwise the map is redrawn, because
    // the order may have changed the table's status or caption.
    if (close_waiter)
        done(mr_close);
    else
        redraw();
}

void TFM_OBJECT_DESIGN::refresh_orders()
{
    // What is remembered is the row's position, not the order in it. After the list has changed,
    // the same row may hold another order.
    const int remembered = grid_orders->currentRow();
    // The search field holds the barcode of one refresh only.
    const QString barcode = edt_search->text();
    edt_search->clear();
    QList<hall_order_row> rows;
    try {
        rows = hall_open_orders(type_ == QLatin1String("game"), selected_object(), barcode);
    } catch (const std::exception &error) {
        // After a failed query rows is still empty, so the grid is cleared rather than left with
        // outdated orders.
        write_screen_log(error_text(error));
    }
    shown_orders = rows;
    grid_orders->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList cells = {rows[row].number, rows[row].client_name, rows[row].status2, rows[row].note};
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            // Every cell carries the order id, so it can be read back from the grid without
            // relying on the displayed number. btn_show_orderClick takes it from the first column.
            item->setData(Qt::UserRole, rows[row].order_id);
            grid_orders->setItem(row, column, item);
        }
    }
    // With row 4 remembered and three rows left, row 2 is selected; with nothing selected before,
    // -1 becomes 0. The check for an empty list is required, since clamp needs an upper bound no
    // lower than 0.
    if (!rows.isEmpty())
        grid_orders->selectRow(std::clamp(remembered, 0, int(rows.size()) - 1));
}

void TFM_OBJECT_DESIGN::move_orders_row(int step)
{
    step_grid(grid_orders, step);
}

void TFM_OBJECT_DESIGN::btn_prevClick()
{
    move_orders_row(-1);
}

void TFM_OBJECT_DESIGN::btn_nextClick()
{
    move_orders_row(1);
}

void TFM_OBJECT_DESIGN::btn_new_orderClick()
{
    if (type_ == QLatin1String("game")) {
        // The order screen takes a new order of the tariff station as the waiter's.
        const int table = selected_object();
        // The table is read above, before open_order can redraw the map and replace the selection
        // boxes. The value 3 holds during the whole call, including that redraw, and 11 is set
        // afterwards whatever was there before.
        current_interface = 3;
        open_order(0, 0, table);
        current_interface = 11;
    } else {
        open_order(0, 0, 0);
    }
}

void TFM_OBJECT_DESIGN::btn_show_orderClick()
{
    // Without a current row item returns null, the id becomes 0 and the click has no effect.
    const QTableWidgetItem *item = grid_orders->item(grid_orders->currentRow(), 0);
    const int order_id = item ? item->data(Qt::UserRole).toInt() : 0;
    if (order_id < 1)
        return;
    if (type_ == QLatin1String("game")) {
        bool running = false;
        try {
            running = order_in_game(order_id);
        } catch (const std::exception &error) {
            // If the state cannot be read, running stays false and the order opens in the same way
            // as one whose session is not running.
            write_screen_log(error_text(error));
        }
        open_session_order(order_id, !running);
    } else {
        open_order(current_interface, order_id, 0);
    }
}

void TFM_OBJECT_DESIGN::PageControl1Change(int index)
{
    if (index == 1 && selected_object() == 0) {
        // The waiter's tiles cannot be selected: there is no object whose status to show.
        no_selection();
    } else if (index == 1) {
        show_object_status();
    } else if (index == 0) {
        // The calculation timer serves the status page, so it stops when the orders page comes to
        // the front.
        tmr_calc->stop();
        refresh_orders();
    }
}

void TFM_OBJECT_DESIGN::chk_hideClick()
{
    const bool hide = chk_hide->isChecked();
    set_registry_value("show_hide_panel_trf", hide ? "1" : "0");
    // Takes effect at once, while the stored value lets prepare restore the same width when the
    // map is next opened.
    PanelRt->setFixedWidth(hide ? 0 : right_panel_width);
}

void TFM_OBJECT_DESIGN::tmr_clockTimer()
{
    lbl_clock->setText(venue_clock().toString("d.M.yyyy hh:mm"));
}

void TFM_OBJECT_DESIGN::btn_closeClick()
{
    done(mr_close);
}

void TFM_OBJECT_DESIGN::keyPressEvent(QKeyEvent *event)
{
    // QDialog would close with its own reject result on Escape. Here the key gives the same result
    // as the close button.
    if (event->key() == Qt::Key_Escape)
        done(mr_close);
    else
        QDialog::keyPressEvent(event);
}

void TFM_OBJECT_DESIGN::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (quality_visible == 0)
        apply_plain_display(this);
    // prepare has already filled the list, but time may pass before the window appears, so it is
    // read again on showing.
    if (PanelRt->isVisibleTo(this))
        refresh_orders();
}

void TFM_OBJECT_DESIGN::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    for (QTableWidget *grid : {grid_loc, grid_obj}) {
        grid->setColumnWidth(0, 15);
        // The name column takes what the number column leaves, less 5 px: a 250 px viewport gives
        // 230. A grid that is still very narrow gets 0 instead of a negative width.
        grid->setColumnWidth(1, std::max(0, grid->viewport()->width() - 15 - 5));
    }
}

// Handles presses on widgets that have no click signal of their own. Returning true ends the
// processing, so a read-only field does not also handle the press itself.
bool TFM_OBJECT_DESIGN::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == edt_h_timeout || watched == edt_m_timeout)) {
        duration_click(static_cast<QLineEdit *>(watched));
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && (watched == edt_search || watched == img_search)) {
        search_click();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && (watched == obj_height || watched == obj_widht)) {
        default_size_click(static_cast<QLineEdit *>(watched));
        return true;
    }
    if (watched->objectName() == QLatin1String("badge") && event->type() == QEvent::MouseButtonPress) {
        auto *tile = qobject_cast<QPushButton *>(watched->parent());
        if (tile && tile->property("status").toInt() == 1)
            free_table(tile->property("tag").toInt());
        // The press is consumed even when the table is not occupied. Otherwise it would go on to
        // the tile, whose click in "create" removes the table from the map.
        return true;
    }
    // The tiles list is checked because removed tiles may live a little longer; their remaining
    // events take the ordinary path below.
    if (auto *tile = qobject_cast<QPushButton *>(watched); tile && tiles.contains(tile))
        return drag_event(tile, event);
    return QDialog::eventFilter(watched, event);
}

bool show_object_design(const QString &mode, QString &name, int &id, int &service_percent, int object_id,
                        int order_id)
{
    // The form has no parent and is owned here, so it outlives the modal run and chosen_object can
    // still be asked afterwards.
    auto form = std::make_unique<TFM_OBJECT_DESIGN>();
    form->prepare(mode, object_id, order_id);
    const int result = show_form_modal(form.get(), true);
    if (result == mr_ok && form->chosen_object() > 0) {
        try {
            QString chosen_name;
            int percent = 0;
            // The results go into locals first, and the caller's variables change only when the
            // table was found. If it is not found or the read fails, the call counts as no choice.
            if (hall_object(form->chosen_object(), chosen_name, percent)) {
                name = chosen_name;
                id = form->chosen_object();
                service_percent = percent;
                return true;
            }
        } catch (const std::exception &error) {
            show_message(error_text(error));
        }
    }
    // Only "use" resets the caller's variables. In the other modes they keep the values they came
    // in with.
    if (mode == QLatin1String("use")) {
        name = QStringLiteral("Нет");
        id = 0;
        service_percent = 0;
    }
    return false;
}
