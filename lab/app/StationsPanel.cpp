// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/app/StationsPanel.h"

#include "lab/app/LabText.h"
#include "lab/app/Palette.h"

#include "gui/ErrorBox.h"

#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace labui {
namespace {

// How a state looks: its fill, the colour its number is written in (dark or light, whichever the
// fill lets be read) and, for the cells nothing fills, their outline.
struct CellLook {
    // The state's name in the catalogue, used by the legend, the tooltip and the screen reader's
    // description.
    lab::TextSource words; // a text of the catalogue
    QColor fill;
    QColor ink;
    // The outline's style matters only for cells filled white; filled cells get a darker edge in
    // the same style.
    Qt::PenStyle outline;
};

const CellLook& lookOf(lab::CellState state)
{
    static const std::array<CellLook, 7> kLooks = {{
        {lab::Text("cell.out"), palette::kOrange, palette::kInk, Qt::SolidLine},
        {lab::Text("cell.known"), palette::kBluishGreen, Qt::white, Qt::SolidLine},
        {lab::Text("cell.queued"), palette::kVermillion, Qt::white, Qt::SolidLine},
        {lab::Text("cell.room"), Qt::white, palette::kGrey, Qt::DashLine},
        {lab::Text("cell.expected"), palette::kSkyBlue, palette::kInk, Qt::SolidLine},
        {lab::Text("cell.held"), palette::kBlue, Qt::white, Qt::SolidLine},
        {lab::Text("cell.empty"), Qt::white, palette::kInk, Qt::DotLine},
    }};
    // The table is indexed by the state's underlying value, so its seven entries must stay in the
    // order of lab::CellState's enumerators.
    return kLooks[static_cast<std::size_t>(state)];
}

// The gap, in pixels, between neighbouring cells, both across and down.
constexpr double kGap = 3;

// The legend of the states in view: a square of each one's colour and its name.
QString legendOf(const std::vector<const lab::StationRow*>& rows)
{
    // One flag per state, so each state appears once in the legend, however many cells have it.
    std::array<bool, 7> seen{};
    for (const lab::StationRow* row : rows)
        for (const lab::Cell& cell : row->cells)
            seen[static_cast<std::size_t>(cell.state)] = true;
    QStringList items;
    for (std::size_t state = 0; state < seen.size(); ++state) {
        if (!seen[state])
            continue;
        const CellLook& look = lookOf(static_cast<lab::CellState>(state));
        // A white square would not show on the panel, so states filled white are drawn as a hollow
        // square in their ink colour.
        const bool outlined = look.fill == Qt::white;
        items << u"<span style=\"color:%1\">%2</span>&nbsp;%3"_s.arg(
            (outlined ? look.ink : look.fill).name(), outlined ? u"□"_s : u"■"_s, text(look.words).toHtmlEscaped());
    }
    // One state per line, in the order of the enumeration, not the order the cells were met.
    return items.join(u"<br>"_s);
}

QLabel* caption(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

} // namespace

CellRow::CellRow(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QString CellRow::cellWords(const lab::Cell& cell)
{
    // For example "block 7 (name 3): held", in whatever words the catalogue gives for cell.name
    // and the state.
    return LAB_TEXT("cell.name").arg(cell.block).arg(cell.name) + u": "_s + text(lookOf(cell.state).words);
}

void CellRow::show(const lab::StationRow& row, bool named, const QString& caption)
{
    // This is computed before row_ is overwritten. Only a change in the cell count, in the "more"
    // marker or in naming can change the height, so the layout is asked again only then and not at
    // every step.
    const bool resized = row.cells.size() != row_.cells.size() || row.more != row_.more || named != named_;
    row_ = row;
    named_ = named;
    QStringList words;
    for (const lab::Cell& cell : row_.cells)
        words << cellWords(cell);
    if (row_.more)
        words << LAB_TEXT("stations.more");
    setAccessibleName(caption);
    setAccessibleDescription(words.join(u"; "_s));
    // The row is repainted on every call, since the states may change while the size stays the
    // same.
    if (resized)
        updateGeometry();
    update();
}

QSizeF CellRow::cellSize() const
{
    const QFontMetricsF metrics(font());
    // Starting at 1 gives an empty row a width all the same.
    std::int64_t widest = 1;
    for (const lab::Cell& cell : row_.cells)
        widest = std::max(widest, cell.block);
    // A cell is at least 1.8 line heights wide, or wider when the largest block number needs it.
    // With a 10-pixel line, 18 pixels; a number 28 pixels wide needs 36.
    const double width = std::max(metrics.height() * 1.8, metrics.horizontalAdvance(QString::number(widest)) + 8);
    // Named cells are taller so that the block's number and, under it, its name both fit.
    return {width, metrics.height() * (named_ ? 2.3 : 1.5)};
}

QRectF CellRow::place(std::size_t i, double width) const
{
    const QSizeF size = cellSize();
    // Cells per line count each cell with its trailing gap. For example, width 100 and cells 30
    // wide give 103 / 33 = 3 per line. At least one cell per line, so a zero or narrow width still
    // lays the cells out in a column.
    const auto perLine = std::max<std::size_t>(1, static_cast<std::size_t>((width + kGap) / (size.width() + kGap)));
    const auto column = static_cast<double>(i % perLine);
    const auto line = static_cast<double>(i / perLine);
    return {QPointF(column * (size.width() + kGap), line * (size.height() + kGap)), size};
}

int CellRow::heightForWidth(int width) const
{
    // The "more" marker takes a cell's slot after the last cell.
    const std::size_t shown = row_.cells.size() + (row_.more ? 1 : 0);
    if (shown == 0)
        return 0;
    // The height is the bottom edge of the last slot used at this width.
    return static_cast<int>(std::ceil(place(shown - 1, width).bottom()));
}

QSize CellRow::sizeHint() const
{
    // Width 0 yields one cell per line, so this is just the cell's width; the hint asks for six
    // cells with five gaps between them.
    const int width = static_cast<int>(std::ceil(place(0, 0).width() * 6 + kGap * 5));
    return {width, heightForWidth(width)};
}

QSize CellRow::minimumSizeHint() const
{
    const QSizeF cell = cellSize();
    // At least one cell across, and as tall as the current width makes the row.
    return {static_cast<int>(std::ceil(cell.width())), heightForWidth(width())};
}

bool CellRow::event(QEvent* event)
{
    // Each cell has its own tooltip: the first cell whose box holds the pointer is named.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        for (std::size_t i = 0; i < row_.cells.size(); ++i)
            if (place(i, width()).contains(help->pos())) {
                QToolTip::showText(help->globalPos(), cellWords(row_.cells[i]), this);
                return true;
            }
        // Over a gap or the "more" text no tooltip is shown, and any shown one is closed.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void CellRow::paintEvent(QPaintEvent*)
{
    gui::guard([this] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont small = font();
        // The name under the number is written at 80% of the widget's font size.
        small.setPointSizeF(small.pointSizeF() * 0.8);
        for (std::size_t i = 0; i < row_.cells.size(); ++i) {
            const lab::Cell& cell = row_.cells[i];
            const CellLook& look = lookOf(cell.state);
            // A half-pixel inset keeps one-pixel edges on pixel centres and inside the cell's box.
            const QRectF box = place(i, width()).adjusted(0.5, 0.5, -0.5, -0.5);
            painter.setBrush(look.fill);
            // The expected cell gets a two-pixel edge so that it stands out from the rest.
            painter.setPen(QPen(look.fill == Qt::white ? look.ink : look.fill.darker(140),
                                cell.state == lab::CellState::Expected ? 2 : 1, look.outline));
            painter.drawRoundedRect(box, 3, 3);
            painter.setPen(look.ink);
            painter.setFont(font());
            if (!named_) {
                painter.drawText(box, Qt::AlignCenter, QString::number(cell.block));
                continue;
            }
            // The block's own number over the name it carries.
            const QRectF upper(box.left(), box.top(), box.width(), box.height() * 0.55);
            // The number sits at the bottom of the upper 55% and the name at the top of the rest,
            // so the two meet near the middle.
            painter.drawText(upper, Qt::AlignHCenter | Qt::AlignBottom, QString::number(cell.block));
            painter.setFont(small);
            painter.drawText(QRectF(box.left(), upper.bottom(), box.width(), box.height() - upper.height()),
                             Qt::AlignHCenter | Qt::AlignTop, u"(%1)"_s.arg(cell.name));
        }
        if (row_.more) {
            painter.setFont(font());
            painter.setPen(palette::kInk);
            // The slot after the last cell, widened to the row's right edge, since the "more" text
            // is usually wider than a cell.
            const QRectF after = place(row_.cells.size(), width());
            painter.drawText(QRectF(after.left(), after.top(), width() - after.left(), after.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, LAB_TEXT("stations.more"));
        }
    });
}

StationsPanel::StationsPanel(QWidget* parent)
    : QWidget(parent),
      senderCaption_(caption(u"senderCaption"_s, this)),
      sender_(new CellRow(this)),
      queueCaption_(caption(u"queueCaption"_s, this)),
      queue_(new CellRow(this)),
      receiverCaption_(caption(u"receiverCaption"_s, this)),
      receiver_(new CellRow(this)),
      legend_(caption(u"cellLegend"_s, this))
{
    sender_->setObjectName(u"senderCells"_s);
    queue_->setObjectName(u"queueCells"_s);
    receiver_->setObjectName(u"receiverCells"_s);
    legend_->setTextFormat(Qt::RichText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    for (QWidget* part : std::initializer_list<QWidget*>{senderCaption_, sender_, queueCaption_, queue_,
                                                         receiverCaption_, receiver_, legend_})
        layout->addWidget(part);
    layout->addStretch(1);
    // Nothing is shown until a run arrives, so the rows and captions start hidden.
    show(std::nullopt, false, false);
}

void StationsPanel::show(const std::optional<lab::StationsView>& stations, bool named, bool selective)
{
    stations_ = stations;
    named_ = named;
    selective_ = selective;
    for (QWidget* part : std::initializer_list<QWidget*>{senderCaption_, sender_, receiverCaption_, receiver_, legend_})
        part->setVisible(stations.has_value());
    // A has a queue only under selective repeat, so its caption and row are hidden otherwise.
    queueCaption_->setVisible(stations && selective);
    queue_->setVisible(stations && selective);
    if (!stations)
        return;
    QString sender = LAB_TEXT("stations.sender").arg(stations->base).arg(stations->next);
    if (stations->window)
        sender += u", "_s + LAB_TEXT("stations.sender.window").arg(*stations->window);
    QString receiver = LAB_TEXT("stations.receiver").arg(stations->expected);
    if (stations->dropping)
        receiver += u", "_s + LAB_TEXT("stations.dropping").arg(stations->expected);
    const std::pair<QLabel*, QString> captions[] = {
        {senderCaption_, sender}, {queueCaption_, LAB_TEXT("stations.queue")}, {receiverCaption_, receiver}};
    // Labels are set only when their words change, so the layout is not redone at every step.
    for (const auto& [label, words] : captions)
        if (label->text() != words)
            label->setText(words);
    // Each row's screen-reader name is the same text as the caption shown above it.
    sender_->show(stations->sender, named, sender);
    queue_->show(stations->queue, named, LAB_TEXT("stations.queue"));
    receiver_->show(stations->receiver, named, receiver);
    // The legend names only the states that occur in some row, so it changes as the run goes on.
    const QString legend = legendOf({&stations->sender, &stations->queue, &stations->receiver});
    if (legend_->text() != legend)
        legend_->setText(legend);
}

void StationsPanel::retranslate()
{
    // Redoing show with the kept values rereads every LAB_TEXT in the language now in use.
    show(stations_, named_, selective_);
}

} // namespace labui
