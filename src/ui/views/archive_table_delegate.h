#pragma once

#include <QStyledItemDelegate>

namespace kelvo {

// How the archive table draws a cell: data rows banded from the first on, the date centred and
// the values right-aligned, and a row whose ambient temperature is below -10 in blue, above 50
// in red, its ambient cell bold. A selected row shows no warning colour.
class ArchiveTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace kelvo
