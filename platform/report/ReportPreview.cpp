/*
 * Shows a prepared report in a modal window from which it can be printed. previewReport prepares
 * the report and opens the dialog, which paints the pages into one picture on construction and
 * keeps its own copy of the report for the print routine.
 */
#include "platform/report/ReportPreview.h"

#include "platform/report/Report.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportRecorder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A screen shows the 80 mm paper about as wide as it is.
constexpr double previewDotsPerMm = 4;

}

TFM_REPORT_PREVIEW::TFM_REPORT_PREVIEW(const PreparedReport &report, std::function<void(const PreparedReport &)> print,
                                       QWidget *parent)
    : QDialog(parent), report(report), print(std::move(print)), scroll_pages(new QScrollArea(this)),
      lbl_pages(new QLabel), btn_print(new QPushButton("Печать", this)), btn_close(new QPushButton("Закрыть", this))
{
    setObjectName("FM_REPORT_PREVIEW");
    setWindowTitle("Просмотр отчета");
    setModal(true);
    scroll_pages->setObjectName("scroll_pages");
    lbl_pages->setObjectName("lbl_pages");
    btn_print->setObjectName("btn_print");
    btn_close->setObjectName("btn_close");
    lbl_pages->setPixmap(QPixmap::fromImage(reportImage(report, previewDotsPerMm)));
    lbl_pages->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The label was made without a parent; the scroll area takes ownership of it here.
    scroll_pages->setWidget(lbl_pages);
    scroll_pages->setWidgetResizable(true);
    scroll_pages->setAlignment(Qt::AlignHCenter);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btn_print);
    buttons->addStretch();
    buttons->addWidget(btn_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll_pages, 1);
    layout->addLayout(buttons);
    // The window is 384 pixels wide, of which 80 mm paper takes 320; the rest leaves room for
    // margins and the scroll bar.
    resize(int(96 * previewDotsPerMm), 700);

    connect(btn_print, &QPushButton::clicked, this, &TFM_REPORT_PREVIEW::btn_printClick);
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);
}

void TFM_REPORT_PREVIEW::btn_printClick()
{
    // The window stays open, so the same report can be printed again.
    print(report);
}

void previewReport(const Report &report, const std::function<void(const PreparedReport &)> &print)
{
    const PreparedReport prepared = report.prepareFor("preview", QString());
    // Preparing comes first, so it runs in either case; the window is left out because exec would
    // wait for a user.
    if (TReportRecorder::installed())
        return;
    TFM_REPORT_PREVIEW preview(prepared, print);
    preview.exec();
}
