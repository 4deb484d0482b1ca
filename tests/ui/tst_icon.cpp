// SPDX-License-Identifier: GPL-3.0-or-later
// The application's icon: the picture the windows show at run time is the one installed for the
// desktop, both the 32 x 32 bitmap and the scalable drawing.

#include "FormDriver.h"

#include "ui/Unit1.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

#include <algorithm>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QSize kIconSize{32, 32};

QImage Pixels(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The largest difference of one colour channel, and how many pixels differ by more than a
// quarter of the range: edges that the drawing smooths differently from the bitmap.
struct Difference {
    int largest = 0;
    int pixelsApart = 0;
};

Difference Compare(const QImage& a, const QImage& b)
{
    Difference difference;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int apart = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                        std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            difference.largest = std::max(difference.largest, apart);
            difference.pixelsApart += apart > 64 ? 1 : 0;
        }
    }
    return difference;
}

} // namespace

class IconTest : public QObject {
    Q_OBJECT

private slots:
    void windowsShowTheInstalledBitmap();
    void drawingIsTheSamePicture();
};

void IconTest::windowsShowTheInstalledBitmap()
{
    const QImage installed = Pixels(QImage(QString::fromUtf8(ROSOJ_ICON_PNG)));
    QCOMPARE(installed.size(), kIconSize);
    const OpenWindows windows;
    const TROSOJForm& form = windows.forms.mainForm();
    QCOMPARE(Pixels(form.windowIcon().pixmap(kIconSize).toImage()), installed);
    QCOMPARE(Pixels(QApplication::windowIcon().pixmap(kIconSize).toImage()), installed);
}

void IconTest::drawingIsTheSamePicture()
{
    QSvgRenderer drawing(QString::fromUtf8(ROSOJ_ICON_SVG));
    QVERIFY(drawing.isValid());
    QCOMPARE(drawing.defaultSize(), kIconSize);
    QImage drawn(kIconSize, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    drawing.render(&painter);
    painter.end();

    const Difference difference = Compare(drawn, Pixels(QImage(QString::fromUtf8(ROSOJ_ICON_PNG))));
    qInfo("largest channel difference %d, %d pixels apart", difference.largest, difference.pixelsApart);
    QVERIFY(difference.pixelsApart <= 16);
}

QTEST_MAIN(IconTest)
#include "tst_icon.moc"
