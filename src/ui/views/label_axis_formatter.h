#pragma once

#include <QStringList>
#include <QValue3DAxisFormatter>

namespace kelvo {

// A value axis of the 3D view that names its whole-number positions by the rows' labels
// (dates or hours) in place of point numbers.
class LabelAxisFormatter : public QValue3DAxisFormatter {
public:
    explicit LabelAxisFormatter(QObject* parent = nullptr) : QValue3DAxisFormatter(parent) {}
    void setLabels(const QStringList& labels);

protected:
    QValue3DAxisFormatter* createNewInstance() const override;
    void populateCopy(QValue3DAxisFormatter& copy) const override;
    QString stringForValue(qreal value, const QString& format) const override;

private:
    QStringList labels_;
};

// About ten labels fit along the 3D view's time axis.
constexpr int kMost3DLabels = 10;

// How the time axis of `points` points is laid out: whole points `step` apart, `segments` of
// them, so that at most kMost3DLabels labels show and each stands on a point.
struct LabelAxisLayout {
    int step = 1;
    int segments = 1;
};
LabelAxisLayout labelAxisLayout(qsizetype points);

} // namespace kelvo
