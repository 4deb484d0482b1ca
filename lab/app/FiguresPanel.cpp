// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/app/FiguresPanel.h"

#include "lab/app/LabText.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace labui {
namespace {

const char* const kNames[FiguresPanel::Count] = {lab::Text("figure.delivered"),
                                                 lab::Text("figure.rerequests"),
                                                 lab::Text("figure.discarded"),
                                                 lab::Text("figure.sent"),
                                                 lab::Text("figure.time"),
                                                 lab::Text("figure.throughput"),
                                                 lab::Text("figure.throughput.theory"),
                                                 lab::Text("figure.expected"),
                                                 lab::Text("figure.z"),
                                                 lab::Text("figure.kopt"),
                                                 lab::Text("figure.seed")};

const char* const kObjectNames[FiguresPanel::Count] = {"delivered", "rerequests", "discarded", "sent",
                                                       "time",      "throughput", "theory",    "expected",
                                                       "z",         "kOpt",       "seedUsed"};

// Absent values (no block delivered yet, no spread, no k at which a block arrives) show as a dash.
const QString kNone = u"—"_s;

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

} // namespace

FiguresPanel::FiguresPanel(QWidget* parent) : QGroupBox(parent), form_(new QFormLayout(this))
{
    for (int i = 0; i < Count; ++i) {
        auto* field = new QLineEdit(this);
        field->setReadOnly(true);
        field->setObjectName(QString::fromLatin1(kObjectNames[i]));
        form_->addRow(new QLabel(this), field);
        fields_[static_cast<std::size_t>(i)] = field;
    }
    retranslate();
    show(lab::Figures{}, std::nullopt);
}

void FiguresPanel::show(const lab::Figures& figures, std::optional<std::int64_t> seed)
{
    const sim::MethodCounts& counts = figures.counts;
    const QString values[Count] = {
        QString::number(counts.delivered),
        QString::number(counts.rerequests),
        QString::number(counts.discarded),
        QString::number(counts.sent),
        QString::number(counts.time),
        fixed(figures.throughput, 4),
        fixed(figures.theoryThroughput, 4),
        fixed(figures.expectedRerequests, 1) + u" ± "_s + fixed(figures.rerequestsSd, 1),
        figures.z ? fixed(*figures.z, 2) : kNone,
        figures.kOpt ? QString::number(*figures.kOpt) : kNone,
        seed ? QString::number(*seed) : kNone,
    };
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i]->text() != values[i])
            fields_[i]->setText(values[i]);
}

QString FiguresPanel::value(Figure figure) const
{
    return fields_[static_cast<std::size_t>(figure)]->text();
}

void FiguresPanel::retranslate()
{
    setTitle(LAB_TEXT("figures"));
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(form_->labelForField(fields_[i]));
        const QString name = labui::text(kNames[i]);
        label->setText(name);
        label->setBuddy(fields_[i]);
        fields_[i]->setAccessibleName(name);
    }
}

} // namespace labui
