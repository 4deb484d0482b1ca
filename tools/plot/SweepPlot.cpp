// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/plot/SweepPlot.h"
#include "tools/plot/SweepPlotScene.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace plot {

void CheckPlottable(const std::vector<std::int32_t>& ps, const std::vector<std::int64_t>& delays)
{
    if (std::any_of(delays.begin(), delays.end(), [&delays](std::int64_t delay) { return delay != delays.front(); }))
        throw std::invalid_argument("--plot: more than one round trip R, whose curves the plot could not tell apart; "
                                    "plot one --delay at a time (the table, --csv and --json take any number)");
    std::vector<std::int32_t> distinct = ps;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (distinct.size() > kMaxPlotParameters) {
        const std::string most = std::to_string(kMaxPlotParameters);
        throw std::invalid_argument("--plot: " + std::to_string(distinct.size()) + " p values, more than the " + most +
                                    " whose colours a reader can tell apart; plot at most " + most +
                                    " (the table, --csv and --json take any number)");
    }
}

std::string PlotSweep(const std::vector<sweep::SweepRow>& rows, sweep::PlotFormat format, bool timed)
{
    // Charts are graphics widgets, which need an application object but never a screen: the
    // offscreen platform, whatever the environment names, keeps the plot working without a
    // display, where another platform would abort the program.
    std::unique_ptr<QApplication> application;
    if (!QApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "rosoj-batch";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
    }
    const std::unique_ptr<QGraphicsScene> scene = DrawSweep(rows, timed);
    const QRectF area = scene->sceneRect();
    const auto render = [&](QPaintDevice& device) {
        QPainter painter(&device);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(PlotFont(14)); // what an SVG reader falls back on where no item sets a font
        painter.fillRect(area, Qt::white);
        scene->render(&painter, area, area);
    };
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (format == sweep::PlotFormat::Png) {
        QImage image(kPlotWidth, kPlotHeight, QImage::Format_ARGB32_Premultiplied);
        render(image);
        image.save(&buffer, "PNG");
        return buffer.data().toStdString();
    }
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize({kPlotWidth, kPlotHeight});
    svg.setViewBox(QRect(0, 0, kPlotWidth, kPlotHeight));
    svg.setTitle(timed ? "Throughput against k" : "Relative throughput against k");
    render(svg);
    // The generator gives the size in millimetres, which no reader turns back into exactly the
    // pixels meant; the size in pixels is what the viewBox says already.
    QString text = QString::fromUtf8(buffer.data());
    text.replace(QRegularExpression(R"(<svg width="[^"]*" height="[^"]*")"),
                 QStringLiteral(R"(<svg width="%1" height="%2")").arg(kPlotWidth).arg(kPlotHeight));
    return text.toStdString();
}

} // namespace plot
