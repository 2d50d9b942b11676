/*
 * Keeps a splash window on screen during start-up and moves it out of the way of modal windows. An
 * event filter on the whole application sees modal windows open and close and lists them in
 * questions; step_aside() hides the splash when one opens and brings it back after the last has
 * gone. The flags stepping and stepped_aside let setVisible() tell these moves from a show or hide
 * made by the start-up, which cancels the return.
 */
#include "core/mainwin/U_FM_LOGO.h"

#include "core/mainwin/U_MAIN.h"
#include "core/touch/WindowPresentation.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

TFM_LOGO *FM_LOGO = nullptr;

namespace {

// The splash picture: the product's name on the brand colour.
QPixmap splash_picture(const QSize &size)
{
    QPixmap picture(size);
    picture.fill(QColor(71, 109, 154));
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(56);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, "Kumbrex\nФронт-Офис");
    return picture;
}

}

TFM_LOGO::TFM_LOGO(QWidget *parentWidget) : QDialog(parentWidget, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName("FM_LOGO");
    setFixedSize(800, 600);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 24);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(splash_picture(QSize(800, 500)));
    layout->addWidget(Image1);

    Label1 = new QLabel("Привет =)", this);
    Label1->setObjectName("Label1");
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignCenter);
    QFont font = Label1->font();
    font.setPixelSize(28);
    Label1->setFont(font);
    layout->addWidget(Label1);

    // rect() is in the window's own coordinates. On an available area of 1920 x 1040 starting at
    // 0, 0 the centre (959, 519) less (399, 299) puts the corner at (560, 220).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    qApp->installEventFilter(this);
    show();
}

void TFM_LOGO::setVisible(bool visible)
{
    // The start-up showing or hiding the splash outweighs a step aside.
    if (!stepping)
        stepped_aside = false;
    QDialog::setVisible(visible);
}

void TFM_LOGO::step_aside(bool aside)
{
    // Set around hide() and show() because both go through setVisible(), which would otherwise
    // clear stepped_aside.
    stepping = true;
    if (aside) {
        hide();
    } else {
        show();
        raise();
    }
    stepping = false;
    stepped_aside = aside;
}

bool TFM_LOGO::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
        return false;
    auto *window = qobject_cast<QWidget *>(watched);
    if (!window || window == this || !window->isWindow() || !window->isModal())
        return false;
    // Drops the pointers to destroyed windows, then this window, so that a repeated Show does not
    // list it twice. With A and then B open, closing B leaves A in the list and the splash stays
    // hidden until A closes too.
    questions.removeAll(nullptr);
    questions.removeAll(window);
    if (event->type() == QEvent::Show) {
        questions.append(window);
        if (isVisible())
            step_aside(true);
    } else if (questions.isEmpty() && stepped_aside) {
        step_aside(false);
    }
    return false;
}

void TFM_LOGO::set_stage(const QString &text)
{
    Label1->setText(text);
    repaint();
}

void TFM_LOGO::showEvent(QShowEvent *event)
{
    if (quality_visible == 0)
        apply_plain_display(this);
    QDialog::showEvent(event);
}

void TFM_LOGO::changeEvent(QEvent *event)
{
    // A new stage text shows at once, even while the start-up keeps the event loop busy.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        repaint();
    QDialog::changeEvent(event);
}
