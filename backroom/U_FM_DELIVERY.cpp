/*
 * Builds the warehouse window, a list of stored receipts and an editor for one of them, and keeps
 * both panels filled from DM_DELIVERY. The grids sit directly on the models of that data module,
 * so it has to exist before the form does; show_delivery_form makes it, reads the lists and runs
 * the window modally. After that a timer and each real showing of the window synchronise and
 * re-read the same models in place. Chosen references are held as ids in header, and their names
 * are looked up again after a re-read. pMain and pAdd take turns in the same space.
 */
#include "backroom/U_FM_DELIVERY.h"

#include "backroom/BackroomControls.h"
#include "backroom/ItemBrowserGrid.h"
#include "core/base/NamedTimer.h"
#include "core/base/U_MULTILANG.h"
#include "core/base/kumbrexLogs.h"
#include "core/point/ExtensionUnit.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_FM_VIRTUAL_BOARD.h"
#include "core/touch/WindowPresentation.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The timer interval in milliseconds: 60000 gives one automatic re-read a minute.
constexpr int refresh_ms = 60000;

// Fixes the first dictionary argument for this screen, so callers pass only the entry and, where
// they have one, a built-in text.
QString caption(int entry, const QString &built_in = QString())
{
    return dictionary_caption(4, entry, built_in);
}

// The small buttons beside a field and the arrows, so that the editor fits a 1024 × 768 screen.
TBigButton *side_button(QWidget *parent, const char *name, const QString &text)
{
    TBigButton *made = named_button(parent, name, text);
    made->setStyleSheet("padding: 6px 8px;");
    made->setMinimumWidth(56);
    return made;
}

// Read-only stops typing but not setText, which is how reference names and the total still get
// into such a field.
QLineEdit *field(QWidget *parent, const char *name, bool read_only)
{
    QLineEdit *made = named_field(parent, name);
    made->setReadOnly(read_only);
    return made;
}

// The bounds are model column indexes and both are included: 1 to 11 hides column 0 and whatever
// follows 11. Hidden columns stay in the model. The grid does not own the model, since setModel
// takes no ownership.
TTouchGrid *grid(QWidget *parent, const char *name, QStandardItemModel *model, int shown_from, int shown_to)
{
    auto *made = new TTouchGrid(parent);
    made->setObjectName(name);
    made->setModel(model);
    const auto hide = [made, model, shown_from, shown_to] {
        for (int column = 0; column < model->columnCount(); ++column)
            made->setColumnHidden(column, column < shown_from || column > shown_to);
    };
    hide();
    // Columns that arrive after the grid was built would come up visible, so the hiding runs again
    // on each insertion. The grid is the context object, which ends the connection when the grid
    // is destroyed even if the model lives on.
    QObject::connect(model, &QAbstractItemModel::columnsInserted, made, hide);
    // Like a data set, a re-read list has a current row again: the first.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, made, [made] {
        // A row that is still current is left alone, so rows arriving one by one select the first
        // row once and do not pull the selection back later.
        if (made->currentRow() < 0)
            made->selectRow(0);
    });
    return made;
}

// The arrow buttons of a grid, moving its current row one up or down.
QList<TBigButton *> arrows(QWidget *parent, TTouchGrid *grid, const QString &name)
{
    QList<TBigButton *> made;
    // Up comes first and down second in the returned list; build_editor_panel relies on that order
    // when it places them by index.
    for (int step : {-1, 1}) {
        const QString arrow_name = name + (step < 0 ? "_up" : "_down");
        TBigButton *arrow = side_button(parent, qPrintable(arrow_name), step < 0 ? "▲" : "▼");
        QObject::connect(arrow, &QPushButton::clicked, grid, [grid, step] {
            // There is no wrap-around. From row 0 the up step gives -1, and in a grid of three
            // rows the down step from row 2 gives 3; both are out of range and leave the selection
            // where it is.
            const int row = grid->currentRow() + step;
            if (row >= 0 && row < grid->model()->rowCount())
                grid->selectRow(row);
        });
        made << arrow;
    }
    return made;
}

QHBoxLayout *arrow_bar(QWidget *parent, TTouchGrid *grid, const QString &name)
{
    // The bar has no parent yet; it gets its owner when the caller adds it to a layout.
    auto *bar = new QHBoxLayout;
    for (TBigButton *arrow : arrows(parent, grid, name))
        bar->addWidget(arrow);
    return bar;
}

