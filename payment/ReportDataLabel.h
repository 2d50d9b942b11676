#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

// The data time line of the back-office report windows: a text in a colour, put back as it was when a load fails.
class TReportDataLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TReportDataLabel(const QString &text, QWidget *parent = nullptr);

    struct State
    {
        QString text;
        QColor colour;
    };

    void show_state(const QString &text, const QColor &colour);
    // show_state in the current colour.
    void show_text(const QString &text) { show_state(text, shown_colour); }
    State state() const { return {this->text(), shown_colour}; }
    void restore(const State &state) { show_state(state.text, state.colour); }
    QColor colour() const { return shown_colour; }

private:
    QColor shown_colour;
};

// The colours of the report windows (the request line, the label after it, the buttons).
inline const QColor report_request_green(0, 128, 0);
inline const QColor report_label_brown(71, 110, 154);
inline const QColor report_busy_grey(192, 192, 192);
inline const QColor report_cash_blue(28, 152, 204);
inline const QColor report_deposit_green(13, 146, 24);

// The request line while a report's rows are fetched.
inline const QString report_request_text = QStringLiteral("ЗАПРОС ДАННЫХ С СЕРВЕРА...");
// The longest wait for a report's rows, in milliseconds: the wait takes no input, so it must end.
constexpr int report_post_time_out = 120000;
