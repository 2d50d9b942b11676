// The order screen's components and their layout.
#include "orders/U_SALES.h"

#include "core/base/NamedTimer.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_HOT_KEYS.h"
#include "core/touch/TouchWidgets.h"
#include "orders/OrderStoreSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QGuiApplication>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A layout of the panel with no margins of its own.
template <class Layout> Layout *bare_layout(QWidget *panel)
{
    // Constructing the layout with the panel installs it there at once, so a panel may go through
    // here only once: Qt refuses a second layout on the same widget.
    auto *layout = new Layout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// The parent owns the panel and deletes it. The object name is what style sheets and findChild can
// match.
QFrame *addPanel(QWidget *parent, const char *name)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    return panel;
}

// A read-only grid of rich-text cells that never takes the keyboard from the barcode field.
QTableWidget *addGrid(QWidget *parent, const char *name)
{
    auto *grid = new QTableWidget(parent);
    grid->setObjectName(name);
    // Cells cannot be edited in place, and a click selects one whole row, so a grid has at most
    // one selected line at a time.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    // Both built-in headers are hidden. Column titles, where needed, come from a separate grid, as
    // build_body does for the order lines.
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->hide();
    return grid;
}

}

QLabel *TFM_SALES::addLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // Plain text makes Qt show characters such as < and & literally, where its default would guess
    // whether the text is markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLineEdit *TFM_SALES::addField(QWidget *parent, const char *name)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    return field;
}

// Creates a touch-sized button and connects its click to the given method. With a null handler the
// button is only created, and the caller has to connect whatever signal it wants, as build_header
// does for btn_shtrih.
TBigButton *TFM_SALES::addButton(QWidget *parent, const char *name, const QString &caption,
                                 void (TFM_SALES::*handler)())
{
    auto *button = new TBigButton(caption, parent);
    button->setObjectName(name);
    button->setMinimumHeight(48);
    if (handler)
        connect(button, &QPushButton::clicked, this, handler);
    return button;
}

// Fills one row with caption, field, image and "..." button. The widget pointers are passed by
// reference because this method assigns the form's members through them; they must not be used
// before the call. The row must not have a layout yet, since one is installed here.
void TFM_SALES::addHeaderField(QWidget *row, QLabel *&label, const char *label_name, const QString &caption,
                               QLineEdit *&field, const char *field_name, QLabel *&image, const char *image_name,
                               TBigButton *&button, const char *button_name)
{
    auto *layout = bare_layout<QHBoxLayout>(row);
    label = addLabel(row, label_name, caption);
    field = addField(row, field_name);
    // Read-only is the default for header rows, so their values can only be set by code. The
    // barcode row turns this off again after the call.
    field->setReadOnly(true);
    image = addLabel(row, image_name, QString());
    button = addButton(row, button_name, "...");
    // With the button fixed at 56 pixels and stretch given only to the field, extra row width goes
    // to the field.
    button->setFixedWidth(56);
    layout->addWidget(label);
    layout->addWidget(field, 1);
    layout->addWidget(image);
    layout->addWidget(button);
}

