// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The theory a student reads beside the run: docs/theory.md (Russian) or docs/theory.en.md
// (English), compiled into the program and shown in the current language.
#include "lab/app/Language.h"

#include <QDialog>

class QTextBrowser;

namespace labui {

class HelpView final : public QDialog {
public:
    explicit HelpView(QWidget* parent);

    void load(Language language);

private:
    QTextBrowser* browser_;
};

} // namespace labui
