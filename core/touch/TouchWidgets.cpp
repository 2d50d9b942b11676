/*
 * Provides finger-sized widgets: a wrapping button, two tile views, a table and a self-closing
 * notice. Both tile views build TBigButton tiles and report a tap through tileClicked with the
 * tile's id. TTileList makes one button per tile and scrolls, while TButtonPanel keeps just the
 * buttons that fit and refills them page by page. In both, a change of size or content leads back
 * to one placing method, so positions always follow the current tile size and width.
 */
#include "core/touch/TouchWidgets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScroller>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

#include <algorithm>

QString data_caption(const QString &text)
{
    // Works on a copy because replace changes the string in place; "A&B" becomes "A&&B".
    return QString(text).replace('&', "&&");
}

TBigButton::TBigButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter would then
    // click it.
    setAutoDefault(false);
    // A tap leaves the keyboard focus where it was, so an entry being typed into keeps it.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TBigButton::setColour(const QColor &colour)
{
    // An empty sheet removes an earlier colour, which matters for panel buttons that are reused
    // for other tiles. Colour names have the form #rrggbb, so transparency is dropped.
    setStyleSheet(colour.isValid() ? QString("background-color: %1;").arg(colour.name()) : QString());
}

void TBigButton::paintEvent(QPaintEvent *)
{
    // The face is the style's; the caption is drawn here so that a long one wraps.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // With the text cleared the style draws only the face; otherwise the caption would appear
    // twice.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    // The whole face holds the caption: the style sheet's padding only sizes buttons that follow their hint.
    style()->drawItemText(&painter, rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, palette(),
                          isEnabled(), caption, QPalette::ButtonText);
}

namespace {

// A child added to a parent that is already visible stays hidden until it is shown, so callers
// must show the tile themselves.
TBigButton *make_tile(QWidget *parent, const QSize &size)
{
    auto *button = new TBigButton(QString(), parent);
    button->setFixedSize(size);
    return button;
}

void dress_tile(TBigButton *button, const TTile &tile)
{
    button->setText(tile.caption);
    button->setColour(tile.colour);
    // The id travels on the button, so one button can stand for different tiles over time.
    button->setProperty("tile_id", tile.id);
}

}

TTileList::TTileList(QWidget *parent) : QScrollArea(parent), area(new QWidget)
{
    // placeTiles sizes the content widget itself; a resizable area would override that size.
    setWidgetResizable(false);
    setWidget(area);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
}

void TTileList::setTileSize(const QSize &size)
{
    tileSize = size;
    for (TBigButton *button : std::as_const(buttons))
        button->setFixedSize(size);
    placeTiles();
}

void TTileList::setSpacing(int horizontal, int vertical)
{
    horizontalSpacing = horizontal;
    verticalSpacing = vertical;
    placeTiles();
}

void TTileList::setOrigin(const QPoint &origin)
{
    tileOrigin = origin;
    placeTiles();
}

void TTileList::setTiles(const QList<TTile> &tiles)
{
    qDeleteAll(buttons);
    buttons.clear();
    for (const TTile &tile : tiles) {
        TBigButton *button = make_tile(area, tileSize);
        dress_tile(button, tile);
        // The id is captured by value, so the signal does not depend on the caller's list living
        // on.
        connect(button, &QPushButton::clicked, this, [this, id = tile.id] { emit tileClicked(id); });
        button->show();
        buttons.append(button);
    }
    placeTiles();
}

// The viewport also resizes when the vertical scroll bar appears or goes, so the tiles are laid
// out again for the width that is left.
void TTileList::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    placeTiles();
}

// With the default sizes a width of 500 gives 500 / 140 = 3 tiles per row. Tile 4 then stands in
// column 1 of row 1, at x = 5 + 143 = 148 and y = 13 + 83 = 96, and the content ends at 96 + 70 +
// 13 = 179. Both inner limits of 1 prevent a division by zero.
void TTileList::placeTiles()
{
    const int width = viewport()->width();
    const int perRow = std::max(1, width / std::max(1, tileSize.width()));
    int bottom = 0;
    for (int n = 0; n < buttons.size(); ++n) {
        const QPoint at(tileOrigin.x() + (n % perRow) * (tileSize.width() + horizontalSpacing),
                        tileOrigin.y() + (n / perRow) * (tileSize.height() + verticalSpacing));
        buttons[n]->move(at);
        bottom = at.y() + tileSize.height();
    }
    area->resize(width, bottom + verticalSpacing);
}

