#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QTimer;
class TBigButton;

// The pages of a hint popup, one HTML text each (font tags, rules, line breaks, pictures, links).
using TMyAlertMessage = QStringList;

// The hint popup: one page at a time with the counter "1 of 3" and the page arrows. It hides itself 2000 ms after
// it shows unless the pointer rests on it. A click on a link hides it and opens a web link (http or https) in the
// browser; other links open nothing.
class THelper : public QWidget
{
    Q_OBJECT
public:
    explicit THelper(QWidget *parent = nullptr);

    QLabel *lbl_text;
    QLabel *lbl_page;
    TBigButton *btn_prev_page;
    TBigButton *btn_next_page;
    QTimer *tmr_display;

    // Replaces the pages and shows the first at the given point, sized to the largest page up to 500 x 450.
    void show_pages(const TMyAlertMessage &messages, const QPoint &at);
    int page() const { return currentPage; }   // from 0

public slots:
    void HelperAnchorClick(const QString &anchor);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void showPage(int page);
    QSize contentSize() const;

    TMyAlertMessage pages;
    int currentPage = 0;
};

// The one hint popup of the run, created on first use.
extern THelper *Helper;

// Shows the hint popup with these pages at the mouse pointer; no pages show nothing.
void show_helper_alert(const TMyAlertMessage &messages);
