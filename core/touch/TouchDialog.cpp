/*
 * Places the borderless touch dialogs at each show and builds their two-button bottom bar.
 */
#include "core/touch/TouchDialog.h"

#include "core/base/MainWindowView.h"
#include "core/base/SessionState.h"
#include "core/touch/WindowPresentation.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>

TTouchDialog::TTouchDialog(QWidget *parent, Qt::WindowFlags extraFlags)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | extraFlags)
{
}

void TTouchDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // QDialog's show handling may place the window itself, so the centring has to follow it.
    center_on_main_window(this);
    if (quality_visible == 0)
        apply_plain_display(this);
}

void center_on_main_window(QWidget *window)
{
    QRect area;
    if (main_window_view && main_window_view->widget()->isVisible())
        area = main_window_view->widget()->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    else
        return;
    // For an area centred at (400, 300), a 200 x 100 window goes to (300, 250).
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

QHBoxLayout *half_button_bar(QWidget *left, QWidget *right)
{
    // The bar has no parent yet: the caller adds it to a layout, which then owns it.
    auto *bar = new QHBoxLayout;
    bar->setSpacing(0);
    bar->addWidget(left, 1);
    bar->addWidget(right, 1);
    return bar;
}
