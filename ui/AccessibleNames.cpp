// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AccessibleNames.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace gui {
namespace {

// A combo box named as other widgets are: by its accessible name, else by its caption. Its value
// is its text, and a screen reader's "show menu" opens its list as a click on the arrow does.
class AccessibleComboBox : public QAccessibleWidget {
public:
    explicit AccessibleComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? Box().currentText() : QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = Box().isEditable();
        state.expandable = true;
        state.expanded = Box().view()->isVisible();
        return state;
    }

    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << showMenuAction(); }

    void doAction(const QString& action) override
    {
        if (action == showMenuAction())
            Box().showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QComboBox& Box() const { return *static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* ComboBoxFactory(const QString& className, QObject* object)
{
    if (className != "QComboBox"_L1 || !object->isWidgetType())
        return nullptr;
    return new AccessibleComboBox(static_cast<QComboBox*>(object));
}

} // namespace

void installAccessibleComboBoxes()
{
    [[maybe_unused]] static const bool installed = (QAccessible::installFactory(&ComboBoxFactory), true);
}

void nameAfterCaptions(QWidget& window)
{
    for (const QLabel* caption : window.findChildren<QLabel*>()) {
        QWidget* control = caption->buddy();
        if (!control || !control->accessibleName().isEmpty())
            continue;
        control->setAccessibleName(caption->text());
        // An editable combo box's text entry is a control of its own to a screen reader.
        if (auto* box = qobject_cast<QComboBox*>(control); box && box->lineEdit())
            box->lineEdit()->setAccessibleName(caption->text());
    }
}

} // namespace gui
