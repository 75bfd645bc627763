// SPDX-License-Identifier: GPL-3.0-or-later
// A build tool: the program's SVG icon as PNG pictures of the sizes the icon theme asks for,
// so that the pictures never drift from the one drawing.
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: render-icon SVG OUT_FOLDER SIZE...\n");
        return 2;
    }
    for (const QString& sizeText : args.mid(3)) {
        const int size = sizeText.toInt();
        QImageReader reader(args[1], "svg");
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read();
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args[2]).arg(size);
        const QString out = folder + QStringLiteral("/kelvo-archive.png");
        if (image.isNull() || !QDir().mkpath(folder) || !image.save(out, "PNG")) {
            std::fprintf(stderr, "render-icon: %s: %s\n", qPrintable(out),
                         qPrintable(reader.errorString()));
            return 1;
        }
    }
    return 0;
}
