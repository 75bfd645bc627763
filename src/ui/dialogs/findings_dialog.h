// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QDialog>

#include "protocol/continuity_check.h"

class QTreeWidget;

namespace kelvo {

// The list of what the continuity check found in the archive shown: what, from, to and a
// detail, one line each. It stays open beside the main window; a double-click asks for a
// finding's rows in the table.
class FindingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindingsDialog(QWidget* parent = nullptr);

    void showFindings(const std::vector<ContinuityFinding>& findings);

signals:
    // The user double-clicked (or pressed Enter on) the finding at `index` of the list shown.
    void findingChosen(int index);

private:
    QTreeWidget* list_;
};

} // namespace kelvo
