// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/app/Exports.h"

#include "lab/app/ChartPainter.h"
#include "lab/app/LabText.h"

#include "lab/core/Export.h"

#include "gui/QtText.h"

#include "sim/base/Exception.h"

#include <QEventLoop>
#include <QImage>
#include <QProgressDialog>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace labui {
namespace {

// The chart's size in the files: a page's width at print resolution, or a slide's.
constexpr QSize kChartSize(1200, 800);
// A file's title says everything, however long.
constexpr int kTitleLines = 4;

[[noreturn]] void failToWrite(const QString& path, const QString& reason)
{
    throw sim::Exception(gui::toU16(LAB_TEXT("error.write").arg(path, reason)));
}

// Qt says "Unknown error" of a write that failed on a full disk or past a file-size limit: the
// system's own reason is in errno right after the call, which `tried` makes.
template <typename Try>
QString reasonIfFails(const QFileDevice& file, Try tried)
{
    errno = 0;
    if (tried())
        return {};
    const int code = errno;
    return code != 0 ? QString::fromLocal8Bit(std::strerror(code)) : file.errorString();
}

// Commits the file once all of it is written. Qt's commit renames a file whose last buffered
// bytes could not be written (past a file-size limit it keeps what fitted and says it worked),
// so the buffer is flushed first, and a file that did not take it all is never renamed.
QString finish(QSaveFile& file)
{
    return reasonIfFails(file, [&file] { return file.flush() && file.commit(); });
}

void commit(QSaveFile& file)
{
    if (const QString reason = finish(file); !reason.isEmpty())
        failToWrite(file.fileName(), reason);
}

// What the worker leaves for the UI thread, read after the join.
struct LogWrite {
    explicit LogWrite(std::atomic<bool>& stop) : stop(stop) {}

    std::atomic<bool>& stop; // set by Cancel, the caller or a failed write
    std::atomic<bool> done{false};
    std::atomic<std::int64_t> lines{0};
    bool whole = false;
    QString error;
};

void writeLog(LogWrite& state, const lab::Setup& setup, std::int64_t transmissions, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        state.error = file.errorString();
        return;
    }
    state.whole = lab::WriteLog(
        setup, transmissions,
        [&](std::string_view chunk) {
            if (!state.error.isEmpty())
                return;
            const auto size = static_cast<qint64>(chunk.size());
            state.error = reasonIfFails(file, [&] { return file.write(chunk.data(), size) == size; });
            if (!state.error.isEmpty())
                state.stop = true;
            state.lines += std::count(chunk.begin(), chunk.end(), '\n');
        },
        &state.stop);
    if (state.error.isEmpty() && state.whole)
        state.error = finish(file);
    // Not committed, the temporary file goes with `file`.
}

} // namespace

bool exportLog(QWidget* parent, const lab::Setup& setup, std::int64_t transmissions, const QString& path,
               std::atomic<bool>& stop)
{
    LogWrite state(stop);
    std::thread worker([&] {
        try {
            writeLog(state, setup, transmissions, path);
        } catch (...) {
            state.error = gui::toQString(sim::MessageOf(std::current_exception()));
        }
        state.done = true;
    });
    QProgressDialog progress(LAB_TEXT("export.progress"), LAB_TEXT("cancel"), 0, 1000, parent);
    progress.setObjectName(u"ExportProgress"_s);
    progress.setWindowTitle(LAB_TEXT("title"));
    progress.setMinimumDuration(300);
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&state] { state.stop = true; });
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (state.done) {
            loop.quit();
            return;
        }
        // The header and one line per transmission.
        const double share = static_cast<double>(state.lines) / static_cast<double>(transmissions + 1);
        progress.setValue(static_cast<int>(std::min(share, 0.999) * 1000));
    });
    poll.start(30);
    loop.exec();
    worker.join();
    if (!state.error.isEmpty())
        failToWrite(path, state.error);
    return state.whole;
}

void exportText(const QByteArray& contents, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        failToWrite(path, file.errorString());
    if (const QString reason = reasonIfFails(file, [&] { return file.write(contents) == contents.size(); });
        !reason.isEmpty())
        failToWrite(path, reason);
    commit(file);
}

void exportChart(const lab::Chart& chart, lab::Language language, ChartFormat format, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        failToWrite(path, file.errorString());
    const QRectF area(QPointF(0, 0), kChartSize);
    if (format == ChartFormat::Png) {
        QImage image(kChartSize, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            paintChart(painter, area, chart, language, kTitleLines);
        }
        if (!image.save(&file, "PNG"))
            failToWrite(path, file.errorString());
    } else {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(kChartSize);
        svg.setViewBox(area);
        svg.setTitle(chartTitle(chart, language));
        QPainter painter(&svg);
        paintChart(painter, area, chart, language, kTitleLines);
        painter.end();
    }
    commit(file);
}

} // namespace labui
