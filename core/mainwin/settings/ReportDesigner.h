#pragma once

#include <QString>

// The report-template designer, an outside library of the program folder that none of our installations ships.

// Loads the library at the path and finds its entry "ExtReport_Edit"; true when found. The library stays loaded
// for the rest of the run.
bool load_reports_editor(const QString &path);

// The template file the designer opens: with "paper_58" = "1" the 58 mm file when it exists, else the ordinary
// one; empty when that does not exist either.
QString report_template_file(const QString &template_name);

// Opens the template in the designer when the library loads; a load error goes to the screen log.
void edit_report_template(const QString &template_name);