// Builds the form in dependency order. The build methods create the panels and store them in
// members, and only then can the constructor place them in the left and right columns. Timers,
// hooks and the event filter come after that, because they lead to code that works on the finished
// widgets.
TFM_SALES::TFM_SALES(QWidget *parent) : QDialog(parent)
{
    setObjectName("FM_SALES");
    setWindowTitle("Счет");
    // primaryScreen() returns null when no screen is available; the dialog then keeps its default
    // size.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->size());

    auto *left = new QWidget(this);
    auto *left_layout = new QVBoxLayout(left);
    left_layout->setContentsMargins(4, 4, 4, 4);
    // These three methods create their widgets with the form as parent. Adding them to left_layout
    // below moves them under the left widget, so code must not rely on the form staying their
    // direct parent.
    build_header();
    build_body();
    build_bottom_buttons();
    left_layout->addWidget(div_order_header);
    left_layout->addWidget(div_tab);
    // Only the order body has a stretch factor, so it takes the spare height while the header and
    // the edit buttons keep their natural heights.
    left_layout->addWidget(div_order_body, 1);
    left_layout->addWidget(div_edit_order_grid);
    auto *bottom = new QHBoxLayout;
    for (QWidget *button : {static_cast<QWidget *>(btn_exit), static_cast<QWidget *>(btn_back),
                            static_cast<QWidget *>(btn_print), static_cast<QWidget *>(btn_pay_off),
                            static_cast<QWidget *>(btn_pay)})
        bottom->addWidget(button);
    left_layout->addLayout(bottom);

    build_menu_area();
    auto *layout = bare_layout<QHBoxLayout>(this);
    // Stretch 3 to 2 shares the width: of 1000 pixels about 600 go to the order and 400 to the
    // menu, unless minimum sizes force another split.
    layout->addWidget(left, 3);
    layout->addWidget(panel_right, 2);

    // This message belongs to no layout, so nothing here gives it a place or size. Created after
    // the two columns, it is stacked above them when shown.
    pnlOrderStatus = addLabel(this, "pnlOrderStatus", "СЧЕТ СОХРАНЯЕТСЯ. ОЖИДАЙТЕ.");
    pnlOrderStatus->setAlignment(Qt::AlignCenter);
    pnlOrderStatus->hide();

    // The constructor starts only tmr_time and tmr_chat. tmr_clear_display is created here but
    // left for other code to start.
    tmr_time = add_named_timer(this, "tmr_time", 1000, &TFM_SALES::tmr_timeTimer);
    tmr_clear_display = add_named_timer(this, "tmr_clear_display", 10000, &TFM_SALES::tmr_clear_displayTimer);
    tmr_chat = add_named_timer(this, "tmr_chat", 10000, &TFM_SALES::tmr_chatTimer);
    tmr_time->start();
    tmr_chat->start();

    // Both hooks capture this as a plain pointer, so they must not be called once the form is
    // gone. They also need the labels from build_header, which is why they are set after it has
    // run.
    order_total_label_hook = [this] { lbl_total_sum->setText(format_number(amount_text(order_header.total_sum))); };
    order_header_labels_hook = [this](const order_header_labels &labels) { show_order_labels(labels); };
    // Installed on the application, the filter passes events for all widgets of the program
    // through this form's eventFilter before they reach their target. That method therefore has to
    // stay quick, check which object is meant, and let everything else through.
    qApp->installEventFilter(this);
    register_form_window("sales_form", this);
    // Runs last, when the grids created by build_body exist.
    fill_grid_header();
}

