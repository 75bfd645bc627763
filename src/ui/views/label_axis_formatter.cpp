#include "label_axis_formatter.h"

#include <algorithm>
#include <cmath>

namespace kelvo {

void LabelAxisFormatter::setLabels(const QStringList& labels) {
    labels_ = labels;
    markDirty(true);
}

QValue3DAxisFormatter* LabelAxisFormatter::createNewInstance() const {
    return new LabelAxisFormatter;
}

// The renderer draws with copies of the formatter: they need the labels too.
void LabelAxisFormatter::populateCopy(QValue3DAxisFormatter& copy) const {
    QValue3DAxisFormatter::populateCopy(copy);
    static_cast<LabelAxisFormatter&>(copy).labels_ = labels_;
}

QString LabelAxisFormatter::stringForValue(qreal value, const QString& format) const {
    Q_UNUSED(format);
    const long index = std::lround(value);
    // Past the last point the axis runs on to a whole step: no label there.
    return index >= 0 && index < labels_.size() ? labels_[index] : QString();
}

LabelAxisLayout labelAxisLayout(qsizetype points) {
    const int gaps = std::max(1, int(points) - 1);
    LabelAxisLayout layout;
    layout.step = std::max(1, (gaps + kMost3DLabels - 2) / (kMost3DLabels - 1));
    layout.segments = (gaps + layout.step - 1) / layout.step;
    return layout;
}

} // namespace kelvo
