#pragma once

#include <memory>

#include <QMarginsF>
#include <QStringList>

#include "report_headings.h"
#include "report_layout.h"
#include "report_table.h"

namespace kelvo {

// A report in groups: each group (a period, a day) on a new page with a heading, its rows and
// its totals. The daily R2K and R3K and all hourly forms are such reports; a layout gives the
// places, sizes and fonts of one form.
struct GroupedFormLayout {
    const char* title = "";
    QMarginsF margins{10, 10, 5, 15}; // left, top, right, bottom
    double width = 195;               // of the bands
    const char* cellFamily = kArial;

    double headingHeight = 34.1;
    ReportFont headingFont{kArial, 8, true}; // the address line and the group's text
    bool dateCaption = false;                // the group's text follows "Дата:" (hourly forms)
    double groupTextY = 12.2;
    double groupTextX = 0;
    // Room for the line of findings under the group's text too (a day's date is narrow).
    double groupTextWidth = 195;
    bool memosAndHours = false;    // the meter's current readings and operating hours
    double circuitCaptionY = 19.3; // "Контур 1" and "Контур 2"; below zero: none
    ReportFont circuitFont{kArial, 8, true};
    double columnHeaderTop = 23.5; // the headers reach down to the heading's bottom

    ColumnLayouts columns;
    const char* firstHeader = "Дата"; // or "Время"

    ReportFont totalsCaptionFont{kArial, 8, true};
    ReportFont totalsFont{kArial, 8, true};
    const char* rangesCaption = "Итоговые значения за отчетный период:";
    const char* averagesCaption = "Средние значения  за отчетный период:";
    double rangesY = 6.3;
    double averagesY = 18.0;
    TotalsCellLayouts totals;

    // The support line and the page number in a footer; else the page number alone at the
    // foot of every page.
    bool footerBand = false;
    double footerHeight = 0;
    double footerPageX = 0;
};

// What a grouped report shows: the heading texts, and the groups with their rows, whose
// values are printed in the variant's fields.
struct GroupedReportContent {
    QString meterNumber;
    QString address;
    QString operatingHours;
    SummaryMemos memos;
    ReportFields fields;
    QList<ReportGroup> groups;
};

std::unique_ptr<BandReport> buildGroupedReport(const GroupedFormLayout& form,
                                               const GroupedReportContent& content);

} // namespace kelvo