// Lays the header out on a three-column grid: labels in rows 0 and 1, input rows in 2 to 6,
// buttons in row 7. Rows 3 and 4 each hold two panels, the left one in column 0 and the right one
// across columns 1 and 2.
void TFM_SALES::build_header()
{
    div_order_header = addPanel(this, "div_order_header");
    auto *grid = bare_layout<QGridLayout>(div_order_header);

    lbl_order_inf = addLabel(div_order_header, "lbl_order_inf", "Новый счет");
    lbl_time = addLabel(div_order_header, "lbl_time", QString());
    lbl_total_sum = addLabel(div_order_header, "lbl_total_sum", "0");
    // The font is changed on a copy, so it has no effect on the label until setFont hands it back.
    QFont total = lbl_total_sum->font();
    total.setPointSize(20);
    total.setBold(true);
    lbl_total_sum->setFont(total);
    lblPriceType = addLabel(div_order_header, "lblPriceType", QString());
    lbl_emp_inf = addLabel(div_order_header, "lbl_emp_inf", QString());
    grid->addWidget(lbl_order_inf, 0, 0);
    grid->addWidget(lbl_emp_inf, 0, 1);
    grid->addWidget(lbl_time, 0, 2, Qt::AlignRight);
    grid->addWidget(lblPriceType, 1, 0);
    grid->addWidget(lbl_total_sum, 1, 1, 1, 2, Qt::AlignRight);

    const auto row = [this](const char *name) { return addPanel(div_order_header, name); };
    QWidget *client_row = row("pnl_client_row");
    addHeaderField(client_row, lbl_client, "lbl_client", "Клиент:", edt_client, "edt_client", img_client,
                   "img_client", btn_client, "btn_client");
    QWidget *table_row = row("pnl_table_row");
    addHeaderField(table_row, lbl_table, "lbl_table", "Стол:", edt_table, "edt_table", Image7, "Image7", btn_table,
                   "btn_table");
    QWidget *guest_row = row("pnl_guest_row");
    addHeaderField(guest_row, lbl_guest_count, "lbl_guest_count", "Гостей:", edt_guest_count, "edt_guest_count",
                   Image3, "Image3", btn_guest_count, "btn_guest_count");
    QWidget *discount_row = row("pnl_discount_row");
    addHeaderField(discount_row, lbl_discount, "lbl_discount", "Скидка:", edt_discount, "edt_discount", Image5,
                   "Image5", btn_discount, "btn_discount");
    QWidget *service_row = row("pnl_service_row");
    addHeaderField(service_row, lbl_service, "lbl_service", "Сервис:", edt_service, "edt_service", Image4, "Image4",
                   btn_service, "btn_service");
    // Unlike the other rows, this panel is kept in a member, so that it can be shown or hidden as
    // a whole. It starts hidden, and the grid gives it no height until it is shown.
    pnl_employee = row("pnl_employee");
    addHeaderField(pnl_employee, lbl_employee, "lbl_employee", "Мастер:", edt_employee, "edt_employee", Image6,
                   "Image6", btn_employee, "btn_employee");
    pnl_employee->hide();
    QWidget *barcode_row = row("pnl_barcode_row");
    addHeaderField(barcode_row, lbl_shtrih, "lbl_shtrih", "Штрих-код товара", edt_shtrih, "edt_shtrih",
                   img_barcode, "img_barcode", btn_shtrih, "btn_shtrih");
    // Undoes the read-only state set by addHeaderField, because a scanner or a cashier has to type
    // into this field. The button and the Enter key lead to the same method.
    edt_shtrih->setReadOnly(false);
    connect(btn_shtrih, &QPushButton::clicked, this, &TFM_SALES::btn_shtrihClick);
    // A scanner ends its barcode with Enter.
    connect(edt_shtrih, &QLineEdit::returnPressed, this, &TFM_SALES::btn_shtrihClick);
    grid->addWidget(client_row, 2, 0, 1, 3);
    grid->addWidget(table_row, 3, 0);
    grid->addWidget(guest_row, 3, 1, 1, 2);
    grid->addWidget(discount_row, 4, 0);
    grid->addWidget(service_row, 4, 1, 1, 2);
    grid->addWidget(pnl_employee, 5, 0, 1, 3);
    grid->addWidget(barcode_row, 6, 0, 1, 3);

    auto *buttons = new QHBoxLayout;
    btn_order_note = addButton(div_order_header, "btn_order_note", "Прим. к счету");
    btn_gift = addButton(div_order_header, "btn_gift", "Подарок");
    btn_journal = addButton(div_order_header, "btn_journal", "Журнал");
    btn_chat_sale = addButton(div_order_header, "btn_chat_sale", "Чат");
    btn_request = addButton(div_order_header, "btn_request", "Заявка");
    for (TBigButton *button : {btn_order_note, btn_gift, btn_journal, btn_chat_sale, btn_request})
        buttons->addWidget(button);
    // Only the order note button is visible at first; the other four must be shown explicitly.
    btn_gift->hide();
    btn_journal->hide();
    btn_chat_sale->hide();
    btn_request->hide();
    // The badge is a child of the chat button and sits at a fixed spot in its corner, outside any
    // layout. It moves with the button and cannot be seen while the button is hidden, even after
    // its own show().
    btn_chat_sale_badge = addLabel(btn_chat_sale, "btn_chat_sale_badge", QString());
    btn_chat_sale_badge->setStyleSheet("background-color: rgb(192, 80, 77); color: white; border-radius: 9px;");
    btn_chat_sale_badge->setAlignment(Qt::AlignCenter);
    btn_chat_sale_badge->setGeometry(4, 2, 28, 20);
    btn_chat_sale_badge->hide();
    grid->addLayout(buttons, 7, 0, 1, 3);
}