// A header field in one of the two columns of the header: its label above it and its button after it.
void labelled(QGridLayout *layout, int row, int column, const QString &label, QWidget *editor,
              QWidget *side = nullptr)
{
    // One logical cell covers two grid rows and two grid columns. For row 2, column 1 the label
    // goes to grid row 4, columns 2 and 3, the editor to row 5, column 2, and the button to row 5,
    // column 3.
    layout->addWidget(new QLabel(label, editor->parentWidget()), row * 2, column * 2, 1, 2);
    layout->addWidget(editor, row * 2 + 1, column * 2);
    if (side)
        layout->addWidget(side, row * 2 + 1, column * 2 + 1);
}

// The lists of the screen as the data module reads them, in the order the screen opens them.
const QList<TDM_DELIVERY::TList> screen_lists = {
    TDM_DELIVERY::TList::Lines,      TDM_DELIVERY::TList::Documents, TDM_DELIVERY::TList::Organizations,
    TDM_DELIVERY::TList::Warehouses, TDM_DELIVERY::TList::Clients,   TDM_DELIVERY::TList::TypesInout,
    TDM_DELIVERY::TList::Items,      TDM_DELIVERY::TList::Units,     TDM_DELIVERY::TList::Employees};

}

// The two panels are made in the initialiser list because the build functions parent their widgets
// to them. The timer starts last, once the fields that a refresh writes to exist.
TFM_DELIVERY::TFM_DELIVERY(QWidget *parent)
    : QDialog(parent),
      pMain(new QWidget(this)),
      pAdd(new QWidget(this)),
      btn_Close(named_button(this, "btn_Close", caption(21, "Закрыть"))),
      Timer1(add_named_timer(this, "Timer1", refresh_ms, &TFM_DELIVERY::refresh_receipt_data))
{
    setObjectName("FM_DELIVERY");
    setWindowTitle("Склад");
    pMain->setObjectName("pMain");
    pAdd->setObjectName("pAdd");
    build_list_panel();
    build_editor_panel();
    auto *layout = new QVBoxLayout(this);
    // A hidden widget takes no room in a layout, so whichever panel is visible gets the full
    // height above the bottom bar.
    layout->addWidget(pMain, 1);
    layout->addWidget(pAdd, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btn_Close);
    layout->addLayout(bottom);
    resize(1024, 768);
    connect(btn_Close, &QPushButton::clicked, this, &TFM_DELIVERY::btn_CloseClick);
    show_editor(false);
    Timer1->start();
}

void TFM_DELIVERY::build_list_panel()
{
    dbg_d_receipt = grid(pMain, "dbg_d_receipt", DM_DELIVERY->list(TDM_DELIVERY::TList::Documents), 1, 11);
    btn_Create = named_button(pMain, "btn_Create", caption(19, "Создать"));
    btn_Open = named_button(pMain, "btn_Open", caption(20, "Открыть"));
    btn_DelDoc = named_button(pMain, "btn_DelDoc", "Удалить");
    // Whether and how the back office deletes a receipt is not settled, so nothing shows this button.
    btn_DelDoc->hide();
    auto *buttons = new QHBoxLayout;
    for (TBigButton *each : {btn_Create, btn_Open, btn_DelDoc})
        buttons->addWidget(each);
    auto *layout = new QVBoxLayout(pMain);
    layout->addWidget(dbg_d_receipt, 1);
    layout->addLayout(arrow_bar(pMain, dbg_d_receipt, "btn_d_receipt"));
    layout->addLayout(buttons);
    connect(btn_Create, &QPushButton::clicked, this, &TFM_DELIVERY::btn_CreateClick);
    connect(btn_Open, &QPushButton::clicked, this, &TFM_DELIVERY::btn_OpenClick);
    connect(btn_DelDoc, &QPushButton::clicked, this, &TFM_DELIVERY::btn_DelDocClick);
    // A tap on a row opens it at once through the same slot as btn_Open. The arrows only move the
    // current row, as selecting a row in code emits no clicked signal.
    connect(dbg_d_receipt, &QAbstractItemView::clicked, this, &TFM_DELIVERY::btn_OpenClick);
}

