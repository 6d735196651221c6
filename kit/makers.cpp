#include "makers.h"

#include "look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace tintwell {

void SetUpLabel(QLabel *label, const QString &objectName, const QRect &geometry, qreal pointSize,
                Qt::Alignment alignment)
{
    label->setObjectName(objectName);
    label->setGeometry(geometry);
    label->setFont(LabelFont(pointSize));
    label->setAlignment(alignment);
    label->setAutoFillBackground(false);
    label->setTextFormat(Qt::PlainText);
    PaintAtCreation(label, ColorProperty::ForeColor, Role::ProgramText);
    ShowDisabledLook(label, QPalette::Window);
}

QLabel *MakeLabel(const QString &objectName, const QString &text, const QRect &geometry, QWidget *parent,
                  qreal pointSize, Qt::Alignment alignment)
{
    auto *label = new QLabel(text, parent);
    SetUpLabel(label, objectName, geometry, pointSize, alignment);
    return label;
}

QCheckBox *MakeCheckBox(const QString &objectName, const QString &caption, const QRect &geometry,
                        QWidget *parent, qreal pointSize)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(objectName);
    box->setGeometry(geometry);
    box->setFont(LabelFont(pointSize));
    box->setAutoFillBackground(true);
    PaintAtCreation(box, ColorProperty::BackColor, Role::ProgramBG);
    PaintAtCreation(box, ColorProperty::ForeColor, Role::ProgramText);
    ShowDisabledLook(box, QPalette::Window);
    return box;
}

QComboBox *MakeChoiceBox(const QString &objectName, const QStringList &choices, const QRect &geometry,
                         QWidget *parent, qreal pointSize, const QString &accessibleName)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setGeometry(geometry);
    box->setFont(LabelFont(pointSize));
    box->addItems(choices);
    box->setAccessibleName(accessibleName);
    box->setFocusPolicy(Qt::StrongFocus);
    PaintAsFreshTextBox(box);
    ShowDisabledLook(box, QPalette::Base);
    return box;
}

} // namespace tintwell
