// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/StopUnit.h"

#include "ui/AccessibleNames.h"

#include "gui/DialogKeys.h"
#include "gui/QtText.h"

#include "ui_StopUnit.h"

TStopForm* StopForm = nullptr;

namespace {

constexpr QPoint kDesignedPlace{532, 361};

} // namespace

TStopForm::TStopForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TStopForm>())
{
    ui->setupUi(this);
    gui::nameAfterCaptions(*this);
    // A fixed single border with the usual title-bar buttons, and no "What's this?" button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());
    // The designed place; since it is set explicitly, Qt does not centre the dialog on showing
    // it, and a place the user moves it to is kept between showings.
    move(kDesignedPlace);
    installEventFilter(new gui::DialogKeys(nullptr, nullptr, this));
    connect(ui->OK, &QPushButton::clicked, this, &QDialog::accept);
}

TStopForm::~TStopForm() = default;

void TStopForm::setResults(const sim::ReportTexts& texts)
{
    ui->NrecEdit->setText(gui::toQString(texts.delivered));
    ui->NrepEdit->setText(gui::toQString(texts.rerequests));
}