void TFM_DELIVERY::build_editor_panel()
{
    tdp_dt = new QDateTimeEdit(pAdd);
    tdp_dt->setObjectName("tdp_dt");
    tdp_dt->setCalendarPopup(true);
    tdp_dt->setDisplayFormat("dd.MM.yyyy HH:mm");
    e_idout = field(pAdd, "e_idout", true);
    e_idlink = field(pAdd, "e_idlink", false);
    Image2 = side_button(pAdd, "Image2", "...");
    s_warehouse = field(pAdd, "s_warehouse", true);
    btnClt = side_button(pAdd, "btnClt", "...");
    s_organizations = field(pAdd, "s_organizations", true);
    Image5 = side_button(pAdd, "Image5", "...");
    s_clients = field(pAdd, "s_clients", true);
    Image6 = side_button(pAdd, "Image6", "...");
    s_type_inout = field(pAdd, "s_type_inout", true);
    Image7 = side_button(pAdd, "Image7", "...");
    e_Total = field(pAdd, "e_Total", true);
    e_Note = field(pAdd, "e_Note", false);
    Image9 = side_button(pAdd, "Image9", "...");
    cb_conduct = new QCheckBox(caption(26, "Провести"), pAdd);
    cb_conduct->setObjectName("cb_conduct");
    Image1 = side_button(pAdd, "Image1", "✓");
    // Each entry ties a field and its button to a list, a title caption and the header member
    // holding the chosen id. The order matters: btn_SaveClick requires the first three to be
    // filled, so an optional reference belongs after them.
    references = {{s_warehouse, btnClt, TDM_DELIVERY::TList::Warehouses, 54, &TDM_DELIVERY::THeader::warehouseid},
                  {s_organizations, Image5, TDM_DELIVERY::TList::Organizations, 55,
                   &TDM_DELIVERY::THeader::organizationid},
                  {s_clients, Image6, TDM_DELIVERY::TList::Clients, 56, &TDM_DELIVERY::THeader::clientid},
                  {s_type_inout, Image7, TDM_DELIVERY::TList::TypesInout, 57, &TDM_DELIVERY::THeader::type_inout}};

    auto *head = new QGridLayout;
    labelled(head, 0, 0, caption(27, "Код документа:"), e_idout);
    labelled(head, 0, 1, caption(28, "№ документа:"), e_idlink, Image2);
    labelled(head, 1, 0, caption(29, "Дата:"), tdp_dt);
    labelled(head, 1, 1, caption(34, "Сумма:"), e_Total);
    labelled(head, 2, 0, caption(30, "Склад:"), s_warehouse, btnClt);
    labelled(head, 2, 1, caption(31, "Организация:"), s_organizations, Image5);
    labelled(head, 3, 0, caption(32, "Поставщик:"), s_clients, Image6);
    labelled(head, 3, 1, caption(33, "Статья расходов:"), s_type_inout, Image7);
    labelled(head, 4, 0, caption(35, "Комментарий:"), e_Note, Image9);
    // The comment field, in logical row 4, has its editor in grid row 4 * 2 + 1 = 9, so the check
    // box and its button share that line in the right half.
    head->addWidget(cb_conduct, 9, 2);
    head->addWidget(Image1, 9, 3);

    dbg_t_receipt = grid(pAdd, "dbg_t_receipt", DM_DELIVERY->list(TDM_DELIVERY::TList::Lines), 0, 3);
    dbg_t_receipt->setMinimumHeight(120);
    btn_DelItem = named_button(pAdd, "btn_DelItem", caption(24, "Удалить товар"));
    btn_DelAll = named_button(pAdd, "btn_DelAll", caption(25, "Удалить все"));
    btn_Save = named_button(pAdd, "btn_Save", caption(22, "Сохранить"));
    btn_Cancel = named_button(pAdd, "btn_Cancel", caption(23, "Отмена"));
    auto *line_buttons = new QGridLayout;
    line_buttons->addWidget(btn_DelItem, 0, 0);
    line_buttons->addWidget(btn_DelAll, 0, 1);
    line_buttons->addWidget(btn_Cancel, 1, 0);
    line_buttons->addWidget(btn_Save, 1, 1);
    // Index 0 is the up arrow and index 1 the down arrow, stacked to the right of the two rows of
    // line buttons.
    const QList<TBigButton *> line_arrows = arrows(pAdd, dbg_t_receipt, "btn_t_receipt");
    line_buttons->addWidget(line_arrows[0], 0, 2);
    line_buttons->addWidget(line_arrows[1], 1, 2);
    auto *document = new QVBoxLayout;
    document->addLayout(head);
    document->addWidget(dbg_t_receipt, 1);
    document->addLayout(line_buttons);
    auto *browser = new QWidget(pAdd);
    build_browser(browser);
    auto *layout = new QHBoxLayout(pAdd);
    layout->addLayout(document, 1);
    layout->addWidget(browser, 1);

    // The lambda keeps its own copy of the entry. Its id is a pointer to a member, not an address,
    // so the copy still reaches the live header of this form.
    for (const TReference &reference : references)
        connect(reference.button, &QPushButton::clicked, this, [this, reference] { pick_reference(reference); });
    // The text from the virtual board replaces the whole field instead of being added to it.
    connect(Image2, &QPushButton::clicked, this, [this] { e_idlink->setText(get_virtual_board_text()); });
    connect(Image9, &QPushButton::clicked, this, [this] { e_Note->setText(get_virtual_board_text()); });
    connect(Image1, &QPushButton::clicked, cb_conduct, &QCheckBox::toggle);
    connect(dbg_t_receipt, &QAbstractItemView::clicked, this, &TFM_DELIVERY::dbg_t_receiptClick);
    connect(btn_DelItem, &QPushButton::clicked, this, &TFM_DELIVERY::btn_DelItemClick);
    connect(btn_DelAll, &QPushButton::clicked, this, &TFM_DELIVERY::btn_DelAllClick);
    connect(btn_Save, &QPushButton::clicked, this, &TFM_DELIVERY::btn_SaveClick);
    connect(btn_Cancel, &QPushButton::clicked, this, &TFM_DELIVERY::btn_CancelClick);
}