// Creates the tabs, the order grid with its title row and scroll buttons, and the edit buttons
// below. Placing these blocks in the window is left to the constructor.
void TFM_SALES::build_body()
{
    div_tab = new QTabWidget(this);
    div_tab->setObjectName("div_tab");
    div_tab->setFocusPolicy(Qt::NoFocus);
    div_tab->hide();
    // Connected while there are no tabs yet. QTabWidget also emits currentChanged when the first
    // tab is added, so tab_switched runs then too, without any click.
    connect(div_tab, &QTabWidget::currentChanged, this, &TFM_SALES::tab_switched);

    div_order_body = addPanel(this, "div_order_body");
    auto *body = new QVBoxLayout(div_order_body);
    // The right margin of 64 pixels keeps a strip free for the scroll buttons: they are 60 wide,
    // which leaves 4 to spare. Change the two numbers together.
    body->setContentsMargins(0, 0, 64, 0);
    body->setSpacing(0);
    // The titles are a grid of their own, so they stay in place while order_grid scrolls. With
    // zero spacing the two look like one table, but their titles and cells line up only if both
    // have the same column widths.
    order_grid_top_header = addGrid(div_order_body, "order_grid_top_header");
    order_grid_top_header->setFixedHeight(44);
    order_grid_top_header->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    order_grid_top_header->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    order_grid = addGrid(div_order_body, "order_grid");
    // Without a horizontal scroll bar the user has no bar to reach columns beyond the visible
    // width, so the column widths should add up to what fits.
    order_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chk_normal_mode = new QCheckBox("Фиксированная высота строк", div_order_body);
    chk_normal_mode->setObjectName("chk_normal_mode");
    chk_normal_mode->setFocusPolicy(Qt::NoFocus);
    connect(chk_normal_mode, &QCheckBox::clicked, this, &TFM_SALES::chk_normal_modeClick);
    body->addWidget(order_grid_top_header);
    body->addWidget(order_grid, 1);
    body->addWidget(chk_normal_mode);
    // The scroll buttons sit beside the grid at heights the resize sets.
    Panel4 = addButton(div_order_body, "Panel4", "<");
    Panel1 = addButton(div_order_body, "Panel1", ">");
    for (TBigButton *button : {Panel4, Panel1})
        button->setFixedSize(60, 80);
    // These buttons react to released, so no handler goes to addButton, which would connect
    // clicked. Qt also emits released when the pointer slides off a pressed button, where clicked
    // would not come.
    connect(Panel4, &QPushButton::released, this, &TFM_SALES::Panel4MouseUp);
    connect(Panel1, &QPushButton::released, this, &TFM_SALES::Panel1MouseUp);
    // The signal carries row and column, which the slot does not take; Qt drops the surplus
    // arguments.
    connect(order_grid, &QTableWidget::cellClicked, this, &TFM_SALES::focus_barcode_field);

    div_edit_order_grid = addPanel(this, "div_edit_order_grid");
    auto *edits = bare_layout<QVBoxLayout>(div_edit_order_grid);
    auto *first = new QHBoxLayout;
    btn_change_quantity = addButton(div_edit_order_grid, "btn_change_quantity", "Изм. кол-во");
    btn_change_price = addButton(div_edit_order_grid, "btn_change_price", "Изм. цену");
    btn_change_price->hide();
    btn_repeat = addButton(div_edit_order_grid, "btn_repeat", "Повторить ");
    btn_delete = addButton(div_edit_order_grid, "btn_delete", "Удалить");
    btn_note = addButton(div_edit_order_grid, "btn_note", "Примечания");
    // This is the only button in the row connected here; the others are created without a handler.
    btn_more_edits = addButton(div_edit_order_grid, "btn_more_edits", "...", &TFM_SALES::btn_more_editsClick);
    for (TBigButton *button : {btn_change_quantity, btn_change_price, btn_repeat, btn_delete, btn_note, btn_more_edits})
        first->addWidget(button);
    edits->addLayout(first);
    div_more_edits = addPanel(div_edit_order_grid, "div_more_edits");
    auto *more = bare_layout<QHBoxLayout>(div_more_edits);
    pnl_manual_note = addButton(div_more_edits, "pnl_manual_note", "Прим. ручные");
    btn_manual_discount = addButton(div_more_edits, "btn_manual_discount", "Скидка");
    btn_manual_service = addButton(div_more_edits, "btn_manual_service", "Сервис");
    for (TBigButton *button : {pnl_manual_note, btn_manual_discount, btn_manual_service})
        more->addWidget(button);
    div_edit_2 = addPanel(div_edit_order_grid, "div_edit_2");
    auto *second = bare_layout<QHBoxLayout>(div_edit_2);
    btn_materials = addButton(div_edit_2, "btn_materials", "Материалы");
    btn_materials->hide();
    second->addWidget(btn_materials);
    // The stretch takes the free width, so btn_materials stays at the left instead of spreading
    // over the whole row.
    second->addStretch();
    edits->addWidget(div_more_edits);
    edits->addWidget(div_edit_2);
    // Both extra rows start hidden and take no height, which leaves the room to the order grid.
    div_more_edits->hide();
    div_edit_2->hide();
}

