#pragma once

#include <QColor>
#include <QImage>

namespace kelvo::test {

// Whether a drawn chart shows its first series: some pixel is clearly red, lit or shaded.
inline bool showsRed(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() > 100 && c.green() * 3 < c.red() && c.blue() * 3 < c.red())
                return true;
        }
    }
    return false;
}

} // namespace kelvo::test