void TFM_DELIVERY::build_browser(QWidget *panel)
{
    priceTypeList = new QComboBox(panel);
    priceTypeList->setObjectName("priceTypeList");
    rgSearchType = new QGroupBox(caption(37, "Тип поиска"), panel);
    rgSearchType->setObjectName("rgSearchType");
    searchTypes = new QButtonGroup(rgSearchType);
    auto *types = new QVBoxLayout(rgSearchType);
    const QStringList type_names = {caption(38, "Наименование"), caption(39, "Штрих-код"), caption(40, "PLU-код"),
                                    caption(41, "Код товара")};
    // The loop index becomes the button id, and search_type() casts that id straight to
    // TSearchType. The captions must therefore stay in the order of that enumeration.
    for (int type = 0; type < type_names.size(); ++type) {
        auto *choice = new QRadioButton(type_names[type], rgSearchType);
        choice->setObjectName(QString("rgSearchType_%1").arg(type));
        searchTypes->addButton(choice, type);
        types->addWidget(choice);
    }
    // One choice is checked from the start, so a search has a type before the user touches the
    // group.
    searchTypes->button(ItemBrowser::ByName)->setChecked(true);
    edtSearch = field(panel, "edtSearch", false);
    Image3 = side_button(panel, "Image3", "...");
    Image4 = side_button(panel, "Image4", caption(42, "Поиск"));
    btn_search = side_button(panel, "btn_search", "X");
    gridItems = new TItemBrowserGrid({caption(16, "Товар"), caption(17, "Цена"), caption(18, "ШтрихКод")}, panel);
    gridItems->setObjectName("gridItems");
    gridItems->setMinimumHeight(120);
    btnCreateItem = named_button(panel, "btnCreateItem", caption(59, "Создать товар"));
    cb_addinDoc = new QCheckBox(caption(60, "Автоматически добавить в документ"), panel);
    cb_addinDoc->setObjectName("cb_addinDoc");
    cb_addinDoc->setChecked(true);
    // Its long caption may be cut rather than widen the screen past 1024 points.
    cb_addinDoc->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    auto *prices = new QHBoxLayout;
    prices->addWidget(new QLabel(caption(36, "Тип цены:"), panel));
    prices->addWidget(priceTypeList, 1);
    auto *search = new QHBoxLayout;
    search->addWidget(edtSearch, 1);
    for (TBigButton *each : {Image3, Image4, btn_search})
        search->addWidget(each);
    auto *layout = new QVBoxLayout(panel);
    layout->addLayout(prices);
    layout->addWidget(rgSearchType);
    layout->addLayout(search);
    layout->addWidget(gridItems, 1);
    layout->addLayout(arrow_bar(panel, gridItems, "btn_items"));
    layout->addWidget(btnCreateItem);
    layout->addWidget(cb_addinDoc);

    // Enter has its own slot because a barcode scan ends here and may become a line at once; the
    // search button only fills the grid.
    connect(edtSearch, &QLineEdit::returnPressed, this, &TFM_DELIVERY::edtSearchEnter);
    connect(Image3, &QPushButton::clicked, this, [this] {
        edtSearch->setText(get_virtual_board_text());
        search_and_repaint();
    });
    connect(Image4, &QPushButton::clicked, this, &TFM_DELIVERY::search_and_repaint);
    connect(btn_search, &QPushButton::clicked, this, [this] {
        edtSearch->clear();
        repaintGrid();
    });
    // idClicked reports user clicks only, so checking a button from code, as btnCreateItemClick
    // does, starts no search.
    connect(searchTypes, &QButtonGroup::idClicked, this, [this] {
        search_and_repaint();
        edtSearch->setFocus();
    });
    // activated fires for a choice by the user, not for changes from code, so filling the list in
    // showEvent runs no query. A new price type drops the search and returns to the top level:
    // parent 0 and no text.
    connect(priceTypeList, &QComboBox::activated, this, [this] {
        edtSearch->clear();
        sqlItems(0, QString());
        repaintGrid();
    });
    connect(gridItems, &QAbstractItemView::clicked, this, &TFM_DELIVERY::gridItemsClick);
    connect(btnCreateItem, &QPushButton::clicked, this, &TFM_DELIVERY::btnCreateItemClick);
}

