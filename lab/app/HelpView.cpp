// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/app/HelpView.h"

#include "lab/app/LabText.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace labui {

HelpView::HelpView(QWidget* parent) : QDialog(parent), browser_(new QTextBrowser(this))
{
    setObjectName(u"TheoryView"_s);
    browser_->setObjectName(u"theory"_s);
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_);
    resize(720, 640);
}

// Reads the theory from the program's resources on every call, so the text always follows the
// language given.
void HelpView::load(Language language)
{
    // Language::Russian picks the Russian file, and any other language picks the English one.
    QFile file(language == Language::Russian ? u":/lab/theory.md"_s : u":/lab/theory.en.md"_s);
    // If the resource cannot be opened, the browser keeps whatever it showed before, but the title
    // and accessible name below still change to the current language.
    if (file.open(QIODevice::ReadOnly))
        browser_->setMarkdown(QString::fromUtf8(file.readAll()));
    setWindowTitle(LAB_TEXT("help"));
    browser_->setAccessibleName(LAB_TEXT("help"));
}

} // namespace labui