TButtonPanel::TButtonPanel(QWidget *parent)
    : QWidget(parent), area(new QWidget(this)), btn_page_up(new TBigButton("Вверх", this)),
      btn_page_down(new TBigButton("Вниз", this)), label_page(new QLabel(this))
{
    btn_page_up->setObjectName("btn_page_up");
    btn_page_down->setObjectName("btn_page_down");
    label_page->setObjectName("label_page");
    label_page->setAlignment(Qt::AlignCenter);
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The layout decides the size of the inner area, so its own resize event is the moment to
    // recount the buttons.
    area->installEventFilter(this);

    auto *top = new QHBoxLayout;
    top->addWidget(btn_page_up, 1);
    top->addWidget(label_page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(area, 1);
    layout->addWidget(btn_page_down);

    connect(btn_page_up, &QPushButton::clicked, this, &TButtonPanel::previousPage);
    connect(btn_page_down, &QPushButton::clicked, this, &TButtonPanel::nextPage);
    // No buttons exist yet, so this shows "1 из 1" with both paging buttons disabled.
    showPage();
}

void TButtonPanel::setTileSize(const QSize &size)
{
    tileSize = size;
    buildTileButtons();
}

void TButtonPanel::setTiles(const QList<TTile> &tiles)
{
    items = tiles;
    currentPage = 1;
    showPage();
}

int TButtonPanel::pageCount() const
{
    if (tileButtons.isEmpty())
        return 1;
    // Rounds up: 25 tiles on 12 buttons give (25 + 11) / 12 = 3 pages. An empty list still counts
    // as one page.
    return std::max<int>(1, (items.size() + tileButtons.size() - 1) / tileButtons.size());
}

void TButtonPanel::nextPage()
{
    if (currentPage < pageCount()) {
        ++currentPage;
        showPage();
    }
}

void TButtonPanel::previousPage()
{
    if (currentPage > 1) {
        --currentPage;
        showPage();
    }
}

bool TButtonPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == area && event->type() == QEvent::Resize)
        buildTileButtons();
    return QWidget::eventFilter(watched, event);
}

// Each tile takes its size plus one gap, after one leading gap: an area of 655 by 345 holds 650 /
// 130 = 5 columns and 340 / 85 = 4 rows of default tiles. Existing buttons are kept, and only the
// difference is deleted or added at the end.
void TButtonPanel::buildTileButtons()
{
    constexpr int gap = 5;
    const int columns = std::max(1, (area->width() - gap) / (tileSize.width() + gap));
    const int rows = std::max(1, (area->height() - gap) / (tileSize.height() + gap));
    const int wanted = columns * rows;
    while (tileButtons.size() > wanted)
        delete tileButtons.takeLast();
    while (tileButtons.size() < wanted) {
        TBigButton *button = make_tile(area, tileSize);
        // Reads the id at the time of the tap, because showPage gives the same button another tile
        // on each page.
        connect(button, &QPushButton::clicked, this, [this, button] { emit tileClicked(button->property("tile_id")); });
        tileButtons.append(button);
    }
    for (int i = 0; i < tileButtons.size(); ++i) {
        tileButtons[i]->setFixedSize(tileSize);
        tileButtons[i]->move(gap + (i % columns) * (tileSize.width() + gap), gap + (i / columns) * (tileSize.height() + gap));
    }
    // More buttons can mean fewer pages: 25 tiles on page 3 of 12 each become 2 pages at 20 each,
    // so the page drops to 2.
    currentPage = std::min(currentPage, pageCount());
    showPage();
}

void TButtonPanel::showPage()
{
    const int first = (currentPage - 1) * tileButtons.size();
    for (int i = 0; i < tileButtons.size(); ++i) {
        const int index = first + i;
        // On a last page that is not full, the buttons past the end of the list are hidden.
        tileButtons[i]->setVisible(index < items.size());
        if (index < items.size())
            dress_tile(tileButtons[i], items.at(index));
    }
    label_page->setText(QString("%1 из %2").arg(currentPage).arg(pageCount()));
    btn_page_up->setEnabled(currentPage > 1);
    btn_page_down->setEnabled(currentPage < pageCount());
}

TTouchGrid::TTouchGrid(QWidget *parent) : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Scrolling by pixel lets the rows follow the finger instead of jumping a row at a time.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    horizontalHeader()->setStretchLastSection(true);
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
}

void TTouchGrid::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    // A model with rows starts with its first row selected, so currentRow gives 0 at once; an
    // empty or null model selects nothing.
    if (model && model->rowCount() > 0)
        selectRow(0);
}

int TTouchGrid::currentRow() const
{
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

TSmartMessage::TSmartMessage(QWidget *window) : QLabel(window)
{
    setObjectName("smart_message");
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);
    hide();
    hideTimer.setSingleShot(true);
    connect(&hideTimer, &QTimer::timeout, this, &QWidget::hide);
}

// A new message replaces the one on show and restarts both times. The width is two thirds of the
// window but at least 200, so a window 900 wide gives 600; the height follows from the wrapped
// text at that width, plus 40.
void TSmartMessage::showMessage(const QString &text, const QFont &font, const QColor &colour, int min_ms, int max_ms)
{
    setText(text);
    setFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, colour);
    setPalette(colours);
    if (QWidget *window = parentWidget()) {
        const int width = std::max(200, window->width() * 2 / 3);
        resize(width, heightForWidth(width) + 40);
        move((window->width() - this->width()) / 2, (window->height() - height()) / 2);
    }
    minimumMs = min_ms;
    shownFor.start();
    hideTimer.start(max_ms);
    show();
    raise();
}

void TSmartMessage::mousePressEvent(QMouseEvent *event)
{
    // A tap that comes too early is ignored, so the notice cannot vanish before min_ms.
    if (shownFor.elapsed() >= minimumMs) {
        hideTimer.stop();
        hide();
    }
    QLabel::mousePressEvent(event);
}
