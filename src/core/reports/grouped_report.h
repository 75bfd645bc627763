#pragma once

#include <memory>

#include <QMarginsF>
#include <QStringList>

#include "report_headings.h"
#include "report_layout.h"

namespace kelvo {

// A report in groups: each group (a period, a day) on a new page with a heading, its rows and
// its totals. The daily R2K and R3K and all hourly forms are such reports; a layout gives the
// places, sizes and fonts of one form.
struct GroupedFormLayout {
    const char* title;
    QMarginsF margins; // left, top, right, bottom
    double width;      // of the bands
    const char* cellFamily;

    double headingHeight;
    ReportFont headingFont; // the address line and the group's text
    bool dateCaption;       // the group's text follows "Дата:" (the hourly forms)
    double groupTextY;
    double groupTextX;
    double groupTextWidth;
    bool memosAndHours;     // the meter's current readings and operating hours (daily R2K)
    double circuitCaptionY; // "Контур 1" and "Контур 2"; below zero: none
    ReportFont circuitFont;
    double columnHeaderTop; // the headers reach down to the heading's bottom

    ColumnLayouts columns;
    const char* firstHeader; // "Дата" or "Время"
    int fieldStart;          // where the fields begin in a line: 0 daily, behind the date hourly

    ReportFont totalsCaptionFont;
    ReportFont totalsFont;
    const char* rangesCaption;
    const char* averagesCaption;
    double rangesY;
    double averagesY;
    TotalsCellLayouts totals;

    bool footerBand; // the support line and the page number in a footer; else the page
                     // number alone at the foot of every page
    double footerHeight;
    double footerPageX;
};

// What a grouped report shows: the heading texts, the groups' texts and the rows' lines.
struct GroupedReportContent {
    QString meterNumber;
    QString address;
    QString operatingHours;
    SummaryMemos memos;
    QStringList groups;
    QStringList rows;
    // The hourly forms print under each day only the rows of that day: those whose line
    // begins with ";" and the day's date.
    bool rowsByGroup = false;
};

std::unique_ptr<BandReport> buildGroupedReport(const GroupedFormLayout& form,
                                               const GroupedReportContent& content);

} // namespace kelvo
