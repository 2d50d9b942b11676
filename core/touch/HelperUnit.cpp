/*
 * Shows a popup of HTML pages near the pointer and takes it away again after a short time.
 * show_helper_alert creates the shared widget when needed and passes it the pages; show_pages
 * stores them, displays the first, sizes the window and starts the single-shot timer. The arrow
 * buttons go through showPage, which keeps the page number, the counter and the arrows in step.
 * The pointer's entering and leaving stop and restart the timer.
 */
#include "core/touch/HelperUnit.h"

#include "core/touch/TouchWidgets.h"
#include "core/base/MainWindowView.h"
#include "core/base/SessionState.h"

#include <QCursor>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

THelper *Helper = nullptr;

namespace {

const QSize largest_size(500, 450);
constexpr int display_ms = 2000;
constexpr int margin = 8;
constexpr int bar_height = 26;

TBigButton *add_arrow(QWidget *owner, const char *name, const QString &caption)
{
    auto *button = new TBigButton(caption, owner);
    button->setObjectName(name);
    button->setFixedSize(30, bar_height);
    return button;
}

}

THelper::THelper(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), lbl_text(new QLabel(this)),
      lbl_page(new QLabel(this)), btn_prev_page(add_arrow(this, "btn_prev_page", "<")),
      btn_next_page(add_arrow(this, "btn_next_page", ">")), tmr_display(new QTimer(this))
{
    setObjectName("Helper");
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A plain QWidget subclass does not paint a style sheet's background and border without this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("THelper { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f7f8fa, stop:1 #d9dee5);"
                  " border: 1px solid #8a96a5; }"
                  "THelper, THelper * { font-family: \"Trebuchet MS\"; font-size: 10pt; color: black; }"
                  "THelper QPushButton { padding: 0px; }");
    lbl_text->setObjectName("lbl_text");
    lbl_text->setTextFormat(Qt::RichText);
    lbl_text->setWordWrap(true);
    lbl_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label must not open links itself: it would then stop emitting linkActivated, and
    // HelperAnchorClick would not be asked.
    lbl_text->setOpenExternalLinks(false);
    lbl_page->setObjectName("lbl_page");
    lbl_page->setAlignment(Qt::AlignCenter);
    tmr_display->setObjectName("tmr_display");
    tmr_display->setSingleShot(true);
    tmr_display->setInterval(display_ms);

    auto *bar = new QHBoxLayout;
    bar->addWidget(btn_prev_page);
    bar->addWidget(lbl_page, 1);
    bar->addWidget(btn_next_page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(lbl_text, 1);
    layout->addLayout(bar);

    connect(lbl_text, &QLabel::linkActivated, this, &THelper::HelperAnchorClick);
    connect(btn_prev_page, &QPushButton::clicked, this, [this] { showPage(currentPage - 1); });
    connect(btn_next_page, &QPushButton::clicked, this, [this] { showPage(currentPage + 1); });
    connect(tmr_display, &QTimer::timeout, this, &QWidget::hide);
}

void THelper::show_pages(const TMyAlertMessage &messages, const QPoint &at)
{
    pages = messages;
    // The pages must be stored before this call, and contentSize comes after it because it
    // measures the counter text set here.
    showPage(0);
    resize(contentSize());
    move(at);
    show();
    raise();
    tmr_display->start();
}

void THelper::showPage(int page)
{
    // With 3 pages, a request for page 3 stays at 2 and one for -1 at 0. The inner max keeps the
    // upper bound from falling to -1 on an empty list, which std::clamp does not allow.
    currentPage = std::clamp(page, 0, std::max(0, int(pages.size()) - 1));
    lbl_text->setText(pages.value(currentPage));
    lbl_page->setText(QString("%1 of %2").arg(currentPage + 1).arg(pages.size()));
    btn_prev_page->setEnabled(currentPage > 0);
    btn_next_page->setEnabled(currentPage + 1 < pages.size());
}

QSize THelper::contentSize() const
{
    const int widest = largest_size.width() - 2 * margin;
    int width = 0;
    int height = 0;
    for (const QString &text : pages) {
        QTextDocument document;
        document.setDefaultFont(lbl_text->font());
        document.setHtml(text);
        // The limit is 500 - 2 * 8 = 484: a page with an ideal width of 612.4 is wrapped at 484,
        // one of 199.3 gets 200. The added pixel makes up for the fraction cut off by int().
        const int pageWidth = std::min(widest, int(document.idealWidth()) + 1);
        document.setTextWidth(pageWidth);
        width = std::max(width, pageWidth);
        height = std::max(height, int(document.size().height()) + 1);
    }
    const int barWidth = 2 * btn_prev_page->width() + lbl_page->sizeHint().width();
    // Three margins leave room above the text, below the bar and between the two. A text of 484 x
    // 300 gives 500 x (300 + 26 + 24) = 500 x 350.
    return QSize(std::max(width, barWidth) + 2 * margin, height + bar_height + 3 * margin).boundedTo(largest_size);
}

void THelper::HelperAnchorClick(const QString &anchor)
{
    hide();
    const QUrl target(anchor);
    // A hint is read by the staff of a point of sale: only web pages are opened from it, never files or programs.
    if (target.scheme() == "http" || target.scheme() == "https")
        QDesktopServices::openUrl(target);
}

void THelper::enterEvent(QEnterEvent *event)
{
    tmr_display->stop();
    QWidget::enterEvent(event);
}

void THelper::leaveEvent(QEvent *event)
{
    // Leaving starts the full display time anew, not the rest of it. A popup already hidden, as
    // after a link click, needs no timer.
    if (isVisible())
        tmr_display->start();
    QWidget::leaveEvent(event);
}

void show_helper_alert(const TMyAlertMessage &messages)
{
    if (messages.isEmpty())
        return;
    if (!Helper) {
        Helper = new THelper(main_window_view ? main_window_view->widget() : nullptr);
        // The main window, as parent, may delete the popup; clearing the pointer lets the next
        // call create a new one.
        QObject::connect(Helper, &QObject::destroyed, [] { Helper = nullptr; });
    }
    Helper->show_pages(messages, QCursor::pos());
}
