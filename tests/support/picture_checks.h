#pragma once

#include <QColor>
#include <QImage>

namespace kelvo::test {

// Whether a drawn chart shows its first series: some pixel is clearly red.
inline bool showsRed(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                return true;
        }
    }
    return false;
}

} // namespace kelvo::test