// Creates the buttons only; their order on screen is set by the list in the constructor. Two of
// them carry the same caption but call different methods, so tell them apart by object name. At
// first only btn_exit is visible.
void TFM_SALES::build_bottom_buttons()
{
    btn_exit = addButton(this, "btn_exit", "Выход", &TFM_SALES::btn_exitClick);
    btn_back = addButton(this, "btn_back", "Назад", &TFM_SALES::btn_backClick);
    btn_print = addButton(this, "btn_print", "Печать счета", &TFM_SALES::btn_printClick);
    btn_pay_off = addButton(this, "btn_pay_off", "Оплата", &TFM_SALES::btn_pay_offClick);
    btn_pay = addButton(this, "btn_pay", "Оплата", &TFM_SALES::btn_payClick);
    // Raises the minimum height of 48 set by addButton to 64 for this row.
    for (TBigButton *button : {btn_exit, btn_back, btn_print, btn_pay_off, btn_pay})
        button->setMinimumHeight(64);
    for (TBigButton *button : {btn_back, btn_print, btn_pay_off, btn_pay})
        button->hide();
}

// Stacks the alternative views of the menu in one column: the button menu, the list and the notice
// that nothing is set up. Only the button menu starts visible. It and the list both have stretch
// 1, so whichever is shown alone fills the free height; showing both would split it.
void TFM_SALES::build_menu_area()
{
    panel_right = addPanel(this, "panel_right");
    auto *right = new QVBoxLayout(panel_right);
    right->setContentsMargins(4, 4, 4, 4);

    auto *views = new QHBoxLayout;
    MenuButton1 = addButton(panel_right, "MenuButton1", "Кнопки", &TFM_SALES::MenuButton1Click);
    MenuButton2 = addButton(panel_right, "MenuButton2", "Список", &TFM_SALES::MenuButton1Click);
    // Both view buttons call MenuButton1Click, and the Tag property, 0 or 1, is what distinguishes
    // them. A further view button would need a Tag of its own.
    MenuButton1->setProperty("Tag", 0);
    MenuButton2->setProperty("Tag", 1);
    views->addWidget(MenuButton1);
    views->addWidget(MenuButton2);
    right->addLayout(views);

    search_panel = addPanel(panel_right, "search_panel");
    auto *search = bare_layout<QHBoxLayout>(search_panel);
    Image1 = addLabel(search_panel, "Image1", QString());
    Image2 = addLabel(search_panel, "Image2", QString());
    edt_search = addField(search_panel, "edt_search");
    btn_search = addButton(search_panel, "btn_search", "X", &TFM_SALES::btn_searchClick);
    Image8 = addLabel(btn_search, "Image8", QString());
    btn_code_search = addButton(search_panel, "btn_code_search", "Поиск по коду", &TFM_SALES::btn_code_searchClick);
    // textChanged fires on each change, including text set by code, so clearing the field also
    // runs the search method. returnPressed runs it again for text that has not changed.
    connect(edt_search, &QLineEdit::textChanged, this, &TFM_SALES::edt_searchChange);
    connect(edt_search, &QLineEdit::returnPressed, this, &TFM_SALES::edt_searchChange);
    // A QLabel has no clicked signal, so mouse input on this image has to be picked up in the
    // form's eventFilter.
    Image2->installEventFilter(this);
    search->addWidget(Image1);
    search->addWidget(Image2);
    search->addWidget(edt_search, 1);
    search->addWidget(btn_search);
    search->addWidget(btn_code_search);
    search_panel->hide();
    right->addWidget(search_panel);

    pnl_buttoned_menu = addPanel(panel_right, "pnl_buttoned_menu");
    auto *buttoned = bare_layout<QVBoxLayout>(pnl_buttoned_menu);
    auto *paging = new QHBoxLayout;
    btn_up_scroll = addButton(pnl_buttoned_menu, "btn_up_scroll", "Вверх", &TFM_SALES::btn_up_scrollMouseUp);
    Label_Page = addLabel(pnl_buttoned_menu, "Label_Page", "1 из 1");
    paging->addWidget(btn_up_scroll, 1);
    paging->addWidget(Label_Page);
    div_menu = new QScrollArea(pnl_buttoned_menu);
    div_menu->setObjectName("div_menu");
    // Lets the inner widget follow the width and height of the scroll area instead of keeping its
    // own size.
    div_menu->setWidgetResizable(true);
    // The scroll area owns the widget it is given and deletes it when another is set, so do not
    // keep a pointer to the old one across such a change.
    div_menu->setWidget(new QWidget);
    btn_down_scroll = addButton(pnl_buttoned_menu, "btn_down_scroll", "Вниз", &TFM_SALES::btn_down_scrollMouseUp);
    buttoned->addLayout(paging);
    buttoned->addWidget(div_menu, 1);
    buttoned->addWidget(btn_down_scroll);
    // This button is added to no layout and stays hidden here, with its own fixed size of 125 by
    // 80.
    btn_menu_group = addButton(panel_right, "btn_menu_group", "товар");
    btn_menu_group->setFixedSize(125, 80);
    btn_menu_group->hide();
    right->addWidget(pnl_buttoned_menu, 1);

    pnl_buttoned_lst = addPanel(panel_right, "pnl_buttoned_lst");
    auto *listed = bare_layout<QVBoxLayout>(pnl_buttoned_lst);
    rgSearchType = new QGroupBox("Тип поиска", pnl_buttoned_lst);
    rgSearchType->setObjectName("rgSearchType");
    auto *types = new QGridLayout(rgSearchType);
    const QStringList items = {"Наименование", "Штрих-код", "PLU-код", "Код товара", "Артикул"};
    for (int i = 0; i < items.size(); ++i) {
        auto *item = new QRadioButton(items[i], rgSearchType);
        item->setFocusPolicy(Qt::NoFocus);
        // Only the first item starts checked. Radio buttons with the same parent exclude each
        // other, so choosing one clears the previous one.
        item->setChecked(i == 0);
        // Fills three columns row by row: items 0 to 2 go to row 0, and item 4 goes to row 4 / 3 =
        // 1, column 4 % 3 = 1.
        types->addWidget(item, i / 3, i % 3);
    }
    rgSearchType->hide();
    gridListMenu = addGrid(pnl_buttoned_lst, "gridListMenu");
    // Row heights come from the vertical header even while it is hidden, so this gives new rows a
    // height of 35 pixels.
    gridListMenu->verticalHeader()->setDefaultSectionSize(35);
    // A double click runs the list's own action, while a single click only selects the row and
    // moves the focus to the barcode field.
    connect(gridListMenu, &QTableWidget::cellDoubleClicked, this, &TFM_SALES::gridListMenuDblClickCell);
    connect(gridListMenu, &QTableWidget::cellClicked, this, [this] { focus_barcode_field(); });
    listed->addWidget(rgSearchType);
    listed->addWidget(gridListMenu, 1);
    pnl_buttoned_lst->hide();
    right->addWidget(pnl_buttoned_lst, 1);

    pnlNoMenu = addPanel(panel_right, "pnlNoMenu");
    auto *no_menu = new QHBoxLayout(pnlNoMenu);
    // No member keeps this label, so later code can reach it only through its object name or its
    // parent panel.
    no_menu->addWidget(addLabel(pnlNoMenu, "lbl_no_menu", "Возможно не настроены товары для отображения!"), 1);
    imgNoMenu = addButton(pnlNoMenu, "imgNoMenu", "?", &TFM_SALES::imgNoMenuClick);
    imgNoMenu->setFixedWidth(56);
    no_menu->addWidget(imgNoMenu);
    pnlNoMenu->hide();
    right->addWidget(pnlNoMenu);
}
