/*
 * Builds the options dialog from fixed pixel geometry and hands its values to the rest of the
 * program. The constructor lays out backing shapes, labels, boxes and buttons through three small
 * helpers that set name, place and look. OK replaces the shared options in one assignment and
 * hides the window; Cancel only hides it. Hiding destroys nothing, so the single window made on
 * first request keeps its controls' contents.
 */
#include "form2.h"

#include "creation.h"
#include "fade.h"
#include "options.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace tintwell {

Form2::Form2() : FramelessWindow(u"Form2"_s, Kind::Dialog)
{
    // The kit gives the window, the shapes and the labels the default theme's colours.
    resize(181, 161);
    const auto panel = [this](const QString &name, const QRect &geometry) {
        return new Shape(name, geometry, this);
    };
    const auto label = [this](const QString &name, const QString &text, const QRect &geometry, qreal points,
                              Qt::Alignment alignment) {
        return MakeLabel(name, text, geometry, this, points, alignment);
    };
    const auto textBox = [this](const QString &name, const QString &text, const QString &tip,
                                const QRect &geometry) {
        auto *box = new QLineEdit(text, this);
        box->setObjectName(name);
        box->setGeometry(geometry);
        box->setToolTip(tip);
        box->setFont(LabelFont(9));
        box->setCursorPosition(0); // a long address shows its beginning, not its end
        PaintAtCreation(box, ColorProperty::BackColor, FreshBoxColor);
        PaintAtCreation(box, ColorProperty::ForeColor, Role::TextBoxText);
        return box;
    };

    // The shapes come before what lies on them, as Qt stacks later children above earlier
    // siblings.
    panel(u"Shape1"_s, QRect(5, 5, 171, 21));
    // Starts on row 25, the last row of the title shape (5 + 21 - 1), so the two overlap by one
    // row.
    panel(u"Shape2"_s, QRect(5, 25, 171, 131));
    setTitleLabel(label(u"tt"_s, u"其它设置"_s, QRect(5, 5, 171, 21), 12, Qt::AlignCenter));
    label(u"Label1"_s, u"大小"_s, QRect(10, 30, 36, 21), 9.75, Qt::AlignLeft | Qt::AlignVCenter);
    m_size = textBox(u"Text1"_s, u"4"_s, u"在此输入字体大小"_s, QRect(45, 30, 126, 21));

    m_link = new QCheckBox(u"设置超链接"_s, this);
    m_link->setObjectName(u"Check1"_s);
    m_link->setGeometry(10, 60, 131, 16);
    m_link->setFont(LabelFont(9.75));
    m_link->setAutoFillBackground(true);
    PaintAtCreation(m_link, ColorProperty::BackColor, Role::ProgramBG);
    PaintAtCreation(m_link, ColorProperty::ForeColor, Role::ProgramText);

    label(u"Label2"_s, u"超链接目标"_s, QRect(10, 79, 91, 21), 9.75, Qt::AlignLeft | Qt::AlignVCenter);
    m_target = textBox(u"Text2"_s, QStringLiteral(TINTWELL_DEFAULT_LINK), u"在此输入链接地址"_s,
                       QRect(10, 100, 161, 21));

    Shape *okFace = panel(u"Shape3"_s, QRect(10, 130, 71, 21));
    Shape *cancelFace = panel(u"Shape4"_s, QRect(100, 130, 71, 21));
    // Both tuples must keep the same element types, or the list they form cannot be deduced.
    for (auto [name, caption, geometry, face, command] :
         {std::tuple{u"Label4"_s, u"确定"_s, QRect(10, 130, 71, 21), okFace, &Form2::Ok},
          std::tuple{u"Label3"_s, u"取消"_s, QRect(100, 130, 71, 21), cancelFace, &Form2::Cancel}}) {
        auto *button = new LabelButton(name, caption, geometry, face, this);
        connect(button, &LabelButton::clicked, this, command);
    }

    // Centres on the area free of taskbars: with 1920 by 1040 at the origin, (959, 519) less this
    // window's (90, 80) puts its corner at (869, 439).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Form2::Ok()
{
    // A size that is not a number is stored as 4; the box keeps what was typed.
    const QString size = m_size->text();
    SharedOptions() = OtherOptions{FontSizeField(size), m_link->isChecked() ? 1 : 0, m_target->text()};
    hide();
}

void Form2::Cancel()
{
    hide();
}

Form2 *OptionsWindow()
{
    // Built on the first call, so the QGuiApplication must exist by then; later calls return the
    // same window.
    static Form2 *window = new Form2;
    return window;
}

} // namespace tintwell
