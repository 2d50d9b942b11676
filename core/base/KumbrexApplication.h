#pragma once

#include <QApplication>

// The workstation's application: it carries the given style sheet (the touch look), and an exception that escapes
// an event handler is written to the error log instead of crossing the event loop; the run goes on.
class TKumbrexApplication : public QApplication
{
    Q_OBJECT
public:
    TKumbrexApplication(int &argc, char **argv, const QString &style_sheet);

    bool notify(QObject *receiver, QEvent *event) override;
};

// A terminate handler that writes the exception that ended the process to the error log, then aborts.
void install_terminate_handler();
