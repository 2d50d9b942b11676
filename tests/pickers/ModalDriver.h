#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

// Acts on the modal window of that object name once it is up. A guard rejects the window when it is still open
// after 5 s, so that a wrong step fails the test instead of hanging it.
class ModalDriver
{
public:
    ModalDriver(const QString &objectName, std::function<void(QDialog *)> action)
    {
        const auto modal = [objectName] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            return dialog && dialog->objectName() == objectName ? dialog : nullptr;
        };
        QObject::connect(&poll, &QTimer::timeout, [this, modal, action] {
            if (QDialog *dialog = modal()) {
                poll.stop();
                action(dialog);
            }
        });
        poll.start(5);
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [modal] {
            if (QDialog *dialog = modal())
                dialog->reject();
        });
        guard.start(5000);
    }

private:
    QTimer poll;
    QTimer guard;
};
