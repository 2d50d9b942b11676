#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <type_traits>

// Acts once on the modal window that a blocking call opens (of that object name, or the first of any name), so
// that no real window is ever left waiting. A guard closes the window when it is still open after 5 s, so that a
// wrong step fails the test instead of hanging it.
template <class Window = QWidget>
class ModalDriver
{
public:
    using Action = std::type_identity_t<std::function<void(Window *)>>;

    explicit ModalDriver(Action action) : ModalDriver(QString(), std::move(action)) {}

    ModalDriver(const QString &objectName, Action action)
    {
        const auto modal = [objectName]() -> Window * {
            auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
            const bool wanted = window && window->isVisible()
                                && (objectName.isEmpty() || window->objectName() == objectName);
            return wanted ? window : nullptr;
        };
        QObject::connect(&poll, &QTimer::timeout, [this, modal, action] {
            if (Window *window = modal()) {
                poll.stop();
                seen = window->objectName();
                action(window);
            }
        });
        poll.start(5);
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [this, modal] {
            poll.stop();
            if (Window *window = modal()) {
                if (auto *dialog = qobject_cast<QDialog *>(window))
                    dialog->reject();
                else
                    window->close();
            }
        });
        guard.start(5000);
    }

    ModalDriver(const ModalDriver &) = delete;
    ModalDriver &operator=(const ModalDriver &) = delete;

    QString seen;   // the object name of the window acted on, empty while none came up

private:
    QTimer poll;
    QTimer guard;
};