void TFM_DELIVERY::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. Going on would reload everything and put the list in place of an open editor.
    if (event->spontaneous())
        return;
    if (show_modal)
        apply_window_mode(this);
    refresh_receipt_data();
    // The form may be shown more than once, so old entries go first. The id is stored as item
    // data, which price_type() reads back. If reading fails, the error is reported and the window
    // still opens.
    priceTypeList->clear();
    try {
        for (const auto &[id, name] : DM_DELIVERY->price_types(caption(43)))
            priceTypeList->addItem(name, id);
    } catch (const std::exception &error) {
        report_error(error);
    }
    // This has to follow the filling of the price list, because the browser query takes the
    // current price type.
    sqlItems(0, edtSearch->text());
    repaintGrid();
    show_editor(false);
}

// Switches visibility only. Callers load a document before showing the editor, so an exception on
// the way leaves the list on screen.
void TFM_DELIVERY::show_editor(bool editor)
{
    // The panel going away hides first: both shown at once would stretch the window to hold them.
    (editor ? pMain : pAdd)->hide();
    (editor ? pAdd : pMain)->show();
}

void TFM_DELIVERY::show_header_names()
{
    // For s_clients, for instance, this takes header.clientid and looks up its name in the Clients
    // list. It has to run after a change to the header or to the lists, and btn_SaveClick takes an
    // empty field as a missing choice.
    for (const TReference &reference : references)
        reference.field->setText(TDM_DELIVERY::name_of(DM_DELIVERY->list(reference.list), header.*reference.id));
}

void TFM_DELIVERY::refresh_receipt_data()
{
    // The dialogs of the screen choose rows of these lists: a re-read under an open one would move its choice.
    const QWidget *modal = QApplication::activeModalWidget();
    // This window is itself modal while it runs, so only a different modal window holds the
    // refresh back. A skipped refresh is not queued; the lists wait for a later call.
    if (modal && modal != this)
        return;
    try {
        force_sync({"d_receipt", "s_organizations", "s_items"}, true);
        force_sync({"t_receipt"}, true);
        // Pending events are handled here, user input included, so other slots of the form can run
        // between the synchronisation and the re-read.
        QCoreApplication::processEvents();
        // The header keeps its references by id, so a re-read never moves them.
        for (TDM_DELIVERY::TList list : screen_lists)
            DM_DELIVERY->reread(list);
        show_header_names();
    } catch (const std::exception &error) {
        // Errors go to the log without a message, since this also runs unattended from the timer.
        // Lists not yet reached keep their former rows.
        write_screen_log("Ошибка получения данных склада: " + error_text(error));
    }
}

void TFM_DELIVERY::btn_CloseClick()
{
    // Declining the question leaves the window and the work copy as they are.
    if (!show_message(caption(45), "dlg"))
        return;
    try {
        DM_DELIVERY->clear_work();
    } catch (const std::exception &error) {
        // A failure to clear the work copy is reported but does not keep the window open.
        report_error(error);
    }
    done(mr_close);
}

void show_delivery_form()
{
    try {
        // Made once and owned by the application object, so the module and its lists outlive the
        // form and later openings reuse them.
        if (!DM_DELIVERY)
            DM_DELIVERY = new TDM_DELIVERY(qApp);
        for (TDM_DELIVERY::TList list : screen_lists)
            DM_DELIVERY->reread(list);
    } catch (const std::exception &error) {
        write_screen_log("Ошибка открытия склада: " + error_text(error));
    }
    // The form lives on the stack: its timer, widgets and connections to the shared models end
    // when this function returns.
    TFM_DELIVERY form;
    show_form_modal(&form, true);
}
