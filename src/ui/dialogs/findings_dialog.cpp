// SPDX-License-Identifier: GPL-3.0-or-later
#include "findings_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "protocol/continuity_texts.h"

namespace kelvo {

FindingsDialog::FindingsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("findingsDialog"));
    setWindowTitle(QStringLiteral("Пропуски и нарушения архива"));
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("findingsList"));
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({QStringLiteral("Что"), QStringLiteral("С"), QStringLiteral("По"),
                            QStringLiteral("Подробно")});
    // Each column is as wide as its longest entry.
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // itemActivated comes with a double-click and with Enter alike.
    connect(list_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        // showFindings adds one row per finding, in order, so a row's index is also that finding's
        // index in the vector last shown.
        emit findingChosen(list_->indexOfTopLevelItem(item));
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close only hides the window through reject; the list it holds is kept for the next show.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    // An initial size only; the window can still be resized beside the main window.
    resize(560, 300);
}

void FindingsDialog::showFindings(const std::vector<ContinuityFinding>& findings) {
    // The previous findings go first, so row indices restart at 0; an empty vector leaves an empty
    // list.
    list_->clear();
    for (const ContinuityFinding& f : findings)
        list_->addTopLevelItem(new QTreeWidgetItem(
            QStringList{findingCodeName(f.code), findingPointText(f.fromDate, f.fromHour),
                        findingPointText(f.toDate, f.toHour), f.detail}));
}

} // namespace kelvo
