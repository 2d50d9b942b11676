#pragma once

#include "platform/report/PreparedReport.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class Report;

// The modal preview of a prepared report: its pages one below the other, "Печать" hands the report to the print
// routine (which reports its own failure), "Закрыть" closes the window.
class TFM_REPORT_PREVIEW : public QDialog
{
    Q_OBJECT
public:
    TFM_REPORT_PREVIEW(const PreparedReport &report, std::function<void(const PreparedReport &)> print,
                       QWidget *parent = nullptr);

private slots:
    void btn_printClick();

private:
    PreparedReport report;
    std::function<void(const PreparedReport &)> print;
    QScrollArea *scroll_pages;
    QLabel *lbl_pages;
    QPushButton *btn_print;
    QPushButton *btn_close;
};

// Prepares the report and previews it modally, recorded instead while a test's recorder is installed.
void previewReport(const Report &report, const std::function<void(const PreparedReport &)> &print);
