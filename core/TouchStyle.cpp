/*
 * Returns one constant Qt style sheet that gives widgets large fonts, padding and scroll bars.
 * Type selectors set the general look, while selectors with an object name, such as
 * QLabel#smart_message, reach just the widgets whose objectName matches.
 */
#include "core/TouchStyle.h"

QString touch_style_sheet()
{
    // The more specific rule wins: a QLabel named label_msg inside TFM_MESSAGE gets 20pt bold, not
    // the 16pt of the * rule. Renaming such a widget loses its look without any error.
    return QStringLiteral(R"(
* { font-family: Arial; font-size: 16pt; }
/* Sizes come from padding, so that fixed-size buttons keep their size. */
QPushButton { padding: 16px 20px; border: 1px solid #5a6f8a;
              border-radius: 4px; background-color: #e6e9ee; color: black; }
QPushButton:pressed { background-color: #9bb7d6; }
QPushButton:disabled { color: #8a8a8a; background-color: #d6d6d6; }
QLineEdit, QComboBox, QSpinBox, QDoubleSpinBox { padding: 10px 6px; }
QCheckBox::indicator, QRadioButton::indicator { width: 32px; height: 32px; }
QScrollBar:vertical { width: 40px; }
QScrollBar:horizontal { height: 40px; }
QScrollBar::handle:vertical { min-height: 60px; background-color: #9bb7d6; }
QScrollBar::handle:horizontal { min-width: 60px; background-color: #9bb7d6; }
QTableView { font-size: 18pt; selection-background-color: #1c98cc; selection-color: white; }
QHeaderView::section { font-size: 16pt; font-weight: bold; padding: 6px; }
QLabel#smart_message { background-color: white; border: 2px solid #476d9a; border-radius: 8px; padding: 12px; }
TFM_MESSAGE { background-color: #f4f6f9; border: 5px solid #476d9a; }
TFM_MESSAGE QLabel#label_msg { font-size: 20pt; font-weight: bold; }
TFM_MESSAGE QLabel#LabelW { font-size: 11pt; color: #c0504d; }
TFM_MESSAGE QPushButton { font-size: 15pt; font-weight: bold; }
TFM_MESSAGE QPlainTextEdit#memoHelp { font-size: 14pt; }
)");
}
