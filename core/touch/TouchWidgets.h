#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTimer>
#include <QVariant>
#include <QWidget>

// A caption taken from data, with every "&" doubled so that Qt shows it instead of reading a shortcut mark.
QString data_caption(const QString &text);

// A touch-sized push button whose caption wraps inside it; never takes Enter as a default button.
class TBigButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TBigButton(const QString &caption = QString(), QWidget *parent = nullptr);

    // The button's face colour (an invalid colour keeps the style sheet's).
    void setColour(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// One tile of a tile list or button panel: the caption is shown as given (data_caption escapes it).
struct TTile
{
    QString caption;
    QVariant id;
    QColor colour;
};

// Tiles of one size flowing left to right and down a scrolled area: as many per row as the width holds (at least
// one), tile n at origin + (n mod per-row, n div per-row) steps of tile size plus spacing.
class TTileList : public QScrollArea
{
    Q_OBJECT
public:
    explicit TTileList(QWidget *parent = nullptr);

    void setTileSize(const QSize &size);
    void setSpacing(int horizontal, int vertical);
    void setOrigin(const QPoint &origin);
    void setTiles(const QList<TTile> &tiles);

    int count() const { return buttons.size(); }
    TBigButton *tile(int index) const { return buttons.value(index); }

signals:
    void tileClicked(const QVariant &id);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeTiles();

    QWidget *area;
    QList<TBigButton *> buttons;
    QSize tileSize{140, 70};
    int horizontalSpacing = 3;
    int verticalSpacing = 13;
    QPoint tileOrigin{5, 13};
};

// A fixed grid of buttons filling the panel, paged with "Вверх" and "Вниз" and the counter "1 из 3".
class TButtonPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TButtonPanel(QWidget *parent = nullptr);

    void setTileSize(const QSize &size);
    void setTiles(const QList<TTile> &tiles);

    int page() const { return currentPage; }          // from 1
    int pageCount() const;
    int pageSize() const { return tileButtons.size(); }     // buttons that fit the panel
    TBigButton *tileButton(int index) const { return tileButtons.value(index); }

public slots:
    void nextPage();
    void previousPage();

signals:
    void tileClicked(const QVariant &id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTileButtons();
    void showPage();

    QWidget *area;
    TBigButton *btn_page_up;
    TBigButton *btn_page_down;
    QLabel *label_page;
    QList<TBigButton *> tileButtons;
    QList<TTile> items;
    QSize tileSize{125, 80};
    int currentPage = 1;
};

// A read-only table for a finger: large rows sized to their text, whole-row single selection, kinetic scrolling.
class TTouchGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TTouchGrid(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    // The selected row, or -1.
    int currentRow() const;
};

// A window's short self-closing notice: shown over the middle of its window for between min_ms and max_ms (a tap
// hides it once min_ms have passed).
class TSmartMessage : public QLabel
{
    Q_OBJECT
public:
    explicit TSmartMessage(QWidget *window);

    void showMessage(const QString &text, const QFont &font, const QColor &colour, int min_ms, int max_ms);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QTimer hideTimer;
    QElapsedTimer shownFor;
    int minimumMs = 0;
};
